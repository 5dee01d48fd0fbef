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
  // The kind by the name transcripts and scenarios use.
  EXPECT_NE(out.str().find("[Confirmation]"), std::string::npos);
}

// A box with one button asks nothing: the line after it stays for what comes next.
TEST(ConsoleBackend, ABoxWithOneButtonReadsNoLine) {
  std::istringstream in("weiter\n");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  EXPECT_EQ(ui.messageBox(MsgKind::Warning, "Achtung", kOk), mrOk);
  EXPECT_NE(out.str().find("[Warning]\nAchtung\n  -> OK"), std::string::npos) << out.str();
  std::string next;
  EXPECT_TRUE(std::getline(in, next));
  EXPECT_EQ(next, "weiter");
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

// Ctrl-D as a terminal in raw mode sends it (a line holding 0x04) cancels the
// form it is typed in; the lines after it are read by what comes next.
TEST(ConsoleBackend, CtrlDCancelsOnlyTheForm) {
  std::istringstream in("set eName \"Großer Teich\"\n\x04\nclick btnOK\n");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  PickForm first, second;
  EXPECT_EQ(ui.showModal(first), mrCancel);
  EXPECT_EQ(first.control("eName").text, "Großer Teich");  // the quotes are no part of the text
  EXPECT_EQ(ui.showModal(second), mrOk);
}

// A reader set by the shell takes the place of the stream.
TEST(ConsoleBackend, LinesComeFromTheReaderItIsGiven) {
  std::istringstream in("");
  std::ostringstream out;
  ConsoleBackend ui(in, out);
  std::vector<std::string> lines{"click btnOK", "set eName x"};
  std::vector<std::string> prompts;
  ui.setLineReader([&](const std::string& prompt, std::string& line) {
    prompts.push_back(prompt);
    if (lines.empty()) return false;
    line = lines.back();
    lines.pop_back();
    return true;
  });
  PickForm f;
  EXPECT_EQ(ui.showModal(f), mrOk);
  EXPECT_EQ(f.control("eName").text, "x");
  EXPECT_EQ(prompts, (std::vector<std::string>{"TPick> ", "TPick> "}));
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
