/*
 * Reads and writes the report settings and fills gaps with defaults made from the project
 * directory and the host names in applicat.ini. Run and dialog share the same registry values, but
 * their address defaults differ: while no prefix is stored, a run uses another address than the
 * one the dialog proposes. Once the dialog has saved, both read the stored prefix.
 */
#include "reports/web/web_settings.h"

#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/platform/text.h"
#include "foundation/tokens/paths.h"

namespace kx::reportweb {
namespace {

std::string hostOf(const char* key) {
  const std::string host = platform::trimText(ReadStringFromApplicatIni(kIniSection, key, kDefaultHost));
  // This second fallback is for an entry that holds only blanks, which would otherwise give an
  // address without a host.
  return host.empty() ? kDefaultHost : host;
}

std::string readString(const char* name, const std::string& defaultValue) {
  return ReadStringFromRegistry(kRegistryKey, kRegistrySection, name, defaultValue);
}

bool readBool(const char* name) { return ReadBoolFromRegistry(kRegistryKey, kRegistrySection, name, true); }

// A timeout of 0 or less would mean waiting without end: such a value gives the default.
int32_t readTimeout(const char* name, int32_t defaultMs) {
  const int32_t ms = ReadIntFromRegistry(kRegistryKey, kRegistrySection, name, defaultMs);
  return ms > 0 ? ms : defaultMs;
}

std::string defaultOutputDir() { return MyGetProjectDir(); }

}  // namespace

std::string DialogCallPrefixDefault() { return "http://" + hostOf(kIniDialogHost) + ":8080/cocoon/velano/"; }

std::string RunCallPrefixDefault() {
  return "http://" + hostOf(kIniRunHost) + ":6789/cocoon/velano/velano_m/html/";
}

TWebReportSettings ReadRunSettings() {
  TWebReportSettings s;
  s.callPrefix = readString(kValueCallPrefix, RunCallPrefixDefault());
  const std::string dir = readString(kValueOutputDir, defaultOutputDir());
  // An empty directory stays empty, because ObjektReportProc tests for that; an added separator
  // would make it look like a path.
  s.outputDir = dir.empty() ? dir : WithSlash(dir);
  s.html = readBool(kValueHtml);
  s.text = readBool(kValueText);
  s.connectTimeoutMs = readTimeout(kValueConnectTimeout, kDefaultConnectTimeoutMs);
  s.totalTimeoutMs = readTimeout(kValueTotalTimeout, kDefaultTotalTimeoutMs);
  return s;
}

TWebReportConfig ReadDialogConfig() {
  return {readString(kValueOutputDir, defaultOutputDir()), readString(kValueCallPrefix, DialogCallPrefixDefault()),
          readBool(kValueHtml), readBool(kValueText)};
}

bool WriteDialogConfig(const TWebReportConfig& config) {
  bool ok = WriteStringToRegistry(kRegistryKey, kRegistrySection, kValueOutputDir, config.outputDir);
  // The write stands to the left of "&& ok" so that it runs even after an earlier one failed; with
  // ok first, the remaining values would be skipped.
  ok = WriteStringToRegistry(kRegistryKey, kRegistrySection, kValueCallPrefix, config.callPrefix) && ok;
  ok = WriteBoolToRegistry(kRegistryKey, kRegistrySection, kValueHtml, config.html) && ok;
  return WriteBoolToRegistry(kRegistryKey, kRegistrySection, kValueText, config.text) && ok;
}

bool IsHttpAddress(const std::string& address) {
  // Trimming and folding touch only this copy, so upper-case schemes pass too. The lengths 7 and 8
  // are those of the bare schemes: at least one character has to follow.
  const std::string a = platform::foldCase(platform::trimText(address));
  return (a.rfind("http://", 0) == 0 && a.size() > 7) || (a.rfind("https://", 0) == 0 && a.size() > 8);
}

}  // namespace kx::reportweb
