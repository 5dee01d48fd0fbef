/*
 * Runs the kxhost program on Dispatch.dll and checks which configured plug-in functions it calls,
 * with which arguments, and what answer it prints. Each test fills applicat.ini with sections
 * named after the export and a running number, then calls that export. The probe plug-in, copied
 * beside the ini, appends a line per call to a log whose path travels in an environment variable.
 * The fixture gathers that log with the exit status and both output streams, so the ini has to be
 * written before the call and the log read after the program ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/platform/dynlib.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct CallResult {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> calls;  // lines of the probe log
};

using kx::test::readBytes;

// Lines without their ends (a Windows program ends them with CR LF).
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  // A final line end adds no empty entry, and empty text gives an empty list. result() relies on
  // this to find the printed answer in the last entry.
  for (std::string l; std::getline(s, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The ini texts name DispatchProbe.dll on every platform, while the copied file carries the
// platform's own suffix.
std::string libraryFile(const std::string& name) { return name + std::string(kx::platform::kLibrarySuffix); }

// A Verfahren directory with an applicat.ini and the probe plug-in in it.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(KX_BIN_DIR) / libraryFile("DispatchProbe"), dir_ / libraryFile("DispatchProbe"));
  }
  // The variable belongs to the whole test process, so it is removed to keep this test's log path
  // from reaching later tests.
  void TearDown() override { kx::test::setEnvironment("KX_PROBE_LOG", std::nullopt); }

  // The stream is a temporary: it closes at the end of the statement, so the text is on disk
  // before the program starts.
  void writeIni(const std::string& text) { std::ofstream(dir_ / "applicat.ini") << text; }

  CallResult call(const std::string& exportName, const std::string& args = "1 2 3") {
    const fs::path log = dir_ / "probe.log";
    // The probe opens its log for appending, so lines of an earlier call in the same test would
    // otherwise be counted again.
    fs::remove(log);
    kx::test::setEnvironment("KX_PROBE_LOG", log.string());
    std::vector<std::string> argv{"call", "--verfahren", dir_.string(), "Dispatch.dll", exportName};
    // Arguments are split at white space, so a single argument cannot contain a blank.
    std::stringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    const kx::test::ProgramRun run = kx::test::runProgram(kx::test::programPath(KX_BIN_DIR, "kxhost"), argv);
    CallResult r;
    r.status = run.status;
    r.out = run.out;
    r.err = run.err;
    // Without any probe call there is no log file, and calls stays empty.
    if (fs::exists(log)) r.calls = lines(readBytes(log.string()));
    return r;
  }

  static std::string result(const CallResult& r) {
    auto l = lines(r.out);
    return l.empty() ? "" : l.back();
  }

  // tmp_ must stay declared before dir_, whose initializer reads it.
  kx::test::TempDir tmp_{"kx_dispatch_"};
  fs::path dir_ = tmp_.path();
};

// Both exports get the same answers, true, false, true, so a difference in the calls comes from
// the export alone.
const char* kThreeEntries =
    "[Dispatch1_1]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n"
    "[Dispatch1_2]\nFunction=ProbeFalse\nLibrary=DispatchProbe.dll\n"
    "[Dispatch1_3]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n"
    "[Dispatch2_1]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n"
    "[Dispatch2_2]\nFunction=ProbeFalse\nLibrary=DispatchProbe.dll\n"
    "[Dispatch2_3]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n";

}  // namespace

TEST_F(DispatchTest, FirstExportCallsEveryEntryAndAndsTheResults) {
  writeIni(kThreeEntries);
  const auto r = call("Dispatch1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.calls, (std::vector<std::string>{"ProbeTrue 1 2 3", "ProbeFalse 1 2 3", "ProbeTrue 1 2 3"}));
  EXPECT_EQ(result(r), "0");
}

TEST_F(DispatchTest, OtherExportsStopCallingAtTheFirstFalse) {
  writeIni(kThreeEntries);
  const auto r = call("Dispatch2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.calls, (std::vector<std::string>{"ProbeTrue 1 2 3", "ProbeFalse 1 2 3"}));
  EXPECT_EQ(result(r), "0");
}

// A bitwise AND of the answers 1 and -1 would give 1; the expected -1 shows that they are reduced
// to true or false first.
TEST_F(DispatchTest, AllTrueGivesTrueAndAnyNonzeroAnswerCountsAsTrue) {
  writeIni(
      "[Dispatch10_1]\nFunction=ProbeOne\nLibrary=DispatchProbe.dll\n"
      "[Dispatch10_2]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n");
  const auto r = call("Dispatch10");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(result(r), "-1");
}

TEST_F(DispatchTest, ThirdArgumentArrivesAsItsLow16Bits) {
  writeIni("[Dispatch4_1]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n");
  const auto r = call("Dispatch4", "-5 123456 70000");
  ASSERT_EQ(r.status, 0) << r.err;
  // 70000 - 65536 = 4464. The second argument, also above 16 bits, arrives whole.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"ProbeTrue -5 123456 4464"}));
}

TEST_F(DispatchTest, GapInTheNumberingEndsTheList) {
  writeIni(
      "[Dispatch3_1]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n"
      "[Dispatch3_2]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n"
      "[Dispatch3_4]\nFunction=ProbeFalse\nLibrary=DispatchProbe.dll\n");
  // If the search went on past the missing number 3, entry 4 would add a third call and turn the
  // result to 0.
  const auto r = call("Dispatch3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(result(r), "-1");
}

TEST_F(DispatchTest, EntryWithAnEmptyKeyEndsTheList) {
  writeIni(
      "[Dispatch5_1]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n"
      "[Dispatch5_2]\nFunction=\nLibrary=DispatchProbe.dll\n"
      "[Dispatch5_3]\nFunction=ProbeFalse\nLibrary=DispatchProbe.dll\n");
  const auto r = call("Dispatch5");
  EXPECT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(result(r), "-1");
}

TEST_F(DispatchTest, WithoutConfigurationNothingIsCalledAndTheResultIsTrue) {
  const auto r = call("Dispatch6");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(result(r), "-1");
  EXPECT_EQ(r.err, "");
}

TEST_F(DispatchTest, MissingLibraryIsReportedAndCountsAsTrue) {
  writeIni(
      "[Dispatch7_1]\nFunction=ProbeTrue\nLibrary=Fehlt.dll\n"
      "[Dispatch7_2]\nFunction=ProbeTrue\nLibrary=DispatchProbe.dll\n");
  const auto r = call("Dispatch7");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Error: Verfahrensbibliothek Fehlt.dll konnte nicht geöffnet werden!"), std::string::npos)
      << r.err;
  // The one call is entry 2: the library that fails to open does not end the list.
  EXPECT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(result(r), "-1");
}

TEST_F(DispatchTest, MissingFunctionIsReportedAndCountsAsTrue) {
  writeIni("[Dispatch8_1]\nFunction=GibtEsNicht\nLibrary=DispatchProbe.dll\n");
  const auto r = call("Dispatch8");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Error: Funktion GibtEsNicht in DispatchProbe.dll konnte nicht gefunden werden!"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(result(r), "-1");
}

