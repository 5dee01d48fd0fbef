/*
 * Builds a project in a temporary directory, opens it in the one shared host session with a
 * scripted user interface, and undoes all of this after the test. The helpers for calls and
 * queries go through that session, so they work only between SetUp and TearDown.
 */
#include "tests/support/host_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/platform/fs_path.h"
#include "host/scenario/sample_project.h"
#include "tests/support/program_run.h"

namespace kx::testing {
namespace fs = std::filesystem;

CommandOutcome runCommand(const std::string& command) {
  CommandOutcome r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) r.out += buf;
  r.status = p ? ::pclose(p) : -1;
  return r;
}

void HostFixture::SetUp() {
  dir_ = makeTempDir("kxtest");
  if (const char* outer = std::getenv("KX_SETTINGS_ROOT")) outerSettingsRoot_ = outer;
  // Set before the project is built and opened, so that settings used from here on lie in the
  // test's directory.
  test::setEnvironment("KX_SETTINGS_ROOT", settingsRoot());
  const std::string projectDir = dir_ + "/" + projectFolder();
  host::buildProject(projectDir, withSampleObjects());
  if (!withSampleBindings()) fs::remove_all(platform::fsPath(projectDir + "/Verfahren/KXEvents.d"));
  std::ofstream bindings(platform::fsPath(projectDir + "/Verfahren/" + host::kEventBindingFile), std::ios::app);
  for (const auto& library : plugins()) bindings << "plugin " << library << "\n";
  for (const auto& line : extraBindings()) bindings << line << "\n";
  // Closing writes out the buffered lines, which must be in the file before openProject below.
  bindings.close();
  session().setUiBackend(&ui_);
  session().openProject(projectDir);
}

void expectNoUiViolations(const hostui::ScriptedBackend& ui) {
  for (const auto& v : ui.violations()) ADD_FAILURE() << "Regel der Oberfläche verletzt: " << v;
}

void HostFixture::TearDown() {
  // Violations are collected before the project closes. The session lets go of ui_ only after
  // that, as the backend is a member of this fixture and dies with it.
  expectNoUiViolations(ui_);
  if (session().hasProject()) session().closeProject();
  session().setUiBackend(nullptr);
  // An empty optional means the variable was not set before, which differs from being set to an
  // empty text.
  if (outerSettingsRoot_)
    test::setEnvironment("KX_SETTINGS_ROOT", *outerSettingsRoot_);
  else
    test::setEnvironment("KX_SETTINGS_ROOT", std::nullopt);
  std::error_code ec;
  fs::remove_all(platform::fsPath(dir_), ec);
}

int16_t HostFixture::call(const std::string& library, const std::string& exportName, intptr_t a1, intptr_t a2,
                          intptr_t a3) {
  return session().events().call(library, exportName, a1, a2, a3);
}

int32_t HostFixture::id(const std::string& kennung) {
  const int32_t found = project().idOfKennung(kennung);
  // A failed check does not stop the test, so the id that was not found is still returned.
  EXPECT_GT(found, 0) << "kein Objekt " << kennung;
  return found;
}

std::string HostFixture::value(const std::string& kennung, const std::string& table, const std::string& attribute) {
  const auto& t = project().table(table);
  return project().value(t, project().recordOfObject(id(kennung), t), attribute).value_or("");
}

std::vector<std::string> HostFixture::rows(const std::string& statement) {
  return project().db().queryRows(statement, "\t");
}

}  // namespace kx::testing
