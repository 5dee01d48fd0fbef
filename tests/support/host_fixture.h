#pragma once
// Test support for end-to-end tests of plug-ins in the substitute host:
// a project in a fresh temporary directory (the sample, or the sample's
// application definition without objects), the plug-ins under test bound
// through their manifests, the per-user settings store (KX_SETTINGS_ROOT) in
// that directory, the scripted UI installed, and short forms to call exports
// and read back tables and the transcript.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/api/session.h"
#include "host/ui/scripted_backend.h"
#include "tests/support/temp_dir.h"

namespace kx::testing {

class HostFixture : public ::testing::Test {
 protected:
  // Points the per-user settings store into the test's directory, builds the
  // project (sample objects unless withSampleObjects() says no), binds
  // plugins() and extraBindings() in the binding file, opens it.
  void SetUp() override;
  void TearDown() override;
  virtual bool withSampleObjects() const { return true; }
  // Whether the bindings the sample brings for its plug-ins (KXEvents.d) stay;
  // a test of one plug-in's event may want that plug-in alone.
  virtual bool withSampleBindings() const { return true; }
  // Plug-ins bound with every binding of their manifests ("EditLedger.dll"),
  // in KXEvents.cfg before the project is opened, as a Verfahren binds them.
  virtual std::vector<std::string> plugins() const { return {}; }
  // Lines appended to KXEvents.cfg after those of plugins().
  virtual std::vector<std::string> extraBindings() const { return {}; }
  // The name of the project's folder inside dir().
  virtual std::string projectFolder() const { return "Projekt"; }

  host::Session& session() { return host::Session::get(); }
  host::Project& project() { return session().project(); }
  hostui::ScriptedBackend& ui() { return ui_; }
  const std::string& dir() const { return dir_; }
  // The per-user settings root of this test (inside dir()).
  std::string settingsRoot() const { return dir_ + "/Benutzer"; }

  // Calls an export of a plug-in (loaded once per session).
  int16_t call(const std::string& library, const std::string& exportName, intptr_t a1 = 0, intptr_t a2 = 0,
               intptr_t a3 = 0);
  // The id of an object by identifier (fails the test when missing).
  int32_t id(const std::string& kennung);
  // A value of an object's first record in a table ("" when none).
  std::string value(const std::string& kennung, const std::string& table, const std::string& attribute);
  // Rows of a read-only query on the project database, columns joined by tabs.
  std::vector<std::string> rows(const std::string& statement);

 private:
  std::string dir_;
  std::optional<std::string> outerSettingsRoot_;  // KX_SETTINGS_ROOT before the test
  hostui::ScriptedBackend ui_;
};

// Fails the current test once for every rule of the user interface that was
// broken (a message box while the wait cursor was on, an answer that was no
// button of its box, a form other than the one scripted).
void expectNoUiViolations(const hostui::ScriptedBackend& ui);

// A fresh temporary directory (removed by the caller); TempDir removes its own.
using test::makeTempDir;

// Runs a shell command line; its exit status and its output (standard output
// and standard error together).
struct CommandOutcome {
  int status = 0;
  std::string out;
};
CommandOutcome runCommand(const std::string& command);

}  // namespace kx::testing
