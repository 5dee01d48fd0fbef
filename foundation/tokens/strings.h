#pragma once
// Small character and text helpers.
#include <string>
#include <string_view>

namespace kx {

// a to z become A to Z; every other byte is returned unchanged (umlauts too).
char UpperChar(char c);

// The last n characters of a UTF-8 text, or the whole text when it has at
// most n characters; empty for n <= 0.
std::string StrRight(std::string_view text, int n);

}  // namespace kx
