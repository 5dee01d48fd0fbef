#include "tests/support/host_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/scenario/sample_project.h"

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
  const std::string projectDir = dir_ + "/Projekt";
  host::buildProject(projectDir, withSampleObjects());
  if (!withSampleBindings()) fs::remove_all(projectDir + "/Verfahren/KXEvents.d");
  std::ofstream bindings(projectDir + "/Verfahren/" + host::kEventBindingFile, std::ios::app);
  for (const auto& line : extraBindings()) bindings << line << "\n";
  bindings.close();
  session().setUiBackend(&ui_);
  session().openProject(projectDir);
}

void expectNoUiViolations(const hostui::ScriptedBackend& ui) {
  for (const auto& v : ui.violations()) ADD_FAILURE() << "Regel der Oberfläche verletzt: " << v;
}

void HostFixture::TearDown() {
  expectNoUiViolations(ui_);
  if (session().hasProject()) session().closeProject();
  session().setUiBackend(nullptr);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

int16_t HostFixture::call(const std::string& library, const std::string& exportName, intptr_t a1, intptr_t a2,
                          intptr_t a3) {
  return session().events().call(library, exportName, a1, a2, a3);
}

int32_t HostFixture::id(const std::string& kennung) {
  const int32_t found = project().idOfKennung(kennung);
  EXPECT_GT(found, 0) << "kein Objekt " << kennung;
  return found;
}

std::string HostFixture::value(const std::string& kennung, const std::string& table, const std::string& attribute) {
  const auto& t = project().table(table);
  return project().value(t, project().recordOfObject(id(kennung), t), attribute).value_or("");
}

std::vector<std::string> HostFixture::rows(const std::string& statement) {
  std::vector<std::string> out;
  const std::string text = project().query(statement);
  size_t start = 0;
  while (!text.empty() && start <= text.size()) {
    size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return out;
}

}  // namespace kx::testing
