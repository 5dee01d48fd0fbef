#include "foundation/tokens/strings.h"

namespace kx {

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string StrRight(std::string_view text, int n) {
  if (n <= 0) return {};
  // Walk back over n characters; continuation bytes belong to the character before.
  size_t start = text.size();
  int taken = 0;
  while (start > 0 && taken < n) {
    --start;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    ++taken;
  }
  return std::string(text.substr(start));
}

}  // namespace kx
