#pragma once
// Coded values of the active record with their long names, through
// kxGetValueByNameEX (the report's member of the host helper family).
#include <cstdint>
#include <string>

namespace kx::reportlocal {

struct TCodedValue {
  int32_t AtomId = -1;    // the code's atom id; -1 when the host failed
  std::string ShortText;  // UTF-8
  std::string LongText;   // the long name, UTF-8
};

// The coded value of an attribute of the current record of a table; a failed
// call gives atom id -1 and empty texts.
TCodedValue MyGetValueByNameEX(const std::string& table, const std::string& attribute);

}  // namespace kx::reportlocal
