#pragma once
// Small text routines the platform layer and the helpers share: trimming,
// integer parsing with the rules of the host's settings files, and
// case-insensitive comparison of names (sections, keys, value names).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::platform {

// The text without leading and trailing characters <= blank (control
// characters and blanks).
std::string trimText(std::string_view text);

// A whole text as a 32-bit integer: optional surrounding characters <= blank,
// an optional sign, then decimal digits, or hexadecimal digits after "$" or
// "0x". Anything else, or a value outside the 32-bit range, gives nullopt.
std::optional<int32_t> parseInt32(std::string_view text);

// A whole word as a 64-bit integer, strictly: nothing around it, an optional
// sign, then decimal digits, or hexadecimal digits after "0x". Anything else,
// or a value outside the 64-bit range, gives nullopt.
std::optional<int64_t> parseInteger(std::string_view text);

// UTF-8 text with letters folded to lower case: A-Z and the upper-case
// letters of Windows-1252 (umlauts, accented letters). Other text unchanged.
std::string foldCase(std::string_view utf8);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace kx::platform
