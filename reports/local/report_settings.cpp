/*
 * Loads and stores the wizard's choices as single registry values and turns the typed line length
 * into a number. Reading and writing share the value names, so a name must be changed on both
 * sides together or the stored choice is no longer found.
 */
#include "reports/local/report_settings.h"

#include <filesystem>

#include "foundation/helpers/settings_access.h"
#include "foundation/platform/fs_path.h"
#include "reports/local/memo_wrap.h"

namespace kx::reportlocal {

namespace {
constexpr int32_t kMaxLineLength = 999;  // three digits
}  // namespace

std::string DefaultOutputDir() {
#if defined(_WIN32)
  return "c:\\temp";
#else
  std::error_code ec;
  // The overload with an error code does not throw when no temporary directory is found; /tmp
  // takes its place.
  const auto dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : platform::utf8Path(dir);
#endif
}

TReportSettings ReadReportSettings() {
  TReportSettings s;
  s.OutputDir = ReadStringFromRegistry(kSettingsKey, kSettingsSection, "OutputDir", DefaultOutputDir());
  s.FileName = ReadStringFromRegistry(kSettingsKey, kSettingsSection, "FileName", "");
  s.ReportType = ReadIntFromRegistry(kSettingsKey, kSettingsSection, "ReportType", 0);
  s.SeperateObjects = ReadBoolFromRegistry(kSettingsKey, kSettingsSection, "SeperateObjects", false);
  s.LineLength = ReadIntFromRegistry(kSettingsKey, kSettingsSection, "LineLength", kDefaultLineLength);
  return s;
}

void WriteReportSettings(const TReportSettings& s) {
  WriteStringToRegistry(kSettingsKey, kSettingsSection, "OutputDir", s.OutputDir);
  WriteStringToRegistry(kSettingsKey, kSettingsSection, "FileName", s.FileName);
  WriteIntToRegistry(kSettingsKey, kSettingsSection, "ReportType", s.ReportType);
  WriteBoolToRegistry(kSettingsKey, kSettingsSection, "SeperateObjects", s.SeperateObjects);
}

void WriteLineLength(int32_t lineLength) {
  WriteIntToRegistry(kSettingsKey, kSettingsSection, "LineLength", lineLength);
}

int32_t ParseLineLength(const std::string& text) {
  // Only the ends are trimmed: "_80_" gives 80, while "8_0" is refused at the inner placeholder.
  const size_t first = text.find_first_not_of(" _");
  if (first == std::string::npos) return 0;
  const size_t last = text.find_last_not_of(" _");
  int32_t value = 0;
  for (size_t i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Tested after every digit, so the value never passes 999 * 10 + 9 = 9999 and long input
    // cannot overflow.
    if (value > kMaxLineLength) return 0;
  }
  return value;
}

}  // namespace kx::reportlocal
