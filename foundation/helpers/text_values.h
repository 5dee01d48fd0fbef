#pragma once
// Helpers for values held as text.
#include <string>
#include <string_view>

namespace kx {

// True when the first character, upper-cased, is T or W (True, Wahr); empty
// text is false.
bool MyStrToBool(std::string_view text);

// While the text is longer than length its first character is removed; then,
// while it is shorter, the fill character is prepended ("5" -> "005",
// "1234" -> "234" for length 3 and fill '0').
std::string PadToLength(std::string_view text, int length, char fill);

}  // namespace kx
