/*
 * Interprets text as a truth value by its first letter and brings text to a fixed length from the
 * left.
 */
#include "foundation/helpers/text_values.h"

#include "foundation/tokens/strings.h"

namespace kx {

bool MyStrToBool(std::string_view text) {
  if (text.empty()) return false;
  const char first = UpperChar(text.front());
  return first == 'T' || first == 'W';
}

std::string PadToLength(std::string_view text, int length, char fill) {
  // A negative length would become a huge number in the size_t casts below.
  if (length < 0) length = 0;
  std::string out = StrRight(text, length);
  size_t characters = 0;
  for (char c : out) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so "ä" counts as one character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  }
  if (characters < static_cast<size_t>(length)) out.insert(0, static_cast<size_t>(length) - characters, fill);
  return out;
}

}  // namespace kx
