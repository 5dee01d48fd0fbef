#pragma once
// Typed values of dBase fields: null, integer, real, text (UTF-8), date and
// boolean. Memo fields read as text.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "foundation/platform/date.h"

namespace kx::dbase {

using platform::Date;

using Value = std::variant<std::monostate, int64_t, double, std::string, Date, bool>;

inline Value null() { return std::monostate{}; }
bool isNull(const Value& v);
// Text of a value as a person writes it: null -> "", dates ISO, booleans "T"/"F",
// reals without trailing zeros.
std::string toText(const Value& v);
// Integer of a value: integers, whole reals and integer texts; otherwise nullopt.
std::optional<int64_t> toInteger(const Value& v);
// Number of a value: integers, reals and number texts; otherwise nullopt.
std::optional<double> toReal(const Value& v);

}  // namespace kx::dbase
