/*
 * Checks the backend that stands in for a person: answers, form steps and file names are queued
 * beforehand, then the code under test opens boxes and forms as usual. What was shown can be read
 * back afterwards, and misuse such as a message under the wait cursor is kept as a violation
 * rather than failing at once. Most cases go through the globally set backend, a few call it
 * directly.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "foundation/ui/backend.h"
#include "host/ui/scripted_backend.h"
#include "tests/support/host_fixture.h"

using namespace kx::ui;
using kx::hostui::FormAction;
using kx::hostui::FormScript;
using kx::hostui::ScriptedBackend;

namespace {

class ScriptedBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { setBackend(&ui); }
  // Runs before the fixture and its ui are destroyed, so the global backend never points to a dead
  // object.
  void TearDown() override { setBackend(nullptr); }
  ScriptedBackend ui;
};

// Each entry's data is its index plus one, so a test can tell the two apart.
class ChoiceForm : public Form {
 public:
  ChoiceForm() : Form("TChoice", "Auswahl") {
    auto& l = add(ControlKind::ListBox, "lbChoice");
    l.addItem("1 - Erste", 1);
    l.addItem("2 - Zweite", 2);
    add(ControlKind::Button, "btnOK", "OK").modalResult = mrOk;
    add(ControlKind::Button, "btnCancel", "Abbrechen").modalResult = mrCancel;
  }
};

}  // namespace

TEST_F(ScriptedBackendTest, MessageWhileWaitCursorIsAViolation) {
  {
    // The inner block ends the wait cursor before the checks; only the message falls under it.
    WaitCursor wait;
    showWarning("Achtung");
  }
  ASSERT_EQ(ui.violations().size(), 1u);
  EXPECT_NE(ui.violations()[0].find("Achtung"), std::string::npos);
}

TEST_F(ScriptedBackendTest, MessageAfterRestoringTheCursorIsFine) {
  // restore ends the wait early, though the object lives on to the end of the test.
  WaitCursor wait;
  wait.restore();
  showWarning("Achtung");
  EXPECT_TRUE(ui.violations().empty());
  EXPECT_EQ(ui.cursor(), Cursor::Default);
}

TEST_F(ScriptedBackendTest, MessagesAreAnsweredFromTheQueueElseWithTheFirstButton) {
  // One answer for two questions: the first takes mrNo, the second finds the queue empty and gets
  // Yes, the first button.
  ui.queueMessageAnswer(mrNo);
  EXPECT_FALSE(confirm("Weiter?"));
  EXPECT_TRUE(confirm("Nochmal?"));
  EXPECT_EQ(ui.messages(),
            (std::vector<std::string>{"Confirmation: Weiter?", "Confirmation: Nochmal?"}));
}

TEST_F(ScriptedBackendTest, AnswerThatIsNoButtonIsAViolation) {
  // The box offers only OK, so a queued Yes can't be given.
  ui.queueMessageAnswer(mrYes);
  showInformation("Nur OK");
  EXPECT_EQ(ui.violations().size(), 1u);
}

TEST_F(ScriptedBackendTest, ScriptedFormRunsItsSteps) {
  ChoiceForm f;
  // Index 1 is the second entry, whose data is 2.
  ui.queueForm(FormScript{"TChoice",
                          {{FormAction::Type::Select, "lbChoice", "", 1},
                           {FormAction::Type::Click, "btnOK", "", -1}}});
  EXPECT_EQ(f.showModal(), mrOk);
  EXPECT_EQ(f.control("lbChoice").selectedData(), 2);
}

// A check on a modal form runs inside the plug-in's call; its failure waits
// for the script to collect it, once.
TEST_F(ScriptedBackendTest, ChecksOnAFormAreCollectedAfterTheCall) {
  ChoiceForm f;
  // The first entry is selected, so the check for the second fails; the steps after it still run,
  // and the click closes the form with mrOk.
  ui.queueForm(FormScript{"TChoice",
                          {{FormAction::Type::Select, "lbChoice", "", 0},
                           {FormAction::Type::Expect, "lbChoice", "2 - Zweite", -1},
                           {FormAction::Type::ExpectContains, "btnOK", "OK", -1},
                           {FormAction::Type::Click, "btnOK", "", -1}}});
  EXPECT_EQ(f.showModal(), mrOk);
  EXPECT_EQ(ui.takeCheckFailures(),
            std::vector<std::string>{"Formular TChoice, lbChoice: \"2 - Zweite\" erwartet -- gesehen \"1 - Erste\""});
  // Taking the failures empties the list, so the next call reports none of them again.
  EXPECT_TRUE(ui.takeCheckFailures().empty());
  EXPECT_EQ(ui.forms(), std::vector<std::string>{"TChoice \"Auswahl\" -> OK"});
}

TEST_F(ScriptedBackendTest, UnscriptedFormIsCancelledAndNamed) {
  ChoiceForm f;
  EXPECT_EQ(f.showModal(), mrCancel);
  ASSERT_FALSE(ui.transcript().empty());
  EXPECT_EQ(ui.transcript().back().kind, "Form");
  EXPECT_NE(ui.transcript().back().text.find("TChoice"), std::string::npos);
}

TEST_F(ScriptedBackendTest, ScriptForAnotherFormIsAViolation) {
  ChoiceForm f;
  // The queued script names another form: its steps aren't used, and the form is cancelled as if
  // unscripted, but with a violation.
  ui.queueForm(FormScript{"TOther", {}});
  EXPECT_EQ(f.showModal(), mrCancel);
  EXPECT_EQ(ui.violations().size(), 1u);
}

TEST_F(ScriptedBackendTest, FileDialogAnswers) {
  ui.queueFile(std::string("/tmp/a.xml"), 2);
  // nullopt stands for a person who cancels the dialog.
  ui.queueFile(std::nullopt);
  FileDialog d;
  d.title = "Export";
  ASSERT_TRUE(ui.openFile(d));
  EXPECT_EQ(d.fileName, "/tmp/a.xml");
  EXPECT_EQ(d.filterIndex, 2);
  EXPECT_FALSE(ui.saveFile(d));
  EXPECT_FALSE(ui.saveFile(d));  // nothing queued: cancelled
}

TEST_F(ScriptedBackendTest, NonModalFormsAndTimers) {
  ChoiceForm f;
  Timer t;
  int ticks = 0;
  t.onTimer = [&] {
    // The timer turns itself off inside its own handler at the second tick, so the other three of
    // the five rounds must not call it.
    if (++ticks == 2) t.setEnabled(false);
  };
  f.show();
  EXPECT_EQ(ui.findOpenForm("TChoice"), &f);
  t.setEnabled(true);
  ui.fireTimers(5);
  EXPECT_EQ(ticks, 2);
  f.closeWindow();
  EXPECT_EQ(ui.findOpenForm("TChoice"), nullptr);
}

TEST_F(ScriptedBackendTest, EndToEndTestsFailOnAMessageWhileTheWaitCursorIsOn) {
  {
    WaitCursor wait;
    showError("Fehler beim Öffnen");
  }
  // The failure is expected here: the macro catches it and passes only if exactly one non-fatal
  // failure with this text occurs.
  EXPECT_NONFATAL_FAILURE(kx::testing::expectNoUiViolations(ui), "Meldung bei Wartecursor: Fehler beim Öffnen");
}
