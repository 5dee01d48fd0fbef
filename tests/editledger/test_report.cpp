// The check report: the six counts, the report text byte for byte as saved,
// the refusals, and saving over an existing file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/platform/codepage.h"
#include "foundation/platform/date.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/regional.h"
#include "foundation/platform/fs.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

// A file that cannot be read comes back as an empty string, so a report that was not written fails
// the text comparison instead of stopping the test.
std::string readBytes(const std::string& path) { return platform::readFile(path).value_or(""); }

// Rows of TA_LIST are rewritten directly before the report runs, without edits in the host. The
// SCHREIBEND numbers mean the same as in the StateModel tests: 0 read-only, 1 writable, 2 new, 3
// deleted.
class CheckReport : public TransactionHost {
 protected:
  // Transaction 7: NSG-MS-002 changed, DE-4011-302 new; 8: VSG-4011-401 deleted.
  void editTransactions() {
    auto list = dbase::Table::open(tablePath("TA_LIST"));
    list.updateWhere({{"KENNUNG", dbase::Value{std::string("NSG-MS-002")}}},
                     {{"CHANGED", dbase::Value{std::string("UPDATE")}}});
    // Sets both fields, as a deletion in the host leaves them.
    list.updateWhere({{"KENNUNG", dbase::Value{std::string("VSG-4011-401")}}},
                     {{"SCHREIBEND", dbase::Value{int64_t{3}}}, {"CHANGED", dbase::Value{std::string("DELETE")}}});
    // The values go in by column position, so their order must match the table: 7 is the
    // transaction, and the 2 before the identifier marks a new object.
    list.append({int64_t{7}, int64_t{0}, int64_t{-1}, int64_t{2}, std::string("DE-4011-302"), std::string("NEW"),
                 std::string("DE-4011-302")});
  }
  // Gives -1 once the dialog has been shown, even if it then refuses to make a report, and 0 when
  // the transaction list prevents the dialog from opening.
  int16_t report() { return call("EditLedger.dll", "MakeTransActionReport"); }
  // Shows the report and saves it to path.
  void queueShowAndSave(const std::string& path) {
    // Must be queued before report() runs. BtnShowReport opens TFormPrintReport while the first
    // form is still open, so that script comes second, and the first form's BtnClose takes effect
    // after the print form has closed.
    ui().queueForm(FormScript{"TFormTransActionReport", {click("BtnShowReport"), click("BtnClose")}});
    ui().queueForm(FormScript{"TFormPrintReport", {click("btnSave"), click("btnClose")}});
    ui().queueFile(path);
  }
  std::string reportPath() const { return dir() + "/bericht.txt"; }
};

TEST_F(CheckReport, CountsAndTextAsSaved) {
  editTransactions();
  // The fixture starts with four rows: NSG-MS-001 is read-only, NSG-MS-002, FFH-4011-301 and
  // VSG-4011-401 are imported. The deleted VSG-4011-401 still counts as imported, the new
  // DE-4011-302 does not, so the five rows split into 3 imported, 1 read-only and 1 new.
  const FormAction expectCounts[] = {
      {A::Expect, "LabelnTransactions", "2", -1},   {A::Expect, "LabelnNewObjects", "1", -1},
      {A::Expect, "LabelnDeletedObjects", "1", -1}, {A::Expect, "LabelnImportedObjects", "3", -1},
      {A::Expect, "LabelnReadOnlyObjects", "1", -1}, {A::Expect, "LabelnChangedObjects", "1", -1}};
  FormScript counts{"TFormTransActionReport", {std::begin(expectCounts), std::end(expectCounts)}};
  // The clicks follow the expectations, so the labels are compared before the report is requested.
  counts.actions.push_back(click("BtnShowReport"));
  counts.actions.push_back(click("BtnClose"));
  ui().queueForm(counts);
  ui().queueForm(FormScript{"TFormPrintReport", {click("btnSave"), click("btnClose")}});
  ui().queueFile(reportPath());
  EXPECT_EQ(report(), -1);
  // Mismatches of the Expect actions are collected by the scripted UI and have to be fetched here
  // to fail the test.
  EXPECT_TRUE(ui().takeCheckFailures().empty());

  // A section gives its count in the heading, then one tab-indented identifier per line, then a
  // blank line; with a count of 0 the identifier lines are simply missing. FFH-4011-301 and the
  // read-only NSG-MS-001 appear nowhere because they were not changed.
  const std::string expected = std::string("VELANO-Transaktions-Prüfbericht\r\n\r\nDatum: ") +
                               platform::formatDate(platform::today()) +
                               "\r\n\r\n\r\n"
                               "Transaktionsnummer: 7\r\nName: Münsterland Süd\r\nGebietsbetreuer: Anna Müller\r\n\r\n"
                               "neue Objekte (1):\r\n\tDE-4011-302\r\n\r\n"
                               "gelöschte Objekte (0):\r\n\r\n"
                               "geänderte Objekte (1):\r\n\tNSG-MS-002\r\n\r\n\r\n\r\n"
                               "Transaktionsnummer: 8\r\nName: Hohe Ward\r\nGebietsbetreuer: Bernd Schulz\r\n\r\n"
                               "neue Objekte (0):\r\n\r\n"
                               "gelöschte Objekte (1):\r\n\tVSG-4011-401\r\n\r\n"
                               "geänderte Objekte (0):\r\n\r\n\r\n\r\n"
                               "\r\n\r\n\r\n";
  // The literal is converted to the ANSI code page first, so umlauts and CRLF line ends are
  // compared as the bytes in the file.
  EXPECT_EQ(readBytes(reportPath()), cp::ansi(expected));
  EXPECT_EQ(platform::IniFile(projectDir() + "KXProjekt.kxp").readString("Transaktionsdaten", "ReportFileName", ""),
            reportPath());
  EXPECT_TRUE(messages().empty());
  expectNoUiViolations(ui());
}

TEST_F(CheckReport, OnlyReadOnlyObjectsRefuseTheReport) {
  auto list = dbase::Table::open(tablePath("TA_LIST"));
  // The empty condition matches all four rows, which gives the 4 below. The dialog still opens and
  // report() returns -1, but BtnShowReport leads to a message, so no print form is queued.
  list.updateWhere({}, {{"SCHREIBEND", dbase::Value{int64_t{0}}}});
  ui().queueForm(FormScript{"TFormTransActionReport",
                            {{A::Expect, "LabelnReadOnlyObjects", "4", -1}, click("BtnShowReport"), click("BtnClose")}});
  EXPECT_EQ(report(), -1);
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  EXPECT_EQ(messages(), std::vector<std::string>{"Information: Die Transaktionsdaten wurden nicht geändert. Ein "
                                                 "Prüfbericht wird nicht erstellt."});
}

TEST_F(CheckReport, OneDeletedObjectIsEnoughAndCountsAsImported) {
  auto list = dbase::Table::open(tablePath("TA_LIST"));
  // CHANGED is left alone here, which shows that SCHREIBEND 3 by itself makes a row count as
  // deleted and is enough for a report.
  list.updateWhere({{"KENNUNG", dbase::Value{std::string("VSG-4011-401")}}}, {{"SCHREIBEND", dbase::Value{int64_t{3}}}});
  ui().queueForm(FormScript{"TFormTransActionReport",
                            {{A::Expect, "LabelnDeletedObjects", "1", -1},
                             {A::Expect, "LabelnImportedObjects", "3", -1},
                             click("BtnShowReport"),
                             click("BtnClose")}});
  ui().queueForm(FormScript{"TFormPrintReport", {click("btnClose")}});
  EXPECT_EQ(report(), -1);
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(ui().forms().size(), 2u);
}

TEST_F(CheckReport, WithoutTransactionListNothingIsShown) {
  std::filesystem::remove(tablePath("TA_LIST"));
  EXPECT_EQ(report(), 0);
  EXPECT_EQ(messages(), std::vector<std::string>{"Information: Das Projekt enthält keine Transaktionsdaten. Daher "
                                                 "kann kein Prüfbericht erstellt werden!"});
  EXPECT_TRUE(ui().forms().empty());
}

// A transaction list that cannot be read gives a message, not counts of zero.
TEST_F(CheckReport, UnreadableTransactionListIsNamed) {
  // Each spoil function writes the whole table file anew, so a case does not depend on what the
  // one before it left behind.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
  };
  const Case cases[] = {
      {"no dBase", [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "kein dBase"; }},
      {"field missing",
       [](const std::string& p) {
         // A valid table, but without SCHREIBEND and CHANGED.
         dbase::Table::create(p, {dbase::Field::integer("TID"), dbase::Field::character("KENNUNG", 50)},
                              {dbase::Version::DBase3, cp::CodePage::Windows1252, true});
       }},
      {"status no integer",
       [](const std::string& p) {
         // SCHREIBEND exists here as a character field, and the row holds a word where the report
         // needs a number.
         auto t = dbase::Table::create(p,
                                       {dbase::Field::integer("TID"), dbase::Field::character("SCHREIBEND", 5),
                                        dbase::Field::character("KENNUNG", 50), dbase::Field::character("CHANGED", 15)},
                                       {dbase::Version::DBase3, cp::CodePage::Windows1252, true});
         t.append({int64_t{7}, std::string("zwei"), std::string("X-1"), std::string("NEW")});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, messages of earlier cases would add up and the count of 1 below would fail
    // from the second case on.
    ui().clearTranscript();
    c.spoil(tablePath("TA_LIST"));
    EXPECT_EQ(report(), 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Error: Die Transaktionsdaten in TA_LIST.dbf können nicht gelesen werden"),
              std::string::npos)
        << messages()[0];
    EXPECT_TRUE(ui().forms().empty());
  }
}

TEST_F(CheckReport, ExistingFileIsKeptOnNoAndReplacedOnYes) {
  editTransactions();
  // The temporary stream is destroyed at the end of the statement, so the old content is on disk
  // before the report looks for the file.
  std::ofstream(reportPath()) << "alt";
  queueShowAndSave(reportPath());
  ui().queueMessageAnswer(ui::mrNo);
  EXPECT_EQ(report(), -1);
  EXPECT_EQ(readBytes(reportPath()), "alt");
  EXPECT_EQ(messages(), std::vector<std::string>{"Confirmation: Die Ausgabedatei existiert bereits. Überschreiben?"});
  // The chosen path is remembered in the project file even though the answer was No and nothing
  // was written.
  EXPECT_EQ(platform::IniFile(projectDir() + "KXProjekt.kxp").readString("Transaktionsdaten", "ReportFileName", ""),
            reportPath());

  ui().clearTranscript();
  queueShowAndSave(reportPath());
  ui().queueMessageAnswer(ui::mrYes);
  EXPECT_EQ(report(), -1);
  // rfind with start position 0 tests for a prefix. The title line is enough to show that "alt"
  // was replaced; CountsAndTextAsSaved compares the full text.
  EXPECT_EQ(readBytes(reportPath()).rfind(cp::ansi("VELANO-Transaktions-Prüfbericht\r\n"), 0), 0u);
}

TEST_F(CheckReport, TargetThatCannotBeReplacedStays) {
  editTransactions();
  // A directory under the report's name counts as an existing target, so the overwrite question
  // comes first, but it cannot be written as a file even after Yes.
  std::filesystem::create_directory(reportPath());
  queueShowAndSave(reportPath());
  ui().queueMessageAnswer(ui::mrYes);
  EXPECT_EQ(report(), -1);
  EXPECT_TRUE(std::filesystem::is_directory(reportPath()));
  // Has to be an ASSERT, since the next line reads the second message by index.
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "Error: Die Datei " + reportPath() + " konnte nicht geschrieben werden!");
}

}  // namespace
}  // namespace kx::testing
