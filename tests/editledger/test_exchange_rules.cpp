// The rules of the exchange that need no host: the export prefix, the
// prefix the import derives, the action rows, the order of lock states, the
// code-page repair, the host's path limits, and the judgement of a check-in log.
#include <gtest/gtest.h>

#include "editledger/exchange/checkin.h"
#include "editledger/exchange/exchange_set.h"
#include "editledger/exchange/transaction_export.h"
#include "editledger/exchange/transaction_import.h"
#include "editledger/transactions/identifiers.h"
#include "foundation/platform/codepage.h"

namespace kx::editledger {
namespace {

TEST(ExportPrefix, ExtensionDroppedThenSixCharacters) {
  struct Case {
    const char* name;
    const char* prefix;
    const char* error;
  };
  const char* blank = "Der Name der Exportdatei darf kein Leerzeichen enthalten!";
  const char* point = "Der Name der Exportdatei darf keinen Punkt enthalten!";
  // An empty error means the name is accepted. Only the last extension is dropped, so a.b.xml
  // leaves a.b with its point. Größe12 is cut to Größe1, which is six characters but eight bytes.
  // A refused name still gives its shortened prefix, and .xml stays whole because nothing stands
  // before its point.
  const Case cases[] = {
      {"/daten/Mai2017.xml", "Mai201", ""},
      {"Mai2017", "Mai201", ""},
      {"C:\\Export\\TA1.xml", "TA1", ""},  // not TA1.xm
      {"ab.x", "ab", ""},
      {"Größe12.txt", "Größe1", ""},      // characters, not bytes
      {"a b.xml", "a b", blank},
      {"ab cdefgh", "ab cde", blank},
      {"a.b.xml", "a.b", point},
      {".xml", ".xml", point},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TExportPrefix p = ExportPrefix(c.name);
    EXPECT_EQ(p.prefix, c.prefix);
    EXPECT_EQ(p.error, c.error);
  }
  // A path that ends in a folder has no name at all. It must be refused, but the wording is left
  // open.
  EXPECT_FALSE(ExportPrefix("/daten/").error.empty());
}

TEST(ImportPrefix, EveryMemberOfASetGivesItsLowerCasedPrefix) {
  // The endings t, pc, kl, df and dp before the extension belong to the member and not to the
  // prefix. Both kinds of path separators are accepted.
  for (const char* name : {"ta0815.xml", "ta0815.tid", "ta0815.log", "ta0815t.dbf", "ta0815pc.dbf", "ta0815kl.dbf",
                           "TA0815.XML", "/x/ta0815df.shp", "C:\\x\\ta0815dp.dbf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(getFilenamePrefix(name), "ta0815");
  }
  // What the export writes for the name Mai2017.xml is found again.
  EXPECT_EQ(getFilenamePrefix(ExportPrefix("Mai2017.xml").prefix + "_rp.txt"), "");
  // The ending pc is removed and the rest put in small letters. The report with _rp.txt, checked
  // above, gives no prefix, so it cannot stand for its set.
  EXPECT_EQ(getFilenamePrefix(ExportPrefix("Mai2017.xml").prefix + "pc.dbf"), "mai201");
}

TEST(ActionRows, IdentifierSwitchedInTheFieldIsDeletionAndCreation) {
  struct Case {
    const char* kennung;
    const char* original;
    int status;
    const char* changed;
    std::vector<std::pair<std::string, std::string>> rows;
  };
  // A changed object whose identifier differs from the original gives two rows, B-1 deleted and
  // B-2 created. A deletion names only the original, or the current identifier if the original is
  // empty. Without a mark the action is I, an unknown mark gives its first letter, and a read-only
  // row gives nothing.
  const Case cases[] = {
      {"B-2", "B-1", 1, "UPDATE", {{"B-1", "D"}, {"B-2", "N"}}},
      {"B-2", "B-1", 3, "DELETE", {{"B-1", "D"}}},
      {"B-2", "B-1", 1, "", {{"B-2", "I"}}},
      {"B-2", "B-1", 2, "NEW", {{"B-2", "N"}}},
      {"B-2", "B-2", 1, "UPDATE", {{"B-2", "U"}}},
      {"B-2", "", 1, "DELETE", {{"B-2", "D"}}},
      {"B-2", "B-2", 1, "XYZ", {{"B-2", "X"}}},
      {"B-2", "B-1", 0, "UPDATE", {}},
  };
  for (const Case& c : cases) {
    TObjectMetadata m;
    m.Kennung = c.kennung;
    m.Originalkennung = c.original;
    m.Schreibend = c.status;
    m.Changed = c.changed;
    EXPECT_EQ(ActionRows(m), c.rows) << c.kennung << "/" << c.original << " " << c.changed;
  }
}

TEST(IsHigherState, EveryPair) {
  // Rows: existing status 0..3 and 7; columns: incoming status 0..3.
  const int existing[] = {0, 1, 2, 3, 7};
  const bool replaced[][4] = {
      {false, true, false, false},  // 0 lesend: only by schreibend
      {false, false, false, false}, // 1 schreibend: never
      {true, true, false, false},   // 2 neu: by lesend or schreibend
      {true, true, true, false},    // 3 gelöscht: by anything but gelöscht
      {true, true, true, false},    // unknown: as gelöscht
  };
  // The function takes the incoming state first, while the table is indexed by the existing one.
  // An incoming 1 on an existing 2, for example, is row 2, column 1: replaced.
  for (int e = 0; e < 5; ++e)
    for (int incoming = 0; incoming < 4; ++incoming)
      EXPECT_EQ(IsHigherState(incoming, existing[e]), replaced[e][incoming])
          << "incoming " << incoming << ", existing " << existing[e];
}

TEST(RepairCodePage, DosLettersReadAsWindowsTextBecomeUmlauts) {
  struct Case {
    const char* dosBytes;
    const char* text;
  };
  const Case cases[] = {
      {"M\x81nchen", "München"},
      {"\x84\x8E\x94\x99\x81\x9A\xE1", "äÄöÖüÜß"},
      {"Stra\xE1" "e", "Straße"},
      {"plain", "plain"},
  };
  // Converting DOS bytes with toUtf8 produces the same wrong text as reading such a file as
  // Windows-1252. Text without these letters has to pass unchanged.
  for (const Case& c : cases) EXPECT_EQ(RepairCodePage(cp::toUtf8(c.dosBytes)), c.text) << c.text;
}

TEST(HostPathFault, PathsTheHostCannotTakeAreRefusedNamingTheFolder) {
  EXPECT_EQ(HostPathFault("/daten/Mai201.xml", "/daten/"), "");
  EXPECT_EQ(HostPathFault("/daten/Größe/Mai201.xml", "/daten/Größe/"), "");
  // The folder alone has 252 characters, and Mai201.xml brings the path to 262.
  const std::string longFolder = "/" + std::string(250, 'x') + "/";
  EXPECT_NE(HostPathFault(longFolder + "Mai201.xml", longFolder).find("Der Pfad " + longFolder + " ist zu lang"),
            std::string::npos);
  // Ł and ź do not exist in Windows-1252, whereas the ö and ß of the accepted folder above do.
  EXPECT_NE(HostPathFault("/daten/Łódź/Mai201.xml", "/daten/Łódź/").find("enthält Zeichen"), std::string::npos);
}

TEST(CheckInLog, JudgedByTheLastCountsSeen) {
  // The text contains zero bytes, so its length is taken from the array, less the closing zero.
  // Built from the pointer alone, the string would end at its first byte and repeat the empty
  // case.
  static const char kBinary[] = "\0\xff\x81Sachdatenfehler: 0\0\n\xfe Grafikfehler: 0";
  struct Case {
    const char* name;
    std::string log;
    bool success;
  };
  // A line counts if its first word begins with the name of the count, and its last word must be
  // exactly 0. Both counts have to be seen. A later line replaces an earlier value, but reading
  // ends once both are 0, so the 5 that follows is not noticed.
  const Case cases[] = {
      {"both zero", "Sachdatenfehler: 0\nGrafikfehler: 0\n", true},
      {"graphics errors", "Sachdatenfehler: 0\nGrafikfehler: 2\n", false},
      {"only attribute line", "Sachdatenfehler: 0\n", false},
      {"last number counts", "Sachdatenfehler: 3\nSachdatenfehler: 0\nGrafikfehler: 0\n", true},
      {"success stops reading", "Sachdatenfehler: 0\nGrafikfehler: 0\nGrafikfehler: 5\n", true},
      {"CR LF endings", "Sachdatenfehler: 0\r\nGrafikfehler: 0\r\n", true},
      {"no final line end", "Grafikfehler: 0\nSachdatenfehler: 0", true},
      {"word prefix", "Sachdatenfehlerzahl 1 0\nGrafikfehler-gesamt 0\n", true},
      {"not first token", "Anzahl Sachdatenfehler: 0\nGrafikfehler: 0\n", false},
      {"not exactly 0", "Sachdatenfehler: 00\nGrafikfehler: 0\n", false},
      {"empty", "", false},
      {"binary", std::string(kBinary, sizeof kBinary - 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckInLogSuccessful(c.log), c.success) << c.name;
}

TEST(CheckInArguments, SwitchesInOrderEachValueOneArgument) {
  const TCheckInParams p{"db srv", "anna \"a\"", "p$(rm -rf x);w", "", "/exp/mit Leer", "ta0816"};
  const std::vector<std::string> real{"-s", "db srv",  "-u", "anna \"a\"",      "-p", "p$(rm -rf x);w",
                                      "-D", "",        "-d", "/exp/mit Leer", "-n", "ta0816"};
  // Values are passed on without quoting, each as one argument, whatever spaces or quotes they
  // contain. The empty value after -D keeps its place; otherwise -d would be taken as that value.
  EXPECT_EQ(CheckInArguments(p, false), real);
  // A trial run differs only by -l in front.
  std::vector<std::string> trial{"-l"};
  trial.insert(trial.end(), real.begin(), real.end());
  EXPECT_EQ(CheckInArguments(p, true), trial);
}

}  // namespace
}  // namespace kx::editledger
