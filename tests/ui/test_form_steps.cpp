// Steps on a form: one reader for scenarios and the shell, the words of a
// typed line, what a step does and what a check reports; and the console
// operating a form with them.
#include <gtest/gtest.h>

#include <sstream>

#include "host/ui/console_backend.h"
#include "host/ui/form_steps.h"
#include "tests/ui/pick_form.h"

using namespace kx::ui;
using kx::hostui::FormAction;
using kx::hostui::FormStepError;
using kx::ui::test::PickForm;
using Type = FormAction::Type;

// Each row gives the words and the whole step expected from them, so a field the step doesn't use
// is checked too: control and value stay empty, index stays -1.
TEST(FormSteps, WordsAreReadIntoSteps) {
  struct Case {
    std::vector<std::string> words;
    Type type;
    std::string control;
    std::string value;
    // The entry's number for select and toggle, but the modal result for close; -1 when the step
    // has neither.
    int index;
  };
  // The verb is read without regard to case ("DblClick"), button names are taken in German and
  // English ("Ja", "cancel"), and a lone "cancel" gives the same step as "close cancel".
  const Case cases[] = {
      {{"click", "btnOK"}, Type::Click, "btnOK", "", -1},
      {{"DblClick", "lbKennungen"}, Type::DoubleClick, "lbKennungen", "", -1},
      {{"set", "eName", "Hohe Ward"}, Type::SetText, "eName", "Hohe Ward", -1},
      {{"select", "lbKennungen", "1"}, Type::Select, "lbKennungen", "", 1},
      {{"pick", "lbKennungen", "DE-2"}, Type::SelectItem, "lbKennungen", "DE-2", -1},
      {{"toggle", "lbKennungen", "0"}, Type::Toggle, "lbKennungen", "", 0},
      {{"check", "cbAlle"}, Type::Check, "cbAlle", "", -1},
      {{"uncheck", "cbAlle"}, Type::Uncheck, "cbAlle", "", -1},
      {{"date", "dpDatum", "2024-05-03"}, Type::SetDate, "dpDatum", "2024-05-03", -1},
      {{"close", "Ja"}, Type::Close, "", "", mrYes},
      {{"close", "cancel"}, Type::Close, "", "", mrCancel},
      {{"cancel"}, Type::Close, "", "", mrCancel},
      {{"expect", "eName", "Wiese"}, Type::Expect, "eName", "Wiese", -1},
      {{"expect", "eName", "contains", "ies"}, Type::ExpectContains, "eName", "ies", -1},
      {{"expect", "lbKennungen", "lacks", "DE-9"}, Type::ExpectLacks, "lbKennungen", "DE-9", -1},
  };
  for (const auto& c : cases) {
    const FormAction a = kx::hostui::parseFormStep(c.words);
    EXPECT_EQ(a.type, c.type) << c.words[0];
    EXPECT_EQ(a.control, c.control) << c.words[0];
    EXPECT_EQ(a.value, c.value) << c.words[0];
    EXPECT_EQ(a.index, c.index) << c.words[0];
  }
}

// These texts are what a person at the shell or the writer of a scenario gets to see, so the
// wording is checked and not just the type of the exception. 99999999999 is a whole number but too
// large for a 32-bit int, and must be refused rather than cut off.
TEST(FormSteps, BadStepsSayWhatIsExpected) {
  struct Case {
    std::vector<std::string> words;
    const char* says;
  };
  const Case cases[] = {
      {{"fliege", "x"}, "unbekannter Formularschritt 'fliege'"},
      {{"click"}, "Formularschritt: click NAME"},
      {{"set", "eName"}, "Formularschritt: set NAME TEXT"},
      {{"select", "lbKennungen", "eins"}, "Eintrag: ganze Zahl erwartet, nicht 'eins'"},
      {{"select", "lbKennungen", "99999999999"}, "ganze Zahl erwartet"},
      {{"close", "Vielleicht"}, "unbekannter Knopf 'Vielleicht'"},
      {{"expect", "eName", "enthält", "x"}, "expect NAME TEXT | expect NAME contains|lacks TEXT"},
  };
  // Written with try and catch since EXPECT_THROW alone would not show the message. An exception
  // of another type isn't caught here and fails the test.
  for (const auto& c : cases) {
    try {
      kx::hostui::parseFormStep(c.words);
      ADD_FAILURE() << "accepted: " << c.words[0];
    } catch (const FormStepError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

// How a line is split depends on its verb: where a text is expected, the rest of the line is one
// word, blanks included.
TEST(FormSteps, ATypedLineKeepsTheBlanksOfItsText) {
  using W = std::vector<std::string>;
  // Blanks around the text are dropped, those inside it stay.
  EXPECT_EQ(kx::hostui::formStepWords("set eName  Wiese am Bach "), (W{"set", "eName", "Wiese am Bach"}));
  // A typed line without a text yields an empty third word, so it can clear an edit; the same step
  // given as just two words is refused by parseFormStep.
  EXPECT_EQ(kx::hostui::formStepWords("set eName"), (W{"set", "eName", ""}));
  // "contains" after the name is a word of its own; any other word there, as in the next line,
  // already belongs to the text.
  EXPECT_EQ(kx::hostui::formStepWords("expect eName contains am Bach"), (W{"expect", "eName", "contains", "am Bach"}));
  EXPECT_EQ(kx::hostui::formStepWords("expect eName Wiese am Bach"), (W{"expect", "eName", "Wiese am Bach"}));
  // click takes a name and nothing else, so the rest of the line is dropped.
  EXPECT_EQ(kx::hostui::formStepWords("click btnOK jetzt"), (W{"click", "btnOK"}));
  EXPECT_EQ(kx::hostui::formStepWords("  "), W{});
  // An unknown verb is no error yet: the words are passed on, and parseFormStep is the one to
  // refuse them.
  EXPECT_EQ(kx::hostui::formStepWords("unsinn a b"), (W{"unsinn", "a", "b"}));
  // Read as scenario words: quotes keep the text exactly and are no part of it.
  EXPECT_EQ(kx::hostui::formStepWords("set EditName \"Großer Teich\""), (W{"set", "EditName", "Großer Teich"}));
  // Quotes are the way to keep blanks at the ends of a text.
  EXPECT_EQ(kx::hostui::formStepWords("set eName \"  zwei  Blanks \""), (W{"set", "eName", "  zwei  Blanks "}));
  EXPECT_EQ(kx::hostui::formStepWords("set eName \"\""), (W{"set", "eName", ""}));
  // The line holds a backslash and a "t", which become one tab inside quotes.
  EXPECT_EQ(kx::hostui::formStepWords("expect eName contains \"a\\tb\""), (W{"expect", "eName", "contains", "a\tb"}));
  EXPECT_THROW(kx::hostui::formStepWords("set eName \"offen"), kx::hostui::WordError);
}

// All steps work on the same form, so their order counts: cbAlle is unchecked until the check
// step, and nothing is selected in the list until the pick near the end.
TEST(FormSteps, ChecksReportWhatTheyExpectedAndSaw) {
  PickForm f;
  // Returns the report of a failed check, or an empty text when the step went well.
  auto apply = [&](const std::vector<std::string>& words) {
    return kx::hostui::applyFormStep(f, kx::hostui::parseFormStep(words));
  };
  EXPECT_EQ(apply({"expect", "eName", "Wiese"}), "");
  EXPECT_EQ(apply({"expect", "eName", "Acker"}), "Formular TPick, eName: \"Acker\" erwartet -- gesehen \"Wiese\"");
  EXPECT_EQ(apply({"expect", "eName", "contains", "Bach"}),
            "Formular TPick, eName: enthält \"Bach\" erwartet -- gesehen \"Wiese\"");
  EXPECT_EQ(apply({"expect", "eFehlt", "x"}), "Formular TPick hat kein Element eFehlt");
  // A list offers no such entry (a selected one counts as offered too).
  EXPECT_EQ(apply({"expect", "lbKennungen", "lacks", "DE-9"}), "");
  // DE-2 isn't selected at this point; being among the entries is enough to fail.
  EXPECT_EQ(apply({"expect", "lbKennungen", "lacks", "DE-2"}),
            "Formular TPick, lbKennungen: ohne \"DE-2\" erwartet -- gesehen als Eintrag");
  EXPECT_EQ(apply({"expect", "lbKennungen", "lacks", "DE"}), "");  // whole entries, not parts
  EXPECT_EQ(apply({"expect", "eName", "lacks", "Acker"}), "");
  // An edit is searched for parts of its text, unlike a list, where "DE" above matches no entry.
  EXPECT_EQ(apply({"expect", "eName", "lacks", "ies"}), "Formular TPick, eName: ohne \"ies\" erwartet -- gesehen \"Wiese\"");
  EXPECT_EQ(apply({"expect", "eFehlt", "lacks", "x"}), "Formular TPick hat kein Element eFehlt");
  EXPECT_EQ(apply({"expect", "cbAlle", "unchecked"}), "");
  EXPECT_EQ(apply({"check", "cbAlle"}), "");
  EXPECT_EQ(apply({"expect", "cbAlle", "checked"}), "");
  // Month and day may be typed without leading zeros; the check after it sees the padded form.
  EXPECT_EQ(apply({"date", "dpDatum", "2024-5-3"}), "");
  EXPECT_EQ(apply({"expect", "dpDatum", "2024-05-03"}), "");
  // A date that can't be read throws instead of coming back as a report, since the step itself is
  // wrong.
  EXPECT_THROW(apply({"date", "dpDatum", "morgen"}), std::invalid_argument);
  EXPECT_EQ(apply({"pick", "lbKennungen", "DE-2"}), "");
  // For a list, expect compares the selected entry.
  EXPECT_EQ(apply({"expect", "lbKennungen", "DE-2"}), "");
  // A button is compared by its caption.
  EXPECT_EQ(apply({"expect", "btnOK", "contains", "übernehmen"}), "");
  // Runs the list's own double-click handler, which closes the form with mrOk.
  EXPECT_EQ(apply({"dblclick", "lbKennungen"}), "");
  EXPECT_EQ(f.modalResult, mrOk);
}

// The shell takes the same steps as scenarios, double clicks and checks included.
TEST(FormSteps, APersonTypesDoubleClicksAndChecks) {
  // The first check fails on purpose: it is reported, and the form stays open for the lines after
  // it.
  std::istringstream in("expect eName Acker\nexpect eName contains ies\nselect lbKennungen 1\ndblclick lbKennungen\n");
  std::ostringstream out;
  kx::hostui::ConsoleBackend ui(in, out);
  PickForm f;
  EXPECT_EQ(ui.showModal(f), mrOk);
  EXPECT_EQ(f.control("lbKennungen").selectedItem(), "DE-2");
  EXPECT_NE(out.str().find("eName: \"Acker\" erwartet -- gesehen \"Wiese\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  ok\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("dblclick NAME"), std::string::npos) << out.str();  // the steps offered
}
