// kxhost dbf info / dump on real files: what a supporter sees first.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "foundation/storage/dbase/table.h"
#include "tests/support/temp_dir.h"

namespace kx::dbase {
namespace {

// What one run of the program gave back. The status stays -1 when the process did not exit
// normally, for instance when a signal ended it, so it matches none of the expected codes.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program through the shell: the pipe carries standard output, and standard error goes to
// a file in dir. As args is pasted in unquoted, a test can add its own redirection, but paths must
// hold no blanks or other shell characters.
Result kxhost(const std::string& args, const test::TempDir& dir) {
  const std::string errFile = dir.file("stderr.txt");
  const std::string command = std::string(KX_KXHOST) + " " + args + " 2>" + errFile;
  Result r;
  FILE* p = ::popen(command.c_str(), "r");
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose waits for the process to end, so the error file is complete when it is read below.
  const int rc = ::pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.err = test::readBytes(errFile);
  return r;
}

class DbfCommand : public ::testing::Test {
 protected:
  // Lays out three rows: a full one whose text needs CSV quoting, one marked as deleted, and a
  // live one with empty fields. The table object is gone when SetUp returns, before the program
  // opens the file.
  void SetUp() override {
    path = dir.file("pc.dbf");
    Table t = Table::create(path,
                            {Field::integer("PhotoID"), Field::character("Kurzname", 50), Field::numeric("RW", 10, 2),
                             Field::date("Datum"), Field::memo("Beschr")},
                            {Version::DBase4});
    t.append({int64_t(-1), std::string("Weiher, Süd"), 12.5, Date{2024, 5, 1}, std::string("Ufer \"alt\"\r\nneu")});
    t.append({int64_t(-2), std::string("weg"), null(), null(), std::string()});
    t.append({int64_t(-3), std::string("Ödland"), null(), null(), std::string()});
    // Rows count from 0 here, so this marks the one with PhotoID -2.
    t.markDeleted(1);
  }
  test::TempDir dir;
  std::string path;
};

TEST_F(DbfCommand, InfoShowsVersionCodePageFieldsAndRows) {
  const Result r = kxhost("dbf info " + path, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // Field names given in mixed case are expected in capitals, and the count of 3 includes the
  // deleted row.
  for (const char* expected : {"0x8B (dBase IV mit Memo)", "Windows-1252 (Sprachtreiber 0x57)",
                               "Sätze:      3 (davon 1 gelöscht)", "KURZNAME    C        50", "RW          N        10    2",
                               "BESCHR      M        10"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST_F(DbfCommand, DumpWritesCsvInUtf8WithoutDeletedRows) {
  const Result r = kxhost("dbf dump " + path, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // Fields holding a comma, a quote or a line break are quoted, with inner quotes doubled. 12.5 is
  // filled up to the two decimals of its field, and null and the empty memo both leave nothing
  // between the commas.
  EXPECT_EQ(r.out,
            "PHOTOID,KURZNAME,RW,DATUM,BESCHR\n"
            "-1,\"Weiher, Süd\",12.50,2024-05-01,\"Ufer \"\"alt\"\"\r\nneu\"\n"
            "-3,Ödland,,,\n");
  const Result all = kxhost("dbf dump --deleted " + path, dir);
  EXPECT_EQ(all.status, 0);
  EXPECT_NE(all.out.find("GELÖSCHT,PHOTOID"), std::string::npos);
  // The leading line break ties the match to the start of a row, where the extra column holds the
  // star of a deleted one.
  EXPECT_NE(all.out.find("\n*,-2,weg,,,\n"), std::string::npos) << all.out;
}

TEST_F(DbfCommand, MissingOrBadFilesEndWithAMessageAndNonZeroStatus) {
  Result r = kxhost("dbf dump " + dir.file("fehlt.dbf"), dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("gibt es nicht"), std::string::npos) << r.err;
  test::writeBytes(dir.file("kaputt.dbf"), "keine Tabelle, nur Text, aber lang genug für einen Kopf");
  r = kxhost("dbf info " + dir.file("kaputt.dbf"), dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("keine dBase-III/IV-Tabelle"), std::string::npos) << r.err;
  // Status 2 answers a wrong command line: no subcommand, no file, or an option that info does not
  // take. Status 1 above is for a file that cannot be used.
  EXPECT_EQ(kxhost("dbf", dir).status, 2);
  EXPECT_EQ(kxhost("dbf dump", dir).status, 2);
  EXPECT_EQ(kxhost("dbf info --deleted " + path, dir).status, 2);
}

TEST_F(DbfCommand, ADamagedTableIsDumpedWithAWarning) {
  std::string bytes = test::readBytes(path);
  // A row takes 90 bytes here (1 + 11 + 50 + 10 + 8 + 10), so the cut reaches no row but the last.
  // The status is still expected to be 0, unlike for an unreadable memo.
  bytes.resize(bytes.size() - 5);  // the last record torn
  test::writeBytes(path, bytes);
  const Result r = kxhost("dbf dump " + path, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);  // header and the one live whole row (with CR LF inside)
  EXPECT_NE(r.err.find("Warnung"), std::string::npos) << r.err;
}

// A row whose memo cannot be read is named on standard error; the rows
// before and after it are still dumped, and the status says not all went out.
TEST(DbfDump, RowsWithUnreadableMemosAreReportedAndTheOthersDumped) {
  test::TempDir dir;
  const std::string path = dir.file("pc.dbf");
  {
    Table t = Table::create(path, {Field::integer("ID"), Field::memo("BESCHR")}, {Version::DBase4});
    for (int id = 1; id <= 4; ++id) t.append({int64_t(id), "Beschreibung " + std::to_string(id)});
  }
  // 32 bytes of file header, 32 for each of the two fields and one closing byte give 97. A row is
  // the deletion mark, 11 bytes of ID and 10 of memo pointer, 22 in all.
  const size_t headerLen = 32 + 2 * 32 + 1;
  const size_t recordLen = 1 + 11 + 10;
  struct Case {
    const char* name;
    const char* pointer;  // the memo pointer of row 3
    const char* says;
  };
  const Case cases[] = {
      {"past the end of the memo file", "       999", "hinter dem Ende"},
      {"no block number", "       abc", "keine Blocknummer"},
  };
  const std::string good = test::readBytes(path);
  for (const Case& c : cases) {
    std::string bytes = good;
    // 97 + 2 * 22 + 1 + 11 = 153 is where row 3 keeps its memo pointer. Both replacements are
    // exactly 10 characters long, so nothing behind them moves.
    bytes.replace(headerLen + 2 * recordLen + 1 + 11, 10, c.pointer);
    test::writeBytes(path, bytes);
    const Result r = kxhost("dbf dump " + path, dir);
    EXPECT_EQ(r.status, 3) << c.name;
    EXPECT_EQ(r.out,
              "ID,BESCHR\n"
              "1,Beschreibung 1\n"
              "2,Beschreibung 2\n"
              "4,Beschreibung 4\n")
        << c.name;
    // Messages count rows from 1, so the row at index 2 is named as 3.
    EXPECT_NE(r.err.find("Satz 3 ist nicht lesbar: Feld BESCHR: "), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err.find("Satz 1 "), std::string::npos) << r.err;
  }
}

TEST_F(DbfCommand, AnOutputThatCannotBeWrittenEndsWithNonZeroStatus) {
  for (const char* what : {"dump", "info"}) {
    // On Linux each write to /dev/full fails as if the disk were full. Output this short may sit
    // in a buffer until it is flushed, so the failure may show only at the very end of the run.
    const Result r = kxhost(std::string("dbf ") + what + " " + path + " >/dev/full", dir);
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_NE(r.err.find("Ausgabe"), std::string::npos) << what << "\n" << r.err;
  }
}

// The code page comes from a .cpg beside the table when there is one (GIS
// tools write UTF-8 tables with language byte 0 and say so there); a table
// whose code page cannot be known is read as Windows-1252, with a warning.
TEST(DbfDump, CodePageFromTheCpgFileOverTheLanguageByte) {
  struct Case {
    const char* cpg;      // null: no .cpg
    uint8_t ldid;
    std::string bytes;    // KURZNAME as stored
    const char* shown;    // as dumped
    bool warns;
  };
  // The literals are split before "e-1" because a hex escape takes in every hex digit that
  // follows, and the e would become part of it. The 850 and 437 cases store the same bytes, as
  // both pages keep these two letters in the same places.
  const Case cases[] = {
      {"UTF-8", 0x00, "BT-Gr\xC3\xB6\xC3\x9F" "e-1", "BT-Größe-1", false},
      {"utf8\r\n", 0x57, "BT-Gr\xC3\xB6\xC3\x9F" "e-1", "BT-Größe-1", false},  // the .cpg wins
      {"1252", 0x00, "BT-Gr\xF6\xDF" "e-1", "BT-Größe-1", false},
      {"ANSI 1252", 0x00, "BT-Gr\xF6\xDF" "e-1", "BT-Größe-1", false},
      {"850", 0x57, "BT-Gr\x94\xE1" "e-1", "BT-Größe-1", false},
      {"437", 0x00, "BT-Gr\x94\xE1" "e-1", "BT-Größe-1", false},
      {nullptr, 0x02, "BT-Gr\x94\xE1" "e-1", "BT-Größe-1", false},   // the language byte alone
      {"KOI8-R", 0x00, "BT-Gr\xF6\xDF" "e-1", "BT-Größe-1", true},   // unknown: read as 1252
      {nullptr, 0x00, "BT-Gr\xF6\xDF" "e-1", "BT-Größe-1", true},    // nothing says it
  };
  for (const Case& c : cases) {
    // Each case needs its own directory: a .cpg left by an earlier one would decide the cases that
    // have none.
    test::TempDir dir;
    const std::string path = dir.file("t.dbf");
    { Table::create(path, {Field::character("KURZNAME", 20)}).append({std::string("x")}); }
    std::string bytes = test::readBytes(path);
    bytes[29] = static_cast<char>(c.ldid);
    const size_t record = 32 + 32 + 1;
    // The row starts at 65, and + 1 steps over its deletion mark. The stored text is at most 12
    // bytes, so it fits the 20 of the field, and the padding behind it stays.
    bytes.replace(record + 1, c.bytes.size(), c.bytes);
    test::writeBytes(path, bytes);
    if (c.cpg) test::writeBytes(dir.file("t.cpg"), c.cpg);
    const Result r = kxhost("dbf dump " + path, dir);
    const std::string label = c.cpg ? c.cpg : "(ohne .cpg)";
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.out, std::string("KURZNAME\n") + c.shown + "\n") << label;
    // A warning must be the very first thing on standard error, hence position 0; without one the
    // word may not appear at all.
    EXPECT_EQ(r.err.find("Warnung: "), c.warns ? 0u : std::string::npos) << label << "\n" << r.err;
    if (c.warns) {
      EXPECT_NE(r.err.find("Windows-1252"), std::string::npos) << r.err;
    }
  }
}

// A table made in UTF-8 gets the .cpg that names it and reads back as written.
TEST(DbfTable, Utf8TablesCarryTheirCpg) {
  test::TempDir dir;
  const std::string path = dir.file("u.dbf");
  {
    Table t = Table::create(path, {Field::character("KENNUNG", 20)}, {Version::DBase3, cp::CodePage::Utf8});
    t.append({std::string("BT-Größe-1")});
  }
  // The file holds the bare name, with no line break after it.
  EXPECT_EQ(test::readBytes(dir.file("u.cpg")), "UTF-8");
  const Table t = Table::open(path, Access::ReadOnly);
  EXPECT_EQ(t.codePage(), cp::CodePage::Utf8);
  EXPECT_EQ(t.codePageWarning(), "");
  EXPECT_EQ(toText(t.read(0).values()[0]), "BT-Größe-1");
  const Result r = kxhost("dbf info " + path, dir);
  EXPECT_NE(r.out.find("Code-Page:  UTF-8 (aus der .cpg-Datei; Sprachtreiber 0x00)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kx::dbase
