// The scenario language: line syntax, failure reports of kxhost run, the
// shell at a terminal, and the project settings the host reads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/platform/date.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"
#include "foundation/storage/dbase/table.h"
#include "host/api/exchange.h"
#include "host/scenario/script.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using kx::scenario::Word;

std::vector<std::string> texts(const std::vector<Word>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.text);
  return out;
}

// Feeds the text to one parser line by line, as a file would be read, and collects the commands it
// hands back. Text that ends in a newline gives one more, empty line: for "a\n" the second round
// starts at 2, which still equals the size, and feeds "".
std::vector<kx::scenario::Command> parse(const std::string& text) {
  kx::scenario::Parser parser("t.scn");
  std::vector<kx::scenario::Command> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (auto c = parser.feed(text.substr(start, end - start))) out.push_back(*c);
    start = end + 1;
  }
  // Only the end of the text shows that a block was never closed, so without this call the
  // unclosed blocks in BlocksAndContinuedLines would go unnoticed.
  parser.finish();
  return out;
}

using Outcome = kx::testing::CommandOutcome;
// The string is a shell command line: callers put redirections, parentheses and a variable
// assignment in it. Paths are joined in without quotes, so they must not contain blanks.
Outcome run(const std::string& command) { return kx::testing::runCommand(command); }

void write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

const std::string kxhost = std::string(KX_BIN_DIR) + "/kxhost";

// The outcome of a scenario run: it held (says empty), or it failed saying that.
void expectOutcome(const Outcome& r, const std::string& scenario, const std::string& says) {
  if (says.empty()) {
    EXPECT_EQ(r.status, 0) << scenario << "\n" << r.out;
  } else {
    // Both checks are needed: the status alone would accept a scenario that fails for another
    // reason, and the text alone one that prints it and still succeeds.
    EXPECT_NE(r.status, 0) << scenario;
    EXPECT_NE(r.out.find(says), std::string::npos) << scenario << "\n" << r.out;
  }
}

// A dBase table with the rows ND-001 and ND-002 (made anew).
void twoRows(const std::string& path) {
  using kx::dbase::Field;
  auto t = kx::dbase::Table::create(path, {Field::character("KENNUNG", 20)},
                                    {kx::dbase::Version::DBase3, kx::cp::CodePage::Windows1252, true});
  t.append({std::string("ND-001")});
  t.append({std::string("ND-002")});
}

// kxhost shell on the project dir/p, with the lines a person types.
Outcome shell(const std::string& dir, const std::string& typed) {
  // The typed lines come from a file on standard input, so the end of the file ends the input
  // where quit is left out. The project dir/p must have been made before, and a second call
  // overwrites dir/input.
  write(dir + "/input", typed);
  return run(kxhost + " shell " + dir + "/p < " + dir + "/input");
}

}  // namespace

TEST(ScenarioSyntax, WordsQuotesAndComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Some rules the pairs fix: # starts a comment only at the start of a word, so a#b stays whole;
  // a semicolon outside quotes is a word of its own; and "" gives an empty word instead of none.
  // In "C:\temp\x" the \t turns into a tab, while \x is no known escape and keeps its backslash.
  const Case cases[] = {
      {"value set LINFOS Name \"Hohe Ward\"", {"value", "set", "LINFOS", "Name", "Hohe Ward"}},
      {"  say   Grüße aus Münster  # Kommentar", {"say", "Grüße", "aus", "Münster"}},
      {"# nur ein Kommentar", {}},
      {"echo a#b \"x # y\"", {"echo", "a#b", "x # y"}},
      {"echo \"sagt \\\"ja\\\"\" \"C:\\\\Pfad\"", {"echo", "sagt \"ja\"", "C:\\Pfad"}},
      {"expect value K T A \"\"", {"expect", "value", "K", "T", "A", ""}},
      {"click a; set b c", {"click", "a", ";", "set", "b", "c"}},
      // Control characters inside quotes; outside them a backslash is a character.
      {"expect message \"Zeile 1\\r\\nZeile 2\\tTab\"", {"expect", "message", "Zeile 1\r\nZeile 2\tTab"}},
      {"echo \"C:\\temp\\x\" a\\n", {"echo", "C:\temp\\x", "a\\n"}},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(kx::scenario::splitWords(c.line)), c.words) << c.line;
  EXPECT_THROW(kx::scenario::splitWords("say \"offen"), kx::scenario::SyntaxError);
}

TEST(ScenarioSyntax, BlocksAndContinuedLines) {
  auto commands = parse(
      "answer form TFormX { set EditName \"a; b\"; click btnOK }\n"
      "answer form TFormY\n"
      "  set EditName x\n"
      "\n"
      "  click btnOK\n"
      "end\n"
      "expect sql \"SELECT 1\" \\\n"
      "  1\n"
      "form TFormZ {\n"
      "  cancel\n"
      "}\n");
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(texts(commands[0].words), (std::vector<std::string>{"answer", "form", "TFormX"}));
  // Steps are parted by semicolons, yet the one inside the quotes stays in the text, so there are
  // two steps, not three.
  ASSERT_EQ(commands[0].steps.size(), 2u);
  EXPECT_EQ(texts(commands[0].steps[0]), (std::vector<std::string>{"set", "EditName", "a; b"}));
  EXPECT_EQ(commands[1].line, 2);
  EXPECT_EQ(commands[1].steps.size(), 2u);
  EXPECT_EQ(texts(commands[2].words), (std::vector<std::string>{"expect", "sql", "SELECT 1", "1"}));
  EXPECT_EQ(commands[2].line, 7);
  EXPECT_EQ(commands[3].steps.size(), 1u);
  EXPECT_THROW(parse("answer form TFormX\n  click btnOK\n"), kx::scenario::SyntaxError);
  EXPECT_THROW(parse("answer form TFormX { click btnOK\n"), kx::scenario::SyntaxError);
}

// Each scenario fails at a known line; the report names it and what was seen.
TEST(ScenarioRun, ReportsTheFirstFailedLine) {
  const kx::test::TempDir tmp("kxscn");
  const std::string& dir = tmp.path();
  struct Case {
    const char* body;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"project new $TMP/p --sample\nexpect value NSG-MS-001 LINFOS Name Davert\n"
       "expect value NSG-MS-001 LINFOS Name Hohe\nexpect result 1\n",
       3, "\"Hohe\" erwartet -- gesehen \"Davert\""},
      {"project new $TMP/p --sample\n\nfliege hoch\n", 3, "unbekannter Befehl 'fliege'"},
      {"project new $TMP/p --sample\nactivate GLB-001\n"
       "answer form TFormDemoName { expect EditName Falsch; cancel }\ncall HostDemo.dll AskName\n",
       4, "EditName: \"Falsch\" erwartet -- gesehen \"\""},
      {"project new $TMP/p --sample\ncall HostDemo.dll ShowActive\nexpect no messages\n", 3,
       "Information: Kein Objekt aktiv."},
      {"project new $TMP/p --sample\nanswer message Ja\n", 0, "nicht gebraucht"},
      {"project new $TMP/p --sample\nexpect sql \"SELECT kennung FROM OBJ_MASTER WHERE kennung LIKE 'ND%' ORDER BY 1\" ND-001\n",
       2, "gesehen \"ND-001\", \"ND-002\""},
      {"say \"offen\n", 1, "Anführungszeichen"},
      {"project new $TMP/p --sample\nexpect value ${id:GIBTS-NICHT} LINFOS Name x\n", 2, "kein Objekt mit der Kennung GIBTS-NICHT"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = dir + "/f" + std::to_string(++n) + ".scn";
    write(file, c.body);
    const Outcome r = run(kxhost + " run " + file);
    EXPECT_NE(r.status, 0) << c.body;
    const std::string where = c.line > 0 ? file + ":" + std::to_string(c.line) + ": " : file + ": ";
    EXPECT_NE(r.out.find(where), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  // Several files: each runs, the status says whether all held.
  write(dir + "/good.scn", "project new $TMP/p --sample\nexpect object ND-001\n");
  // good.scn holds and f1.scn, the first case from above, fails, so one of two passes and the
  // status as a whole is a failure. The good file alone then shows that the failing status came
  // from f1.scn.
  Outcome r = run(kxhost + " run " + dir + "/good.scn " + dir + "/f1.scn");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("1 von 2 Szenarien bestanden"), std::string::npos) << r.out;
  r = run(kxhost + " run " + dir + "/good.scn");
  EXPECT_EQ(r.status, 0) << r.out;
}

// A person at the terminal: selects an object, calls Dispatch, which calls
// the name dialog of HostDemo; the form and the message are answered by typing.
TEST(ScenarioShell, APersonAnswersTheDialogOfADispatchedCall) {
  const kx::test::TempDir tmp("kxshell");
  const std::string& dir = tmp.path();
  ASSERT_EQ(run(kxhost + " new-project " + dir + "/p --sample").status, 0);
  // These two entries tell Dispatch1 which function to call, so the typed line "call Dispatch.dll
  // Dispatch1" ends up in AskName of HostDemo.dll.
  kx::platform::IniFile applicat(dir + "/p/Verfahren/applicat.ini");
  applicat.writeString("Dispatch1_1", "Function", "AskName");
  applicat.writeString("Dispatch1_1", "Library", "HostDemo.dll");
  fs::copy_file(std::string(KX_BIN_DIR) + "/HostDemo.so", dir + "/p/Verfahren/HostDemo.so");
  // In a form, set takes the rest of the line, so the three words need no quotes here. show sql
  // and expect value afterwards read LINFOS, to show that btnOK stored the name and did not just
  // print it.
  const Outcome r = shell(dir,
        "select NSG-MS-002\n"
        "activate NSG-MS-002\n"
        "call Dispatch.dll Dispatch1\n"
        "set EditName Hohe Ward Ost\n"
        "click btnOK\n"
        "\n"
        "show sql \"SELECT Name FROM LINFOS WHERE KENNUNG = 'NSG-MS-002'\"\n"
        "expect value NSG-MS-002 LINFOS Name falsch\n"
        "quit\n");
  // The status stays 0 although the expectation of "falsch" fails: kxhost run would turn that
  // failure into its status, the shell just prints it.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("=== Name von NSG-MS-002 (TFormDemoName) ==="), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("EditName [edit] = \"Hohe Ward\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Name von NSG-MS-002 gespeichert: Hohe Ward Ost"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("= Ergebnis -1"), std::string::npos) << r.out;
  // The two leading blanks and the line end tell this row of show sql from the message, where the
  // name follows a colon and one blank.
  EXPECT_NE(r.out.find("  Hohe Ward Ost\n"), std::string::npos) << r.out;
  // A failed expectation is told, and the shell goes on.
  EXPECT_NE(r.out.find("Fehler: LINFOS.Name = \"falsch\" erwartet -- gesehen \"Hohe Ward Ost\""), std::string::npos)
      << r.out;
}

// The shell read from a script, no terminal: a quoted form step sets the text
// without its quotes, Ctrl-D in a form cancels that form only, a box with one
// button takes no line, and the commands after them still run.
TEST(ScenarioShell, ScriptedInputWithQuotesAndCtrlD) {
  const kx::test::TempDir tmp("kxshellctrld");
  const std::string& dir = tmp.path();
  ASSERT_EQ(run(kxhost + " new-project " + dir + "/p --sample").status, 0);
  // \x04 is a line with the Ctrl-D character in it, not the end of the file, so the lines after it
  // are still there to be read. No line is given for the message box: the one after the first
  // click btnOK is already the next command. The second expect value checks that the cancelled
  // "verworfen" did not reach the table.
  const Outcome r = shell(dir,
        "activate NSG-MS-002\n"
        "call HostDemo.dll AskName\n"
        "set EditName \"Großer Teich\"\n"
        "click btnOK\n"
        "expect value NSG-MS-002 LINFOS Name \"Großer Teich\"\n"
        "call HostDemo.dll AskName\n"
        "set EditName verworfen\n"
        "\x04\n"
        "expect value NSG-MS-002 LINFOS Name \"Großer Teich\"\n"
        "say weiter\n"
        "quit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("[Information]\nName von NSG-MS-002 gespeichert: Großer Teich\n  -> OK"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  -> Abbrechen"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Fehler"), std::string::npos) << r.out;  // both checks held
  EXPECT_NE(r.out.find("weiter\n"), std::string::npos) << r.out;
}

// An empty project says so rather than printing nothing.
TEST(ScenarioShell, NoObjectsIsSaid) {
  const kx::test::TempDir tmp("kxshellleer");
  const std::string& dir = tmp.path();
  ASSERT_EQ(run(kxhost + " new-project " + dir + "/p").status, 0);
  // There is no quit, so the shell ends with its input and still returns 0. show symbols is
  // covered by the status alone.
  const Outcome r = shell(dir, "show objects\nshow symbols\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("  (keine Objekte im Projekt)\n"), std::string::npos) << r.out;
}

// A file that is no scenario never passes: kxhost run fails and names it on
// standard error; standard output only lists the files that passed.
TEST(ScenarioRun, WhatIsNoReadableFileFails) {
  const std::string dir = kx::testing::makeTempDir("kxscnfile");
  write(dir + "/leer.scn", "");
  const std::pair<std::string, const char*> cases[] = {{dir, " ist keine Datei"}, {dir + "/fehlt.scn", " gibt es nicht"}};
  for (const auto& [path, says] : cases) {
    // The order of the redirections matters: standard error first goes where the output is
    // captured, then standard output is thrown away. The other way round both would be lost. The
    // parentheses keep a redirection put behind the command from changing this.
    const Outcome errors = run("(" + kxhost + " run " + path + " 2>&1 >/dev/null)");
    EXPECT_NE(errors.status, 0) << path;
    EXPECT_NE(errors.out.find(path + ": Szenario " + path + says), std::string::npos) << errors.out;
    EXPECT_NE(errors.out.find("FEHLER  " + path + "\n"), std::string::npos) << errors.out;
    const Outcome output = run("(" + kxhost + " run " + path + " 2>/dev/null)");
    EXPECT_EQ(output.out, "");
  }
  EXPECT_EQ(run(kxhost + " run " + dir + "/leer.scn").status, 0);
  // A failed expectation goes to standard error as well.
  write(dir + "/falsch.scn", "expect result 1\n");
  const Outcome errors = run("(" + kxhost + " run " + dir + "/falsch.scn 2>&1 >/dev/null)");
  EXPECT_NE(errors.out.find("falsch.scn:1: Ergebnis 1 erwartet -- gesehen noch kein Ergebnis"), std::string::npos)
      << errors.out;
  fs::remove_all(dir);
}

// In the shell: help lists the commands of every family; checks on the
// database only read, sql exec writes; an object whose geometry cannot be
// read is named while the others are listed.
TEST(ScenarioShell, ChecksOnlyReadAndABrokenObjectIsNamed) {
  const std::string dir = kx::testing::makeTempDir("kxshell");
  ASSERT_EQ(run(kxhost + " new-project " + dir + "/p --sample").status, 0);
  // The two statements that would write come first, so that the count of 2 after them shows
  // whether they changed something. sql exec then damages the GML of ND-001 directly in the table,
  // for the two show commands to meet.
  const Outcome r = shell(dir,
        "help\n"
        "expect sql \"DELETE FROM OBJ_MASTER\"\n"
        "show sql \"UPDATE OBJ_MASTER SET kennung = 'X'\"\n"
        "expect sql \"SELECT count(*) FROM OBJ_MASTER WHERE kennung LIKE 'ND-%'\" 2\n"
        "sql exec \"UPDATE OBJ_MASTER SET GML = 'kaputt' WHERE kennung = 'ND-001'\"\n"
        "show objects\n"
        "show object ND-001\n"
        "quit\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* usage : {"project new", "dbf create", "object create", "value set", "call BIBLIOTHEK",
                            "answer message", "expect sql", "show objects", "sql exec", "dblclick NAME"})
    EXPECT_NE(r.out.find(usage), std::string::npos) << usage;
  EXPECT_NE(r.out.find("Fehler: expect sql: Die Anweisung würde die Datenbank ändern"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Fehler: show sql: Die Anweisung würde die Datenbank ändern"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Zeilen \"2\" erwartet"), std::string::npos) << r.out;  // nothing was deleted
  EXPECT_NE(r.out.find("= Ergebnis 1"), std::string::npos) << r.out;
  size_t broken = 0;
  for (size_t at = r.out.find("ND-001 (KARTIXID "); at != std::string::npos; at = r.out.find("ND-001 (KARTIXID ", at + 1))
    ++broken;
  EXPECT_EQ(broken, 2u) << r.out;  // in show objects and in show object
  EXPECT_NE(r.out.find("nicht lesbar"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  ND-002: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Fehler: show: 1 Objekt(e) nicht lesbar"), std::string::npos) << r.out;  // still a failure
  fs::remove_all(dir);
}

class ProjectSettings : public kx::testing::HostFixture {};

TEST_F(ProjectSettings, VerfahrenDirectoryFromTheProjectFile) {
  const std::string p = dir() + "/Projekt";
  kx::platform::IniFile kxp(p + "/KXProjekt.kxp");
  struct Case {
    const char* value;
    std::string dir;
  };
  const Case cases[] = {{"Verfahren", p + "/Verfahren"},
                        {"..\\Gemeinsam\\Verfahren\\", p + "/../Gemeinsam/Verfahren"},
                        {"/srv/kartix/Verfahren", "/srv/kartix/Verfahren"},
                        {"", p + "/Verfahren"}};
  for (const auto& c : cases) {
    kxp.writeString("Projekt", "Verfahren", c.value);
    EXPECT_EQ(kx::host::Session::verfahrenDirOf(p), c.dir) << c.value;
  }
  kxp.deleteKey("Projekt", "Verfahren");
  EXPECT_EQ(kx::host::Session::verfahrenDirOf(p), p + "/Verfahren");
}

TEST_F(ProjectSettings, KartixVersionFromApplicatIni) {
  kx::platform::IniFile applicat(session().verfahrenDir() + "/applicat.ini");
  EXPECT_EQ(kx::host::kartixVersion(session()), 51);  // the sample's
  // Without the key the version falls back to 50, and so it does for text that is no number. The
  // session stays open throughout, so the value has to be read at the call.
  applicat.deleteKey("Config", "KartixVersion");
  EXPECT_EQ(kx::host::kartixVersion(session()), 50);
  applicat.writeString("Config", "KartixVersion", "keine Zahl");
  EXPECT_EQ(kx::host::kartixVersion(session()), 50);
}

TEST_F(ProjectSettings, BindingsOfEachPlugInFromTheirOwnFiles) {
  const std::string v = session().verfahrenDir();
  // The file numbered 90 is written before the one numbered 10, so the order expected below can
  // come from the names, not from the time of writing.
  write(v + "/KXEvents.d/90-spaet.cfg", "AfterPaste = Spaet.dll Paste\n");
  write(v + "/KXEvents.d/10-frueh.cfg", "AfterPaste = Frueh.dll Paste\n");
  write(v + "/KXEvents.d/liesmich.txt", "kein = Binding\n");
  // The bindings are read when a project is opened, so the new files need this second open to show
  // up.
  session().openProject(dir() + "/Projekt");
  std::vector<std::string> libraries;
  for (const auto* b : session().bindings().of("AfterPaste")) libraries.push_back(b->library);
  // The sample's own bindings (60-fieldkit.cfg) stand between the two in name order.
  EXPECT_EQ(libraries, (std::vector<std::string>{"Frueh.dll", "ShapeRefresh.dll", "Spaet.dll"}));
  EXPECT_EQ(session().bindings().of("Command", "Dispatch").size(), 1u);  // the sample's
  write(v + "/KXEvents.d/20-kaputt.cfg", "\nAfterPaste Frueh.dll\n");
  try {
    session().openProject(dir() + "/Projekt");
    ADD_FAILURE() << "a bad binding line is not reported";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("20-kaputt.cfg, Zeile 2"), std::string::npos) << e.what();
  }
}

// dBase expectations read the table through the dBase module.
TEST(ScenarioRun, DbaseExpectations) {
  const kx::test::TempDir tmp("kxscndbf");
  const std::string& dir = tmp.path();
  using kx::dbase::Field;
  auto t = kx::dbase::Table::create(dir + "/TA_LIST.dbf", {Field::character("KENNUNG", 20), Field::integer("SCHREIBEND"),
                                                           Field::numeric("FLAECHE", 12, 2), Field::logical("NEU")});
  t.append({std::string("BT-4011-0001"), int64_t{1}, 12.5, true});
  t.append({std::string("BT-Gelöscht"), int64_t{3}, 0.0, false});
  t.append({std::string("ND-001"), int64_t{0}, 0.25, false});
  // The index counts from 0: this marks BT-Gelöscht, the second record. Its bytes stay in the
  // file, and the expectations must pass over it.
  t.markDeleted(1);
  struct Case {
    const char* line;
    const char* says;  // empty: holds
  };
  // Rows count from 1 and leave the deleted one out, so there are 2 rows and row 2 is ND-001, the
  // third record. Field names match in either case. 12.5 in a field with two decimals reads as
  // 12.50, and true as T. A missing file fails even for rows 0, so it cannot pass for an empty
  // table.
  const Case cases[] = {
      {"expect dbf $HERE/TA_LIST.dbf rows 2", ""},
      {"expect dbf $HERE/TA_LIST.dbf row 2 KENNUNG=ND-001 SCHREIBEND=0 FLAECHE=0.25 NEU=F", ""},
      {"expect dbf $HERE/TA_LIST.dbf row 1 FLAECHE=12.50 NEU=T", ""},
      {"expect dbf $HERE/TA_LIST.dbf has kennung=ND-001 schreibend=0", ""},
      {"expect dbf $HERE/TA_LIST.dbf rows 3", "3 Zeilen in"},
      {"expect dbf $HERE/TA_LIST.dbf row 2 SCHREIBEND=3", "SCHREIBEND=\"3\" erwartet -- gesehen \"0\""},
      {"expect dbf $HERE/TA_LIST.dbf has KENNUNG=BT-Gelöscht", "gesehen 2 Zeilen"},
      {"expect dbf $HERE/TA_LIST.dbf row 1 STATUS=1", "hat kein Feld STATUS"},
      {"expect dbf $HERE/FEHLT.dbf rows 0", "keine solche Datei"},
  };
  for (const auto& c : cases) {
    write(dir + "/t.scn", std::string(c.line) + "\n");
    expectOutcome(run(kxhost + " run " + dir + "/t.scn"), c.line, c.says);
  }
}

// The checks and helpers of the scenario language for acceptance scenarios:
// the kind of a message exactly, a value of the settings store, a file that
// must not be there, a deleted dBase row, today's date, an entry a form must
// not offer.
TEST(ScenarioLanguage, ChecksOfKindSettingsFilesRowsDatesAndEntries) {
  const kx::test::TempDir tmp("kxscnlang");
  const std::string& dir = tmp.path();
  // The value is stored under path, section and key apart. A scenario writes path and section as
  // one, joined by a backslash, which is why the string key below holds both; the section alone is
  // refused.
  kx::platform::SettingsStore(dir + "/Benutzer")
      .writeString("Software\\nordvik\\kartix\\5.1\\VELANO", "VL2Transaktionen", "SelectStatus", "2");
  twoRows(dir + "/T.dbf");
  char today[16];
  const auto d = kx::platform::today();
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", d.year, d.month, d.day);
  const std::string key = "Software\\nordvik\\kartix\\5.1\\VELANO\\VL2Transaktionen";
  const std::string sample = "project new $TMP/p --sample\nplugin install HostDemo.dll\n";
  struct Case {
    std::string body;
    std::string says;  // empty: holds
  };
  // dbf delete counts records from 1, and two are there, so 3 is out of range. After deleting
  // record 1 one row is left, and row 1 means ND-002. The message kind has to match exactly: the
  // same text fails as Warning where it holds as Information. lacks succeeds for Hohe because
  // NSG-MS-001 is named Davert, and fails for Davert.
  const Case cases[] = {
      {"expect setting " + key + " SelectStatus 2\n", ""},
      {"expect setting " + key + " SelectStatus 3\n", "SelectStatus = \"3\" erwartet -- gesehen \"2\""},
      {"expect setting " + key + " GibtsNicht 1\n", "keine solche Einstellung"},
      {"expect setting VL2Transaktionen SelectStatus 2\n", "als Pfad\\Abschnitt erwartet"},
      {"expect no file $HERE/fehlt.txt\n", ""},
      {"expect no file $HERE/T.dbf\n", "keine Datei " + dir + "/T.dbf erwartet -- gesehen die Datei ist da"},
      {"dbf delete $HERE/T.dbf 1\nexpect dbf $HERE/T.dbf rows 1\nexpect dbf $HERE/T.dbf row 1 KENNUNG=ND-002\n", ""},
      {"dbf delete $HERE/T.dbf 3\n", "hat keinen Satz 3 (1 bis 2)"},
      {"file write $HERE/d.txt \"$TODAY $YEAR\"\nexpect file $HERE/d.txt contains \"" + std::string(today) + " " +
           std::to_string(d.year) + "\"\n",
       ""},
      {sample + "call HostDemo.dll ShowActive\nexpect message Information \"Kein Objekt aktiv.\"\n", ""},
      {sample + "call HostDemo.dll ShowActive\nexpect message Information contains aktiv\n", ""},
      {sample + "call HostDemo.dll ShowActive\nexpect message Warning \"Kein Objekt aktiv.\"\n",
       "Meldung Warning \"Kein Objekt aktiv.\" erwartet -- gesehen \"Information: Kein Objekt aktiv.\""},
      {sample + "activate NSG-MS-001\nanswer form TFormDemoName { expect EditName lacks Hohe; cancel }\n"
                "call HostDemo.dll AskName\n",
       ""},
      {sample + "activate NSG-MS-001\nanswer form TFormDemoName { expect EditName lacks Davert; cancel }\n"
                "call HostDemo.dll AskName\n",
       "EditName: ohne \"Davert\" erwartet"},
  };
  for (const auto& c : cases) {
    write(dir + "/t.scn", c.body);
    // The first dbf delete case marks a record in the shared table, so the table is made anew
    // before a body that starts with dbf delete. rfind with position 0 finds the prefix only at
    // the very start.
    if (c.body.rfind("dbf delete", 0) == 0) twoRows(dir + "/T.dbf");  // as it was before
    expectOutcome(run("KX_SETTINGS_ROOT=" + dir + "/Benutzer " + kxhost + " run " + dir + "/t.scn"), c.body, c.says);
  }
}

// The capacity the host names for an attribute hook's buffer: a plug-in
// copying the value gets no more than it, as with an earlier host version.
TEST(ScenarioLanguage, HostCapacitiesOfTheBuffersItHandsOut) {
  const kx::test::TempDir tmp("kxscncap");
  const std::string& dir = tmp.path();
  const std::string start = "project new $TMP/p --sample\nbind plugin EditLedger.dll\n";
  write(dir + "/voll.scn", start + "event Attribute Pflanzenliste.Art \"Quercus robur\"\n");
  write(dir + "/klein.scn", start + "host capacity attribute 5\nevent Attribute Pflanzenliste.Art \"Quercus robur\"\n");
  write(dir + "/falsch.scn", "host capacity kennung 300\n");
  Outcome r = run(kxhost + " run -v " + dir + "/voll.scn");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Puffer \"Quercus robur\""), std::string::npos) << r.out;
  r = run(kxhost + " run -v " + dir + "/klein.scn");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Kapazitäten: Kennung 128, Attribut 5"), std::string::npos) << r.out;
  // With room for 5, the 13 characters of Quercus robur cannot fit, so the value with its closing
  // quote must be gone. The next check leaves the quote open; it asks for the first four
  // characters, which fit together with an end mark.
  EXPECT_EQ(r.out.find("Puffer \"Quercus robur\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Puffer \"Quer"), std::string::npos) << r.out;
  r = run(kxhost + " run " + dir + "/falsch.scn");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("Kapazität der Kennung 1 bis 255, nicht 300"), std::string::npos) << r.out;
}
