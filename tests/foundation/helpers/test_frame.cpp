// The frame every export and helper shares: the two guards, the scoped flag
// with the export shell's busy flag, and the state lifetimes.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/hostapi/export.h"
#include "foundation/hostapi/lifetime.h"
#include "host/ui/scripted_backend.h"

using namespace kx;

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::setBackend(&ui); }
  void TearDown() override { ui::setBackend(nullptr); }
  // The transcript's cursor changes and messages, in order.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& e : ui.transcript())
      if (e.kind != "Timer" && e.kind != "Form") out.push_back(e.kind + ": " + e.text);
    return out;
  }
  hostui::ScriptedBackend ui;
};

struct NoStdException {};

TEST_F(FrameTest, SilentGuardGivesTheFallbackAndShowsNothing) {
  EXPECT_EQ(silentGuard(7, [] { return 3; }), 3);
  EXPECT_EQ(silentGuard(7, []() -> int { throw std::runtime_error("weg"); }), 7);
  EXPECT_EQ(silentGuard(std::string("leer"), []() -> std::string { throw NoStdException(); }), "leer");
  bool ran = false;
  silentGuard([&] {
    ran = true;
    throw std::runtime_error("weg");
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ui.messages().empty());
}

// The error box comes after the default cursor, whatever threw.
TEST_F(FrameTest, ReportingGuardRestoresTheCursorThenShowsTheError) {
  const struct {
    std::function<int()> work;
    const char* context;
    std::string message;
  } cases[] = {
      {[]() -> int { throw std::runtime_error("Tabelle gesperrt"); }, "X", "Error: Tabelle gesperrt"},
      {[]() -> int { throw std::runtime_error(""); }, "ShowObjStatus", "Error: Unbekannter Fehler in ShowObjStatus"},
      {[]() -> int { throw NoStdException(); }, "AfterEditObject", "Error: Unbekannter Fehler in AfterEditObject"},
      {[]() -> int { throw NoStdException(); }, nullptr, "Error: Unbekannter Fehler"},
  };
  for (const auto& c : cases) {
    ui.setCursor(ui::Cursor::Wait);
    ui.clearTranscript();
    EXPECT_EQ(reportingGuard(-5, c.work, c.context), -5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Cursor: default", c.message})) << c.message;
    EXPECT_TRUE(ui.violations().empty()) << c.message;
  }
  ui.clearTranscript();
  EXPECT_EQ(reportingGuard(-5, [] { return 2; }), 2);
  reportingGuard([] {});
  EXPECT_TRUE(shown().empty());
}

TEST_F(FrameTest, ScopedFlagIsClearedOnEveryWayOut) {
  bool flag = false;
  {
    ScopedFlag scoped(flag);
    EXPECT_TRUE(flag);
  }
  EXPECT_FALSE(flag);
  try {
    ScopedFlag scoped(flag);
    throw std::runtime_error("weg");
  } catch (const std::exception&) {
  }
  EXPECT_FALSE(flag);
}

// An export re-entered while its busy flag is set returns -1 at once without
// any effect; the flag is cleared after a result, a false and an exception.
TEST_F(FrameTest, BusyFlagKeepsReentrantCallsOut) {
  BusyFlag busy;
  int runs = 0;
  int16_t nested = 0;
  const auto outer = [&](int16_t result) {
    return exportShell("Outer", busy, kTrue, [&] {
      ++runs;
      nested = exportShell("Inner", busy, kFalse, [&] {
        ++runs;
        return kFalse;
      });
      if (result == 1) throw std::runtime_error("Fehler");
      return result;
    });
  };
  for (const int16_t result : {kTrue, kFalse, int16_t{1}}) {
    runs = 0;
    nested = 0;
    const int16_t expected = result == 1 ? kTrue : result;
    EXPECT_EQ(outer(result), expected) << result;
    EXPECT_EQ(runs, 1) << result;
    EXPECT_EQ(nested, kTrue) << result;
    EXPECT_FALSE(busy.set) << result;
  }
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Error: Fehler"});
}

struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() { --alive; }
  int value = 0;
};

TEST(StateLifetimes, ProjectStateEndsWithTheProjectLibraryStateStays) {
  {
    ProjectState<Counted> project;
    LibraryState<Counted> library;
    EXPECT_EQ(project.find(), nullptr);
    project->value = 1;
    library->value = 2;
    EXPECT_EQ(Counted::alive, 2);

    releaseProjectState();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(project.find(), nullptr);
    EXPECT_EQ(project->value, 0);  // created afresh on the next use
    EXPECT_EQ(library->value, 2);

    releaseLibraryState();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(library.find(), nullptr);
    project.get();
    library.get();
  }
  // Holders that go out of scope release theirs and leave the library's list.
  EXPECT_EQ(Counted::alive, 0);
  releaseLibraryState();
}

}  // namespace
