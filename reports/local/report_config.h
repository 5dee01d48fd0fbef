#pragma once
// ObjRpCfg.ini, the report configuration in the Verfahren directory: per
// table (a section named like the table) the key `indentation` and, keyed by
// attribute name, a layout code that hides an attribute or the long names of
// its coded values. A missing file or key gives the defaults; a value that is
// no number counts as missing.
#include <cstdint>
#include <string>

#include "foundation/platform/ini.h"

namespace kx::reportlocal {

constexpr const char* kReportConfigName = "ObjRpCfg.ini";
constexpr const char* kIndentationKey = "indentation";

// How an attribute is laid out; codes 0 to 6 in this order.
enum TLayoutStyle : int32_t {
  lsUnknown = 0,
  lsWithoutAttName = 1,
  lsTwoLines = 2,
  lsOneLine = 3,
  lsNoLongname = 4,
  lsNoOutput = 5,
  lsNocrlf = 6,
};

// The style of a layout code: 1 to 6 are themselves, anything else lsUnknown.
TLayoutStyle LayoutStyleOfCode(int32_t code);

// Indentation levels are kept within these bounds, so that a huge value
// neither fills the report with blanks nor overflows the level of a child.
constexpr int32_t kMinIndentationLevel = -100;
constexpr int32_t kMaxIndentationLevel = 100;

class TReportConfig {
 public:
  // The file at a path (read anew by every call).
  explicit TReportConfig(std::string path);
  // ObjRpCfg.ini in a Verfahren directory (ending with a separator).
  static std::string PathIn(const std::string& verfahrenDir);

  // The indentation level of a table's attributes; defaultLevel (its
  // hierarchy level) when not configured; kept within the bounds above.
  int32_t Einrueckungslevel(const std::string& tableName, int32_t defaultLevel) const;
  // The layout style configured for an attribute of a table.
  TLayoutStyle LayoutStyle(const std::string& tableName, const std::string& attributeName) const;

 private:
  platform::IniFile ini_;
};

}  // namespace kx::reportlocal
