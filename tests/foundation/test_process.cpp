/*
 * Covers the way from a command line to a started program: splitting and quoting arguments,
 * finding the program's directory, and running it with or without waiting. The process tests start
 * a copied probe that writes its working directory, then each argument with its byte length, to a
 * file the test reads back. KX_PROBE_OUT names that file, so it has to be set before the probe
 * starts.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "foundation/platform/fs.h"
#include "foundation/platform/process.h"
#include "tests/support/temp_dir.h"

using namespace kx::platform;
using kx::test::readBytes;
using kx::test::TempDir;

namespace {

TEST(CommandLine, SplitFollowsTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Before a quote, backslashes count in pairs: each pair gives one, and if one is left over the
  // quote becomes text instead of opening or closing. Quotes may start within an argument and join
  // its parts, and a doubled quote inside quotes stands for one.
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"-d \"C:\\Export Daten\" -n ta0815", {"-d", "C:\\Export Daten", "-n", "ta0815"}},
      {"\"a b\"c d", {"a bc", "d"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"\\\"a\\\"", {"\"a\""}},                       // \"a\"  -> "a"
      {"a\\\\\"b c\"", {"a\\b c"}},                   // a\\"b c" -> a\b c
      {"a\\\\\\\"b", {"a\\\"b"}},                     // a\\\"b -> a\"b
      {"C:\\Pfad\\ x", {"C:\\Pfad\\", "x"}},          // backslashes alone are literal
      {"\"C:\\Pfad\\\\\" x", {"C:\\Pfad\\", "x"}},    // "C:\Pfad\\" x
      {"\"C:\\Pfad\\\" x", {"C:\\Pfad\" x"}},         // "C:\Pfad\" x: the quote is literal
      {"\"a \"\"quoted\"\" word\"", {"a \"quoted\" word"}},
      {"\"unterminated arg", {"unterminated arg"}},
      {"tab\tseparated", {"tab", "separated"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
  struct Case {
    const char* arg;
    const char* quoted;
  };
  // Quotes are added for empty text, blanks, tabs and quotes, not for backslashes alone. A
  // backslash at the end of a quoted argument is doubled, since it would otherwise turn the
  // closing quote into text.
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"with blank", "\"with blank\""},
      {"C:\\Pfad mit Blank\\", "\"C:\\Pfad mit Blank\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "back\\slash"},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"tab\there", "\"tab\there\""},
  };
  std::vector<std::string> all;
  for (const auto& c : cases) {
    EXPECT_EQ(quoteArgument(c.arg), c.quoted) << c.arg;
    EXPECT_EQ(splitCommandLine(quoteArgument(c.arg)), std::vector<std::string>{c.arg}) << c.arg;
    all.push_back(c.arg);
  }
  EXPECT_EQ(splitCommandLine(joinCommandLine(all)), all);
}

TEST(CommandLine, ProgramDirectory) {
  EXPECT_EQ(programDirectory("/opt/velano/CheckIn"), "/opt/velano/");
  EXPECT_EQ(programDirectory("C:\\Programme\\Velano\\CheckIn.exe"), "C:\\Programme\\Velano\\");
  // A drive without a backslash keeps its colon, while a colon followed by a later slash is part
  // of a directory name.
  EXPECT_EQ(programDirectory("C:CheckIn.exe"), "C:");
  EXPECT_EQ(programDirectory("CheckIn"), "");
  EXPECT_EQ(programDirectory("/opt/check:in/CheckIn"), "/opt/check:in/");
}

// Runs the probe program and reads back what it received.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = dir.file("probe.out");
    ::setenv("KX_PROBE_OUT", out.c_str(), 1);
    // The probe is copied into a directory with a blank in its name, so the
    // working directory rule and such paths are both exercised.
    programDir = dir.file("Check In");
    ASSERT_TRUE(createDirectory(programDir));
    program = programDir + "/probe";
    // The copy can only be started because copyFile carries over the permissions.
    ASSERT_TRUE(copyFile(KX_ARGV_PROBE, program, true));
  }
  void TearDown() override { ::unsetenv("KX_PROBE_OUT"); }

  TempDir dir;
  std::string out;
  std::string programDir;
  std::string program;
};

TEST_F(ProcessTest, ExecAndWaitPassesEachArgumentWhole) {
  const std::vector<std::string> args =
      splitCommandLine("-l -s srv -u \"Max Müller\" -p \"pa ss\\\"word\" -d \"/tmp/Export Daten\" -n ta0815");
  ASSERT_TRUE(execAndWait(program, args));
  // Lengths count bytes: Max Müller is ten characters but takes 11, as ü needs two. The first line
  // shows that the program starts in its own directory.
  EXPECT_EQ(readBytes(out),
            "cwd:" + programDir + "\n"
            "2:-l\n2:-s\n3:srv\n2:-u\n11:Max Müller\n2:-p\n10:pa ss\"word\n"
            "2:-d\n17:/tmp/Export Daten\n2:-n\n6:ta0815\n");
}

TEST_F(ProcessTest, ShellCharactersReachTheProgramAsText) {
  const std::vector<std::string> args{"$(touch injected)", "; rm -rf x", "`id`", "a|b", ""};
  ASSERT_TRUE(execAndWait(program, args));
  EXPECT_EQ(readBytes(out), "cwd:" + programDir + "\n17:$(touch injected)\n10:; rm -rf x\n4:`id`\n3:a|b\n0:\n");
  // A shell would have run the touch in the working directory, which is the program's own.
  EXPECT_FALSE(fileExists(programDir + "/injected"));
}

TEST_F(ProcessTest, ExitCodeDoesNotMatterButStartingDoes) {
  ::setenv("KX_PROBE_EXIT", "3", 1);
  EXPECT_TRUE(execAndWait(program, {}));
  ::unsetenv("KX_PROBE_EXIT");
  EXPECT_FALSE(execAndWait(dir.file("missing"), {}));
  EXPECT_FALSE(execAndWait("", {}));
  // The run above created this output file, so it exists but cannot be started.
  EXPECT_FALSE(execAndWait(out, {}));  // not executable
  EXPECT_FALSE(exec(dir.file("missing"), {}));
}

TEST_F(ProcessTest, RelativeProgramPathIsFoundFromTheCurrentDirectory) {
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const bool started = execAndWait("Check In/probe", {"x"});
  // Goes back before started is checked, as a failing assertion returns at once and would leave
  // later tests in a directory that is about to be removed.
  ASSERT_EQ(::chdir(saved), 0);
  ASSERT_TRUE(started);
  EXPECT_EQ(readBytes(out), "cwd:" + programDir + "\n1:x\n");
}

TEST_F(ProcessTest, ExecDoesNotWaitAndLeavesNoChild) {
  // The loop below gives up after 1000 rounds of 10 ms, about ten seconds, and looks for the
  // complete last line, so a half-written file does not end it early.
  ASSERT_TRUE(exec(program, {"one arg"}));
  // The program runs on its own; wait for its output without a time assertion.
  for (int i = 0; i < 1000 && readBytes(out).find("7:one arg\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readBytes(out), "cwd:" + programDir + "\n7:one arg\n");
  // No child of ours is left to reap.
  errno = 0;
  // A child still running would give 0 and an ended one its process number; -1 with ECHILD means
  // there is none.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
