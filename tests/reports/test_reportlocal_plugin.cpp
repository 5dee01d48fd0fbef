// ReportLocal in the substitute host: the wizard, the run over the selected
// objects or the objects of the active class, file names from identifiers,
// the overwrite question and what the run refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "foundation/helpers/settings_access.h"
#include "foundation/platform/fs.h"
#include "host/model/project.h"
#include "host/ui/form_steps.h"
#include "reports/local/frm_objektreport.h"
#include "reports/local/report_run.h"
#include "reports/local/report_settings.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/host_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace kx::reportlocal;
using kx::hostui::FormScript;
using Lines = std::vector<std::string>;

// Compared as a whole line in the counts below, so a row of asterisks of any other length is not
// counted as a separator.
const std::string kSeparator(82, '*');
const std::string kLib = "ReportLocal.dll";
// Used twice in the class mode test: to pick the expected objects out of the project and to set
// the active class.
constexpr int32_t kClassBT = 7660130;

// Fixture for the plugin tests. The run helpers turn steps into a form script, queue it in ui()
// and then call KXObjektReport. The script has to be queued before the call, because the form it
// answers opens during that call. The outcome is then read from the messages, the status texts,
// the form transcript and the files in out_.
class ReportLocal : public kx::testing::HostFixture {
 protected:
  std::vector<std::string> plugins() const override { return {kLib}; }
  bool withSampleBindings() const override { return false; }
  void SetUp() override {
    // An override replaces the base SetUp, so it has to be called explicitly. It goes first
    // because out_ is built from dir().
    HostFixture::SetUp();
    out_ = dir() + "/Berichte";
    fs::create_directories(out_);
  }
  const std::string& out() const { return out_; }
  std::string file(const std::string& name) const { return out_ + "/" + name; }

  // The steps of the wizard, each as a person types it ("set EditLineLength 80").
  static FormScript wizard(const std::vector<std::vector<std::string>>& steps) {
    // The script carries the form's class name, and its actions keep the order of the steps. One
    // inner vector is one step, already split into words, for example {"set", "EditLineLength",
    // "80"}.
    FormScript script{"TfrmObjektreport", {}};
    for (const auto& words : steps) script.actions.push_back(kx::hostui::parseFormStep(words));
    return script;
  }
  // Step 1 filled in: selection or class mode, line length, directory, separate files.
  std::vector<std::vector<std::string>> step1(bool separate, const std::string& lineLength = "80",
                                              int reportType = 0) const {
    // Report type 0 takes the selected objects, 1 the objects of the active class. Keep the order
    // of the entries: OutputThatCannotBeWrittenKeepsTheWizardOpen replaces steps[2], the output
    // directory. The box is set explicitly in both cases because the wizard opens with the stored
    // state, which may be either.
    return {{"select", "rgReporttyp", std::to_string(reportType)},
            {"set", "EditLineLength", lineLength},
            {"set", "editOutputDir", out_},
            {separate ? "check" : "uncheck", "cbSeperateFiles"}};
  }
  // Runs the wizard into one common file.
  void runCommon(const std::string& fileName, const std::string& lineLength = "80") {
    // With the box unticked the wizard has two steps: the first click on btnWeiter leads to the
    // output file, the second starts the run.
    auto steps = step1(false, lineLength);
    steps.push_back({"click", "btnWeiter"});
    steps.push_back({"set", "editOutputFile", fileName});
    steps.push_back({"click", "btnWeiter"});
    ui().queueForm(wizard(steps));
    // The return value is -1 for refused runs too, since the failure tests use this same helper.
    // Success or failure shows only in the messages and files.
    EXPECT_EQ(call(kLib, "KXObjektReport"), -1);
  }
  // Runs the wizard with one file per object.
  void runSeparate(int reportType = 0) {
    // With the box ticked the button already reads Start in step 1, so a single click runs the
    // report and no output file is entered.
    auto steps = step1(true, "80", reportType);
    steps.push_back({"click", "btnWeiter"});
    ui().queueForm(wizard(steps));
    EXPECT_EQ(call(kLib, "KXObjektReport"), -1);
  }
  void selectObjects(const std::vector<std::string>& kennungen) {
    // Drops any earlier selection, so that the run covers exactly the listed objects and the
    // "(1/3)" counts in the status texts come out right.
    project().deselectAll();
    for (const auto& k : kennungen) project().select(id(k));
  }
  std::vector<std::string> filesInOut() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_)) names.push_back(e.path().filename().string());
    // directory_iterator returns entries in no fixed order. Sorting makes the result comparable,
    // and expected lists have to be in the same byte order, where "DUP" comes before "dup".
    std::sort(names.begin(), names.end());
    return names;
  }
  Lines lines(const std::string& name) const {
    const auto bytes = kx::platform::readFile(file(name));
    // ADD_FAILURE records the failure but does not leave the function, so value_or("") below is
    // needed to avoid reading an empty optional.
    if (!bytes) ADD_FAILURE() << "no file " << name;
    return kx::reporttest::reportLines(bytes.value_or(""));
  }
  std::string lastForm() {
    // The latest form's transcript. Without any form the result is an empty text, so a search in
    // it finds nothing and the caller's check fails instead of reading from an empty list.
    const auto forms = ui().forms();
    return forms.empty() ? "" : forms.back();
  }

 private:
  std::string out_;
};

TEST_F(ReportLocal, ThreeSelectedObjectsIntoOneFile) {
  selectObjects({"BT-4011-0001", "BT-4011-0002", "BT-4011-0003"});
  runCommon("alle");  // no extension: ".txt" is added
  // Comparing the whole list also proves that nothing else was shown, for example no overwrite
  // question for a new file.
  EXPECT_EQ(ui().messages(), Lines{"Information: Der Report wurde erfolgreich gespeichert"});
  EXPECT_NE(lastForm().find("-> OK"), std::string::npos) << lastForm();
  // One text for opening the Verfahren, then one for each object with its position and the total.
  EXPECT_EQ(ui().statusTexts(), (Lines{" Verfahren öffnen", " Report für BT-4011-0001 (1/3)",
                                       " Report für BT-4011-0002 (2/3)", " Report für BT-4011-0003 (3/3)"}));
  EXPECT_EQ(filesInOut(), Lines{"alle.txt"});
  const Lines report = lines("alle.txt");
  // Separators stand only between reports: three objects give two, with none after the last.
  EXPECT_EQ(std::count(report.begin(), report.end(), kSeparator), 2);
  // Each separator stands between two empty lines, before the next object's report.
  const auto sep = std::find(report.begin(), report.end(), kSeparator);
  // Guards the accesses at sep - 1 to sep + 2. The assertion also ends the test if no separator
  // was found, because sep is then the end of the list.
  ASSERT_TRUE(sep != report.begin() && sep + 2 < report.end());
  EXPECT_EQ(*(sep - 1), "");
  EXPECT_EQ(*(sep + 1), "");
  EXPECT_EQ(*(sep + 2), "    KENNUNG:");
  EXPECT_EQ(report[0], "    KENNUNG:");
  // The second line carries the identifier, indented by eight spaces. Other tests read this line
  // to tell whose report a file holds.
  EXPECT_EQ(report[1], "        BT-4011-0001");
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "            NA0 (Fettwiese)  zInfo: Nutzung: Mahd, Pflege: zweischürig"),
            report.end());
  // The settings are kept for the next time.
  EXPECT_EQ(kx::ReadStringFromRegistry(kSettingsKey, kSettingsSection, "FileName", ""), "alle");
  // The file name is stored as typed, without the added extension. Both reads use a default that
  // differs from the expected value, so a missing entry cannot pass.
  EXPECT_EQ(kx::ReadIntFromRegistry(kSettingsKey, kSettingsSection, "LineLength", 0), 80);
}

TEST_F(ReportLocal, OneFilePerObjectNamedByItsIdentifier) {
  selectObjects({"BT-4011-0001", "BT-4011-0002", "BT-4011-0003"});
  runSeparate();
  EXPECT_EQ(ui().messages(), Lines{"Information: Der Report wurde erfolgreich gespeichert"});
  EXPECT_EQ(filesInOut(), (Lines{"BT-4011-0001.txt", "BT-4011-0002.txt", "BT-4011-0003.txt"}));
  for (const auto& name : filesInOut()) {
    const Lines report = lines(name);
    // A file with a single report has nothing to separate.
    EXPECT_EQ(std::count(report.begin(), report.end(), kSeparator), 0) << name;
    // Cuts the four characters of ".txt" off the file name, so "BT-4011-0001.txt" must hold the
    // report of BT-4011-0001. This catches reports written under another object's name.
    EXPECT_EQ(report.at(1), "        " + name.substr(0, name.size() - 4));
  }
}

// The expected names are computed from the project's objects, so the test follows the sample data
// instead of a fixed list.
TEST_F(ReportLocal, ClassModeReportsOnlyTheClassActiveAtTheStart) {
  Lines expected;
  for (int32_t each : project().objectIds()) {
    const auto data = project().objectData(each);
    // An object without data is skipped, as its class cannot be read.
    if (data && data->classId == kClassBT) expected.push_back(data->kennung + ".txt");
  }
  std::sort(expected.begin(), expected.end());
  // Both bounds keep the test meaningful. If all objects belonged to the class, a run that ignored
  // the class would pass as well.
  ASSERT_GE(expected.size(), 3u);
  ASSERT_LT(expected.size(), project().objectIds().size()) << "the sample has objects of other classes";
  project().setActiveClass(kClassBT);
  runSeparate(1);
  EXPECT_EQ(filesInOut(), expected);
}

TEST_F(ReportLocal, NoObjects) {
  project().deselectAll();
  runSeparate(0);
  // A class id for which the project is expected to have no objects, so that class mode finds
  // nothing to report.
  project().setActiveClass(12345);
  runSeparate(1);
  // Each refused run gives two messages, first the warning with the cause and then the general
  // error. The transcript is not cleared between the runs, so the list holds both pairs in order.
  EXPECT_EQ(ui().messages(), (Lines{"Warning: Keine Objekte für den Report ausgewählt",
                                    "Error: Fehler bei der Bearbeitung des Reports",
                                    "Warning: Keine Objekte in der aktiven Objektklasse vorhanden",
                                    "Error: Fehler bei der Bearbeitung des Reports"}));
  EXPECT_TRUE(filesInOut().empty());
}

TEST_F(ReportLocal, FileNamesFromIdentifiersStayInTheOutputDirectoryAndAreNotReused) {
  // Each entry tests one naming rule: slashes become underscores while dots stay, umlauts are
  // kept, names that differ only in case collide, and an empty identifier falls back to the object
  // id.
  const struct {
    std::string from, to;
  } renames[] = {{"BT-4011-0001", "../../x"}, {"BT-4011-0002", "Größe/1"}, {"BT-4011-0003", "dup"},
                 {"BT-4011-0004", "DUP"},     {"BT-4011-0005", ""}};
  std::vector<int32_t> ids;
  for (const auto& r : renames) {
    // The id is looked up while the object still has its old identifier. After setKennung() that
    // name would no longer lead to the object, so everything later goes through ids.
    ids.push_back(id(r.from));
    project().setKennung(ids.back(), r.to);
    project().select(ids.back());
  }
  runSeparate();
  // Index 4 is the object with the empty identifier, index 3 the one named "DUP". The latter comes
  // after "dup" in the run and therefore gets its id appended.
  const std::string empty = std::to_string(ids[4]) + ".txt";
  const std::string second = "DUP_" + std::to_string(ids[3]) + ".txt";
  Lines expected = {".._.._x.txt", "Größe_1.txt", "dup.txt", second, empty};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesInOut(), expected);
  // Seen from the output directory, "../../x" leads to the parent of dir(). That place and the
  // level in between are both checked.
  EXPECT_FALSE(fs::exists(dir() + "/x.txt"));
  EXPECT_FALSE(fs::exists(fs::path(dir()).parent_path() / "x.txt"));
  const Lines status = ui().statusTexts();
  // Status texts show the identifier unchanged, not the file name made from it. An empty one
  // therefore leaves two spaces before "(5/5)".
  EXPECT_NE(std::find(status.begin(), status.end(), " Report für DUP (4/5)"), status.end());
  EXPECT_NE(std::find(status.begin(), status.end(), " Report für  (5/5)"), status.end());
  // The report still prints the old identifier although setKennung() changed the one used for the
  // file name. Its text thus comes from another source, which makes it usable here to recognise
  // the object.
  EXPECT_EQ(lines(second).at(1), "        BT-4011-0004") << "the report of the object named DUP";
}

TEST_F(ReportLocal, OverwriteQuestion) {
  selectObjects({"BT-4011-0001", "BT-4011-0002"});
  // The stream is a temporary and is closed at the end of this statement, so the old content is on
  // disk before the run starts.
  std::ofstream(file("alle.txt"), std::ios::binary) << "alt";
  // Nein: nothing is written.
  ui().queueMessageAnswer(kx::ui::mrNo);
  // A name that already ends in ".txt" gets no second extension, so the run meets the existing
  // file.
  runCommon("alle.txt");
  EXPECT_EQ(*kx::platform::readFile(file("alle.txt")), "alt");
  EXPECT_EQ(ui().messages(), (Lines{"Confirmation: Die Ausgabedatei existiert bereits. Überschreiben?",
                                    "Error: Fehler bei der Bearbeitung des Reports"}));
  // The question belongs to the check of the output file. As this is the last status text, no
  // object was reported after the refusal.
  EXPECT_EQ(ui().statusTexts().back(), " Ausgabedatei prüfen");
  // Ja: the new reports replace the old file, which holds nothing of it.
  ui().clearTranscript();
  // The answer has to be queued before the run that asks for it.
  ui().queueMessageAnswer(kx::ui::mrYes);
  runCommon("alle.txt");
  const Lines report = lines("alle.txt");
  EXPECT_EQ(report.at(0), "    KENNUNG:");
  // Two objects give one separator, so the file holds just this run's reports.
  EXPECT_EQ(std::count(report.begin(), report.end(), kSeparator), 1);
  EXPECT_EQ(filesInOut(), Lines{"alle.txt"}) << "no temporary file is left";
}

TEST_F(ReportLocal, LineLengthThatCannotBeUsedDoesNotStartTheRun) {
  selectObjects({"BT-4011-0001"});
  // Zero, empty, blanks, letters, a digit followed by a letter, and a negative number. Accepted
  // lengths lie between 1 and 999, see LineLengthText.
  for (const std::string bad : {"0", "", "  ", "abc", "1a", "-5"}) {
    // Each round must be judged by its own messages only, as the comparison below covers the whole
    // list.
    ui().clearTranscript();
    runCommon("alle", bad);
    EXPECT_EQ(ui().messages(), Lines{std::string("Warning: ") + kLineLengthMessage}) << "'" << bad << "'";
    EXPECT_NE(lastForm().find("offen geblieben"), std::string::npos) << lastForm();
    // No status text means that the refusal came before the run's first step, the opening of the
    // Verfahren.
    EXPECT_TRUE(ui().statusTexts().empty());
  }
  EXPECT_TRUE(filesInOut().empty());
}

TEST_F(ReportLocal, OutputThatCannotBeWrittenKeepsTheWizardOpen) {
  selectObjects({"BT-4011-0001"});
  // A plain file at the place where a directory is expected, so the path exists but cannot take
  // reports.
  const std::string notADir = dir() + "/eine-datei";
  std::ofstream(notADir) << "x";
  auto steps = step1(true);
  // Index 2 is the editOutputDir step in the list returned by step1().
  steps[2] = {"set", "editOutputDir", notADir};
  steps.push_back({"click", "btnWeiter"});
  ui().queueForm(wizard(steps));
  call(kLib, "KXObjektReport");
  // Asserted, because the next line reads the first message.
  ASSERT_EQ(ui().messages().size(), 1u);
  EXPECT_EQ(ui().messages()[0], "Error: " + NoOutputDirMessage(notADir));
  EXPECT_NE(lastForm().find("offen geblieben"), std::string::npos) << lastForm();

  // The common file's name is taken by a directory: "Ja" cannot replace it.
  ui().clearTranscript();
  fs::create_directories(file("alle.txt"));
  ui().queueMessageAnswer(kx::ui::mrYes);
  runCommon("alle.txt");
  // The first message is the overwrite question, the second the error that follows the answer
  // "Ja".
  ASSERT_EQ(ui().messages().size(), 2u);
  EXPECT_NE(ui().messages()[1].find("kann nicht geschrieben werden"), std::string::npos) << ui().messages()[1];
  EXPECT_NE(lastForm().find("offen geblieben"), std::string::npos) << lastForm();
  EXPECT_TRUE(fs::is_directory(file("alle.txt")));
  // fs::remove deletes a directory only when it is empty, so this call also fails if something was
  // written into it.
  fs::remove(file("alle.txt"));
}

TEST_F(ReportLocal, ReadOnlyOutputDirectoryKeepsTheWizardOpen) {
  // Root is not bound by the permission bits, so the write would succeed and the test could not
  // show anything.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  selectObjects({"BT-4011-0001"});
  // Read and execute still allow listing and entering the directory, but no file can be created in
  // it.
  fs::permissions(out(), fs::perms::owner_read | fs::perms::owner_exec);
  runCommon("alle.txt");
  // Restored before the assertions, since a failing ASSERT leaves the test at once and the
  // directory would stay read-only for the cleanup.
  fs::permissions(out(), fs::perms::owner_all);
  ASSERT_EQ(ui().messages().size(), 1u);
  EXPECT_NE(ui().messages()[0].find("kann nicht geschrieben werden"), std::string::npos) << ui().messages()[0];
  EXPECT_NE(lastForm().find("offen geblieben"), std::string::npos) << lastForm();
  EXPECT_TRUE(filesInOut().empty());
}

TEST_F(ReportLocal, VerfahrenDatabaseThatCannotBeOpened) {
  selectObjects({"BT-4011-0001"});
  // Moving the database away leaves the project with a path at which no file exists.
  fs::rename(project().verfahrenDbPath(), project().verfahrenDbPath() + ".weg");
  runSeparate();
  ASSERT_EQ(ui().messages().size(), 1u);
  // rfind with position 0 can match only at the start of the text, so this checks the prefix.
  EXPECT_EQ(ui().messages()[0].rfind("Error: ", 0), 0u);
  EXPECT_NE(ui().messages()[0].find("existiert nicht"), std::string::npos) << ui().messages()[0];
  EXPECT_TRUE(filesInOut().empty());
}

TEST_F(ReportLocal, WizardSteps) {
  // Stored as separate files: the wizard opens with the box ticked and Start.
  kx::WriteBoolToRegistry(kSettingsKey, kSettingsSection, "SeperateObjects", true);
  // Written as text here, while the first test reads the same value as a number. Both kinds of
  // access have to work on one entry.
  kx::WriteStringToRegistry(kSettingsKey, kSettingsSection, "LineLength", "120");
  // Built directly, without the host call or a script. The stored values must be written before
  // this line because the form shows them as soon as it exists.
  TfrmObjektreport form;
  // Has to stay a reference: a copy would keep the state before the first click, and the checks
  // below would compare old captions.
  const auto& weiter = form.control("btnWeiter");
  EXPECT_TRUE(form.control("cbSeperateFiles").checked);
  EXPECT_EQ(form.control("EditLineLength").text, "120");
  EXPECT_EQ(form.control("editOutputDir").text, DefaultOutputDir());
  EXPECT_EQ(weiter.caption, "Start");
  EXPECT_TRUE(weiter.bold && weiter.underline);
  // Unticking makes the second step necessary, so the button now leads on instead of starting the
  // run.
  form.click("cbSeperateFiles");
  EXPECT_EQ(weiter.caption, "Weiter");
  EXPECT_FALSE(weiter.bold || weiter.underline);
  // Step 2 shows the output file in place of the explanation.
  form.click("btnWeiter");
  EXPECT_EQ(weiter.caption, "Start");
  EXPECT_TRUE(weiter.bold && weiter.underline);
  EXPECT_TRUE(form.control("btnZurueck").visible && form.control("GroupBox2").visible);
  EXPECT_FALSE(form.control("Memo1").visible || form.control("cbSeperateFiles").visible);
  // Going back has to restore both the caption and the visibility of step 1.
  form.click("btnZurueck");
  EXPECT_EQ(weiter.caption, "Weiter");
  EXPECT_FALSE(form.control("btnZurueck").visible || form.control("GroupBox2").visible);
  EXPECT_TRUE(form.control("Memo1").visible && form.control("cbSeperateFiles").visible);
}

TEST_F(ReportLocal, PickersForDirectoryAndFile) {
  TfrmObjektreport form;
  // The picker opens inside click(), so its answer must be waiting in the queue by then.
  ui().queueDirectory(out());
  form.click("btnSelDir");
  EXPECT_EQ(form.control("editOutputDir").text, out());
  // The chosen path is split at its last slash into both fields. The directory "anderswo" is not
  // created in this test, so picking a file does not depend on its existence.
  ui().queueFile(dir() + "/anderswo/bericht.txt");
  form.click("btnSelFile");
  EXPECT_EQ(form.control("editOutputDir").text, dir() + "/anderswo");
  EXPECT_EQ(form.control("editOutputFile").text, "bericht.txt");
  const auto& t = ui().transcript();
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const auto& e) { return e.kind == "File"; }));
}

TEST_F(ReportLocal, OnChangeViewAndTheAttributeHook) {
  EXPECT_EQ(call(kLib, "OnChangeView"), -1);
  EXPECT_EQ(ui().messages(), Lines{"Plain: OnChangeView ausgelöst!"});
  // The attribute hook hands the value back as it came (UTF-16 here).
  const std::u16string value = u"Größe";
  // Filled with 'x' so that a missing terminator would show up as extra characters behind the
  // copied text.
  std::u16string buffer(20, u'x');
  // The last argument is the capacity in characters, not bytes: 3 keeps "Grö", which takes six
  // bytes in UTF-16. Pointers travel as intptr_t, so both strings must live until the call
  // returns.
  EXPECT_EQ(call(kLib, "AttributeEventHandlingFunction", reinterpret_cast<intptr_t>(value.c_str()),
                 reinterpret_cast<intptr_t>(buffer.data()), 3),
            -1);
  // Reading through c_str() stops at the first null, so equality proves that one was written right
  // behind the third character.
  EXPECT_EQ(std::u16string(buffer.c_str()), u"Grö");
  for (const char* generic : {"GeneralEventHandlingFunction", "TableEventHandlingFunction",
                              "ButtonEventHandlingFunction", "IteratorEventHandlingFunction"})
    EXPECT_EQ(call(kLib, generic), -1) << generic;
}

TEST(ReportFileNames, GivenOncePerRun) {
  // The object remembers the names it has given out, so the result of each call depends on the
  // calls before it.
  TReportFileNames names;
  EXPECT_EQ(names.Next("A", 1), "A.txt");
  // Names are compared without regard to case, as "a.txt" and "A.txt" would be one file on some
  // file systems.
  EXPECT_EQ(names.Next("a", 2), "a_2.txt");
  // Both "a" and "a_2" are taken by now, so a further suffix is added.
  EXPECT_EQ(names.Next("a", 2), "a_2_2.txt");
  EXPECT_EQ(names.Next("", 7), "7.txt");
  // The id that stands in for an empty identifier can be taken as well and then gets a suffix like
  // any other name.
  EXPECT_EQ(names.Next("", 7), "7_7.txt");
  // The literal is C:\x. Colon and backslash become one underscore each, and the id is not needed
  // because the name is new.
  EXPECT_EQ(names.Next("C:\\x", 3), "C__x.txt");
}

TEST(ReportSettings, LineLengthText) {
  // The result 0 stands for unusable text. A leading space and trailing underscores are ignored,
  // so "8__" gives 8, but a gap between digits is refused. "1000" is beyond the limit of 999, and
  // "99999999999", too large for int32_t, must give 0 and not a wrapped number.
  const struct {
    std::string text;
    int32_t value;
  } cases[] = {{"80", 80}, {" 80", 80}, {"8__", 8}, {"999", 999}, {"1", 1},   {"0", 0},  {"000", 0},
               {"", 0},    {"___", 0},  {"1000", 0}, {"8 0", 0},  {"-1", 0}, {"x", 0}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseLineLength(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
