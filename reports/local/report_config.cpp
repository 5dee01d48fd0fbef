/*
 * Looks up layout settings by table and attribute name and brings each number read into a range
 * the report can use.
 */
#include "reports/local/report_config.h"

#include <algorithm>

#include "foundation/platform/fs.h"

namespace kx::reportlocal {

TLayoutStyle LayoutStyleOfCode(int32_t code) {
  if (code >= lsWithoutAttName && code <= lsNocrlf) return static_cast<TLayoutStyle>(code);
  return lsUnknown;
}

TReportConfig::TReportConfig(std::string path) : ini_(std::move(path)) {}

std::string TReportConfig::PathIn(const std::string& verfahrenDir) {
  if (verfahrenDir.empty()) return {};  // no directory: no file, the defaults
  return platform::entryInDirectory(verfahrenDir, kReportConfigName);
}

int32_t TReportConfig::Einrueckungslevel(const std::string& tableName, int32_t defaultLevel) const {
  const int32_t level = ini_.readInt(tableName, kIndentationKey, defaultLevel);
  // The default passes through the clamp too, so hierarchy level 101 without an entry gives 100.
  return std::clamp(level, kMinIndentationLevel, kMaxIndentationLevel);
}

TLayoutStyle TReportConfig::LayoutStyle(const std::string& tableName, const std::string& attributeName) const {
  // A missing key reads as 0 and so gives lsUnknown, which hides nothing.
  return LayoutStyleOfCode(ini_.readInt(tableName, attributeName, 0));
}

}  // namespace kx::reportlocal
