#pragma once
// Values as OffsetBank writes them: converted by the field's type code.
#include <string>
#include <string_view>

#include "offsetbank/tables.h"

namespace kx::offsetbank {

// Decimal: every comma becomes a point. Boolean: "Wahr" -> "true",
// "Falsch" -> "false", every other text -> empty. Other types unchanged.
// An empty result is not written.
std::string convertValue(FieldType type, const std::string& text);

// Every comma replaced by a point.
std::string commaToPoint(std::string text);

// Whether a text (after commaToPoint) is a decimal number: an optional sign,
// digits with at most one point, an optional exponent.
bool isDecimalNumber(std::string_view text);

}  // namespace kx::offsetbank
