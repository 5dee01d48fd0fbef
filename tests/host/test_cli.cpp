// kxhost on the command line: call, the options every subcommand shares
// (help, unknown options, exit statuses) and output that cannot be written.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using Outcome = kx::testing::CommandOutcome;
Outcome run(const std::string& command) { return kx::testing::runCommand(command); }
const std::string kxhost = std::string(KX_BIN_DIR) + "/kxhost";

int exitStatus(const Outcome& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1; }

// The subcommands kxhost --help lists ("  kxhost NAME ...").
std::vector<std::string> subcommands() {
  std::vector<std::string> names;
  std::istringstream help(run(kxhost + " --help").out);
  for (std::string line; std::getline(help, line);)
    if (line.rfind("  kxhost ", 0) == 0) names.push_back(line.substr(9, line.find(' ', 9) - 9));
  return names;
}
}  // namespace

using KxhostCall = kx::testing::HostFixture;

TEST_F(KxhostCall, PrintsMessagesAndTheResult) {
  session().closeProject();
  Outcome r = run(kxhost + " call --project " + dir() + "/Projekt HostTestPlugin.dll ShowActive");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Information: Aktiv: keins\n7\n");
  r = run(kxhost + " call HostTestPlugin.dll ReturnSum 1 -5");  // -5 is an argument, no option
  EXPECT_EQ(r.out, "-4\n");
  r = run(kxhost + " call HostTestPlugin.dll ReturnSum 0x10 010");  // hexadecimal, and decimal despite the 0
  EXPECT_EQ(r.out, "26\n");
  r = run(kxhost + " call HostTestPlugin.dll ReturnSum 1.5");
  EXPECT_EQ(exitStatus(r), 2);
  EXPECT_NE(r.out.find("'1.5' ist keine ganze Zahl"), std::string::npos) << r.out;
  r = run(kxhost + " call HostTestPlugin.dll GibtEsNicht");
  EXPECT_EQ(exitStatus(r), 3);
  EXPECT_NE(r.out.find("GibtEsNicht"), std::string::npos);
  r = run(kxhost + " call Fehlt.dll X");
  EXPECT_EQ(exitStatus(r), 3);
}

TEST(KxhostOptions, EverySubcommandHasHelp) {
  const std::vector<std::string> names = subcommands();
  for (const char* expected : {"call", "dbf", "demo", "map", "new-project", "run", "shell"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const auto& name : names) {
    for (const char* help : {" --help", " -h"}) {
      const Outcome r = run("(" + kxhost + " " + name + help + " 2>/dev/null)");
      EXPECT_EQ(exitStatus(r), 0) << name << help;
      EXPECT_EQ(r.out.rfind("Aufruf: kxhost " + name, 0), 0u) << r.out;
      EXPECT_NE(r.out.find("Exit-Status"), std::string::npos) << r.out;
    }
    const Outcome wrong = run("(" + kxhost + " " + name + " --gibt-es-nicht 2>&1 >/dev/null)");
    EXPECT_EQ(exitStatus(wrong), 2) << name;
    EXPECT_NE(wrong.out.find("unbekannte Option --gibt-es-nicht"), std::string::npos) << wrong.out;
    EXPECT_NE(wrong.out.find("Aufruf: kxhost " + name), std::string::npos) << wrong.out;
  }
}

TEST(KxhostOptions, TopLevelCallsAndExitStatuses) {
  struct Case {
    const char* args;
    int status;
    const char* out;  // part of standard output (stdout only)
    const char* err;  // part of standard error
  };
  const Case cases[] = {
      {"--help", 0, "Exit-Status", ""},
      {"-h", 0, "Aufruf: kxhost BEFEHL", ""},
      {"--version", 0, "kxhost ", ""},
      {"", 2, "", "Aufruf: kxhost BEFEHL"},
      {"--gibt-es-nicht", 2, "", "unbekannte Option '--gibt-es-nicht'"},
      {"zaubern", 2, "", "unbekannter Befehl 'zaubern'"},
      {"run -x a.scn", 2, "", "unbekannte Option -x"},
      {"run", 2, "", "kein Szenario genannt"},
      {"run -v -q a.scn", 2, "", "nicht beide"},
      {"call --project", 2, "", "Option ohne Wert: --project"},
      {"dbf info", 2, "", "Aufruf: kxhost dbf"},
      {"dbf zeige x.dbf", 2, "", "unbekannte Aktion 'zeige'"},
      {"dbf info --deleted x.dbf", 2, "", "--deleted gilt nur für dump"},
      {"dbf info /gibt/es/nicht.dbf", 1, "", "kxhost dbf:"},
      {"map nur-eins", 2, "", "Aufruf: kxhost map"},
      {"shell a b", 2, "", "Aufruf: kxhost shell"},
  };
  for (const auto& c : cases) {
    const Outcome out = run("(" + kxhost + " " + c.args + " 2>/dev/null)");
    const Outcome err = run("(" + kxhost + " " + c.args + " 2>&1 >/dev/null)");
    EXPECT_EQ(exitStatus(out), c.status) << c.args;
    EXPECT_NE(out.out.find(c.out), std::string::npos) << c.args << "\n" << out.out;
    EXPECT_NE(err.out.find(c.err), std::string::npos) << c.args << "\n" << err.out;
  }
}

// Help or a wrong call never does the work: no project named "--help".
TEST(KxhostOptions, HelpAndWrongCallsCreateNothing) {
  const kx::test::TempDir tmp("kxclihelp");
  for (const char* args : {"new-project --help", "new-project -h --sample", "new-project --sampel p"}) {
    run("cd " + tmp.path() + " && " + kxhost + " " + args);
    EXPECT_TRUE(fs::is_empty(tmp.path())) << args;
  }
  // Options may follow the directory, as the README writes it.
  EXPECT_EQ(exitStatus(run(kxhost + " new-project " + tmp.path() + "/p --sample")), 0);
  EXPECT_TRUE(fs::exists(tmp.path() + "/p/Projekt.mdb"));
}

// Quiet runs print nothing for passing scenarios; a failure still goes to
// standard error with a non-zero status.
TEST(KxhostOptions, RunQuietAndItsFailures) {
  const kx::test::TempDir tmp("kxcliquiet");
  std::FILE* f = std::fopen((tmp.path() + "/gut.scn").c_str(), "w");
  std::fputs("let X 1\nexpect no messages\n", f);
  std::fclose(f);
  f = std::fopen((tmp.path() + "/schlecht.scn").c_str(), "w");
  std::fputs("expect result 1\n", f);
  std::fclose(f);
  Outcome r = run(kxhost + " run -q " + tmp.path() + "/gut.scn");
  EXPECT_EQ(exitStatus(r), 0) << r.out;
  EXPECT_EQ(r.out, "");
  r = run("(" + kxhost + " run --quiet " + tmp.path() + "/gut.scn " + tmp.path() + "/schlecht.scn 2>/dev/null)");
  EXPECT_EQ(exitStatus(r), 1);
  EXPECT_EQ(r.out, "");
}

// A write that fails (a full disk) is an error, not a silent success, for
// every command that prints (kxhost dbf has its own cases).
TEST(KxhostOptions, OutputThatCannotBeWrittenFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const char* args : {"--help", "--version", "run --help", "new-project -h"}) {
    const Outcome r = run("(" + kxhost + " " + args + " >/dev/full)");
    EXPECT_EQ(exitStatus(r), 1) << args;
    EXPECT_NE(r.out.find("Die Ausgabe lässt sich nicht schreiben"), std::string::npos) << args << "\n" << r.out;
  }
}
