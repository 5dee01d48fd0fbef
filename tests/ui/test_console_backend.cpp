#include <gtest/gtest.h>

#include <sstream>

#include "host/ui/console_backend.h"
#include "tests/ui/pick_form.h"

using namespace kx::ui;
using kx::hostui::ConsoleBackend;

using kx::ui::test::PickForm;

TEST(ConsoleBackend, PersonAnswersAMessageByNumberOrName) {
  std::istringstream in("2\nja\n");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  EXPECT_EQ(ui.messageBox(MsgKind::Confirmation, "Weiter?", kYesNo), mrNo);
  EXPECT_EQ(ui.messageBox(MsgKind::Confirmation, "Weiter?", kYesNo), mrYes);
  EXPECT_NE(out.str().find("[Bestätigung]"), std::string::npos);
}

TEST(ConsoleBackend, PersonOperatesAFormByTyping) {
  std::istringstream in("select lbKennungen 1\nset eName Wiese am Bach\nunsinn\nclick btnOK\n");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  PickForm f;
  EXPECT_EQ(ui.showModal(f), mrOk);
  EXPECT_EQ(f.control("lbKennungen").selectedItem(), "DE-2");
  EXPECT_EQ(f.control("eName").text, "Wiese am Bach");
  EXPECT_NE(out.str().find("Unbekannter Befehl"), std::string::npos);
  EXPECT_NE(out.str().find("=== Kennung wählen (TPick) ==="), std::string::npos);
}

TEST(ConsoleBackend, EndOfInputCancelsTheForm) {
  std::istringstream in("");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  PickForm f;
  EXPECT_EQ(ui.showModal(f), mrCancel);
}

TEST(ConsoleBackend, FileDialogTakesATypedPathOrCancels) {
  std::istringstream in("/tmp/x.xml\n\n");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  FileDialog d;
  ASSERT_TRUE(ui.openFile(d));
  EXPECT_EQ(d.fileName, "/tmp/x.xml");
  EXPECT_FALSE(ui.saveFile(d));
}
