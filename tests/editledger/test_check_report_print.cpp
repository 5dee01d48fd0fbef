// The printed check report of EditLedgerClassic: the print preview of an A4
// report written as PDF, read back with poppler's pdftotext, pdfinfo and
// pdftoppm. EditLedger keeps its text window.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "foundation/platform/date.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/regional.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

namespace fs = std::filesystem;

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// The text of pages first to last of a PDF, laid out as printed.
std::string pdfText(const std::string& pdf, int first, int last) {
  const CommandOutcome r = runCommand("pdftotext -layout -f " + std::to_string(first) + " -l " +
                                      std::to_string(last) + " " + shellQuoted(pdf) + " -");
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

// The words of a page in reading order, joined by single blanks: where the
// page shows a gap, the text has a blank.
std::string pdfWords(const std::string& pdf, int page) {
  const CommandOutcome r = runCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                      " " + shellQuoted(pdf) + " -");
  std::string words;
  static const std::regex word(R"(<word [^>]*>([^<]*)</word>)");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it)
    words += (words.empty() ? "" : " ") + (*it)[1].str();
  return words;
}

int pdfPages(const std::string& pdf) {
  const CommandOutcome r = runCommand("pdfinfo " + shellQuoted(pdf));
  std::smatch m;
  return std::regex_search(r.out, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Lines of text that hold part.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  for (const auto& l : linesOf(text))
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

class PrintedReport : public TransactionHost {
 protected:
  std::vector<std::string> plugins() const override { return {"EditLedgerClassic.dll"}; }
  bool withSampleBindings() const override { return false; }

  // Transaction 7: NSG-MS-002 changed and `newObjects` new objects NEU-001 ...;
  // transaction 8: VSG-4011-401 deleted.
  void editTransactions(int newObjects) {
    auto list = dbase::Table::open(tablePath("TA_LIST"));
    list.updateWhere({{"KENNUNG", dbase::Value{std::string("NSG-MS-002")}}},
                     {{"CHANGED", dbase::Value{std::string("UPDATE")}}});
    list.updateWhere({{"KENNUNG", dbase::Value{std::string("VSG-4011-401")}}},
                     {{"SCHREIBEND", dbase::Value{int64_t{3}}}, {"CHANGED", dbase::Value{std::string("DELETE")}}});
    for (int i = 1; i <= newObjects; ++i) {
      char kennung[16];
      std::snprintf(kennung, sizeof kennung, "NEU-%03d", i);
      list.append({int64_t{7}, int64_t{-1}, int64_t{-1}, int64_t{2}, std::string(kennung), std::string("NEW"),
                   std::string()});
    }
  }

  // Runs the report to its preview and closes both windows; the PDF's path,
  // which the preview shows.
  std::string printReport() {
    const std::string pdf = reportFolder() + "Pruefbericht_" + std::to_string(++reports_) + ".pdf";
    ui().queueForm(FormScript{"TFormTransActionReport", {click("BtnShowReport"), click("BtnClose")}});
    ui().queueForm(FormScript{"TFormPrintPreview", {{A::Expect, "EditPdfDatei", pdf, -1}, click("btnClose")}});
    EXPECT_EQ(call("EditLedgerClassic.dll", "MakeTransActionReport"), -1);
    EXPECT_EQ(ui().takeCheckFailures(), std::vector<std::string>{});
    return pdf;
  }

  std::string reportFolder() const { return projectDir() + "Pruefberichte/"; }
  static std::string today() { return platform::formatDate(platform::today()); }

 private:
  int reports_ = 0;
};

TEST_F(PrintedReport, TwoPagesWithTitleBandListsAndFooters) {
  editTransactions(60);
  const std::string pdf = printReport();
  ASSERT_TRUE(fs::is_regular_file(pdf));
  ASSERT_EQ(pdfPages(pdf), 2);
  const std::string first = pdfText(pdf, 1, 1);
  const std::string second = pdfText(pdf, 2, 2);
  const std::string all = first + second;

  // The title band, once, on the first page; the date in the short format.
  EXPECT_EQ(linesWith(first, "VELANO-Transaktions-Prüfbericht").size(), 1u);
  EXPECT_TRUE(linesWith(second, "VELANO-Transaktions-Prüfbericht").empty());
  EXPECT_EQ(linesWith(first, "Datum: " + today()).size(), 1u) << first;
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(Datum: \d\d\.\d\d\.\d{4})")));

  // Each transaction with its number, name and owner.
  for (const char* expected : {"Transaktionsnummer: 7", "Transaktionsnummer: 8"})
    EXPECT_EQ(linesWith(all, expected).size(), 1u) << expected;
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(Name:\s+Münsterland Süd)")));
  EXPECT_TRUE(std::regex_search(first, std::regex(R"(Gebietsbetreuer:\s+Anna Müller)")));

  // Each heading beside the first identifier of its list only; transaction
  // 7's sixty new objects go on over the page break without a heading.
  struct Heading {
    const char* text;
    const char* firstKennung;
  };
  for (const Heading& h : {Heading{"neue Objekte:", "NEU-001"}, Heading{"gelöschte Objekte:", "VSG-4011-401"},
                           Heading{"geänderte Objekte:", "NSG-MS-002"}}) {
    SCOPED_TRACE(h.text);
    const auto lines = linesWith(all, h.text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(h.firstKennung), std::string::npos) << lines[0];
  }
  for (const char* kennung : {"NEU-002", "NEU-060"}) {
    const auto lines = linesWith(all, kennung);
    ASSERT_EQ(lines.size(), 1u) << kennung;
    EXPECT_EQ(lines[0].find("Objekte"), std::string::npos) << lines[0];
  }
  EXPECT_FALSE(linesWith(first, "NEU-001").empty());
  EXPECT_FALSE(linesWith(second, "NEU-060").empty());
  EXPECT_FALSE(linesWith(second, "Transaktionsnummer: 8").empty());

  // The footer of each page.
  EXPECT_EQ(linesWith(first, "Prüfbericht vom " + today()).size(), 1u);
  EXPECT_EQ(linesWith(second, "Prüfbericht vom " + today()).size(), 1u);
  // The page number, "- N -" with its blanks as gaps on the paper.
  const std::string words[] = {pdfWords(pdf, 1), pdfWords(pdf, 2)};
  EXPECT_NE(words[0].find(" - 1 -"), std::string::npos) << words[0];
  EXPECT_NE(words[1].find(" - 2 -"), std::string::npos) << words[1];
  EXPECT_EQ(words[0].find(" - 2 -"), std::string::npos);

  // The preview names its pages; nothing else is shown.
  EXPECT_EQ(ui().statusTexts(), std::vector<std::string>{"Seite 1 von 2"});
  EXPECT_EQ(ui().forms(), (std::vector<std::string>{"TFormPrintPreview \"Druckvorschau\" -> Schließen",
                                                      "TFormTransActionReport \"Prüfbericht\" -> Schließen"}));
  EXPECT_TRUE(messages().empty());
  expectNoUiViolations(ui());
}

TEST_F(PrintedReport, PagesAreA4Portrait) {
  editTransactions(1);
  const std::string pdf = printReport();
  const std::string prefix = dir() + "/seite";
  const CommandOutcome r =
      runCommand("pdftoppm -png -r 36 -f 1 -l 1 -singlefile " + shellQuoted(pdf) + " " + shellQuoted(prefix));
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream png(prefix + ".png", std::ios::binary);
  unsigned char header[24] = {};
  ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header));
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  // 210 x 297 mm at 36 dpi.
  EXPECT_EQ(be32(16), 298);
  EXPECT_EQ(be32(20), 421);
}

TEST_F(PrintedReport, PreviewShowsEachPageAndNothingIsSavedAsText) {
  editTransactions(60);
  ui().queueForm(FormScript{"TFormTransActionReport",
                            {{A::Expect, "LabelnNewObjects", "60", -1},
                             {A::Expect, "LabelnDeletedObjects", "1", -1},
                             {A::Expect, "LabelnImportedObjects", "3", -1},
                             {A::Expect, "LabelnReadOnlyObjects", "1", -1},
                             {A::Expect, "LabelnChangedObjects", "1", -1},
                             click("BtnShowReport"),
                             click("BtnClose")}});
  ui().queueForm(FormScript{"TFormPrintPreview",
                            {{A::Expect, "lbSeiten", "Seite 1 von 2", -1},
                             {A::ExpectContains, "MemoSeite", "VELANO-Transaktions-Prüfbericht", -1},
                             {A::ExpectContains, "MemoSeite", "neue Objekte:\tNEU-001", -1},
                             {A::ExpectContains, "EditPdfDatei", reportFolder() + "Pruefbericht_1.pdf", -1},
                             choose("lbSeiten", 1),
                             {A::ExpectContains, "MemoSeite", "Transaktionsnummer: 8", -1},
                             {A::ExpectContains, "MemoSeite", "Prüfbericht vom " + today() + "\t- 2 -", -1},
                             {A::ExpectLacks, "MemoSeite", "VELANO-Transaktions-Prüfbericht", -1},
                             click("btnClose")}});
  EXPECT_EQ(call("EditLedgerClassic.dll", "MakeTransActionReport"), -1);
  EXPECT_EQ(ui().takeCheckFailures(), std::vector<std::string>{});
  EXPECT_EQ(ui().statusTexts(), (std::vector<std::string>{"Seite 1 von 2", "Seite 2 von 2"}));

  // No save dialog, no text file, no stored report path.
  for (const auto& e : ui().transcript()) EXPECT_NE(e.kind, "File") << e.text;
  for (const auto& entry : fs::recursive_directory_iterator(projectDir()))
    EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
  const platform::IniFile projectFile(projectDir() + "KXProjekt.kxp");
  EXPECT_EQ(projectFile.readString("Transaktionsdaten", "ReportFileName", ""), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(reportFolder()), fs::directory_iterator()), 1);
}

TEST_F(PrintedReport, ReportOfAnotherRunIsKept) {
  editTransactions(1);
  fs::create_directories(reportFolder());
  std::ofstream(reportFolder() + "Pruefbericht_1.pdf") << "alt";
  ui().queueForm(FormScript{"TFormTransActionReport", {click("BtnShowReport"), click("BtnClose")}});
  ui().queueForm(FormScript{"TFormPrintPreview",
                            {{A::ExpectContains, "EditPdfDatei", "Pruefbericht_2.pdf", -1}, click("btnClose")}});
  EXPECT_EQ(call("EditLedgerClassic.dll", "MakeTransActionReport"), -1);
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  EXPECT_EQ(platform::readFile(reportFolder() + "Pruefbericht_1.pdf").value_or(""), "alt");
  EXPECT_EQ(pdfPages(reportFolder() + "Pruefbericht_2.pdf"), 1);
}

// A TA_ID without NAME and OWNER, as Classic accepts it: the report names
// the transaction "unbekannt" instead of refusing.
TEST_F(PrintedReport, TransactionWithoutNameIsUnknown) {
  editTransactions(1);
  fs::remove(tablePath("TA_ID"));
  auto ta = dbase::Table::create(tablePath("TA_ID"), {dbase::Field::integer("TID")});
  ta.append({int64_t{7}});
  const std::string pdf = printReport();
  EXPECT_TRUE(std::regex_search(pdfText(pdf, 1, 1), std::regex(R"(Name:\s+unbekannt)")));
  EXPECT_TRUE(messages().empty());
}

// A folder that cannot be made: an error, no preview.
TEST_F(PrintedReport, FolderThatCannotBeMadeIsNamed) {
  editTransactions(1);
  std::ofstream(projectDir() + "Pruefberichte") << "eine Datei";
  ui().queueForm(FormScript{"TFormTransActionReport", {click("BtnShowReport"), click("BtnClose")}});
  EXPECT_EQ(call("EditLedgerClassic.dll", "MakeTransActionReport"), -1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: Der Prüfbericht konnte nicht als PDF-Datei in " +
                                                 reportFolder() + " geschrieben werden!"});
  EXPECT_EQ(ui().forms(), std::vector<std::string>{"TFormTransActionReport \"Prüfbericht\" -> Schließen"});
  expectNoUiViolations(ui());
}

// EditLedger on the same project keeps its text window and prints nothing.
TEST_F(PrintedReport, EditLedgerKeepsItsTextWindow) {
  editTransactions(1);
  ui().queueForm(FormScript{"TFormTransActionReport", {click("BtnShowReport"), click("BtnClose")}});
  ui().queueForm(FormScript{"TFormPrintReport",
                            {{A::ExpectContains, "RichEditReport", "neue Objekte (1):", -1}, click("btnClose")}});
  EXPECT_EQ(call("EditLedger.dll", "MakeTransActionReport"), -1);
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(reportFolder()));
  EXPECT_EQ(ui().forms(), (std::vector<std::string>{"TFormPrintReport \"Transaktionsbericht\" -> Schließen",
                                                      "TFormTransActionReport \"Prüfbericht\" -> Schließen"}));
}

}  // namespace
}  // namespace kx::testing
