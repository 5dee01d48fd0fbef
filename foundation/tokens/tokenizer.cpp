/*
 * Counts and extracts separator-delimited tokens in two independent ways. The char buffer
 * functions scan byte by byte up to the terminating null. The std::string functions share
 * eachToken, which decodes UTF-8 and reports byte ranges to a callback, so counting and extracting
 * split text alike.
 */
#include "foundation/tokens/tokenizer.h"

#include <cstring>
#include <vector>

#include "foundation/platform/codepage.h"

namespace kx {
namespace {

// Walks the source and calls found(begin, end) for each token in order;
// stops early when found returns false.
template <class Found>
void eachToken(std::string_view source, std::string_view separators, Found&& found) {
  const std::u32string set = cp::toCodePoints(separators);
  size_t tokenStart = 0;
  for (size_t i = 0; i < source.size();) {
    const size_t start = i;
    char32_t c = cp::nextCodePoint(source, i);
    // An undecodable sequence is compared as 0xDC00 plus its first byte, 0xFC becoming 0xDCFC.
    // That is a surrogate value, which valid UTF-8 cannot contain, so it matches no real
    // character.
    if (c == cp::kInvalidCodePoint) c = 0xDC00 + static_cast<unsigned char>(source[start]);
    if (set.find(c) != std::u32string::npos) {
      if (!found(tokenStart, start)) return;
      tokenStart = i;
    }
  }
  // The rest after the last separator is a token too, even when empty: "A;" gives "A" and "".
  found(tokenStart, source.size());
}

}  // namespace

bool StrCharIsNotInArray(std::string_view separators, char c) {
  return separators.find(c) == std::string_view::npos;
}

int StrGetTNum(const char* source, const char* separators) {
  if (!source || !*source) return 0;
  const std::string_view seps = separators ? separators : "";
  int count = 1;
  for (const char* p = source; *p; ++p) {
    if (!StrCharIsNotInArray(seps, *p)) ++count;
  }
  return count;
}

char* StrGetToken(const char* source, const char* separators, char* target, int number) {
  if (!target) return target;
  target[0] = '\0';
  if (!source || number < 1) return target;
  const std::string_view seps = separators ? separators : "";
  int current = 1;
  const char* start = source;
  for (const char* p = source;; ++p) {
    // The terminating null ends a token like a separator does. For token 2 of "A;;C", the first
    // ';' moves start to index 2, where the second ';' ends a token of length 0.
    if (*p == '\0' || !StrCharIsNotInArray(seps, *p)) {
      if (current == number) {
        const size_t length = static_cast<size_t>(p - start);
        std::memcpy(target, start, length);
        target[length] = '\0';
        return target;
      }
      // The number is above the token count; target stays the empty string set at the top.
      if (*p == '\0') return target;
      ++current;
      start = p + 1;
    }
  }
}

int GetTNum(std::string_view source, std::string_view separators) {
  // Without this check eachToken would report one empty token for an empty source.
  if (source.empty()) return 0;
  int count = 0;
  eachToken(source, separators, [&](size_t, size_t) {
    ++count;
    return true;
  });
  return count;
}

std::string GetToken(std::string_view source, std::string_view separators, int number) {
  if (source.empty() || number < 1) return {};
  std::string token;
  int current = 0;
  eachToken(source, separators, [&](size_t begin, size_t end) {
    // Returning true moves on to the next token; false ends the walk once the wanted one is
    // copied.
    if (++current < number) return true;
    token.assign(source.substr(begin, end - begin));
    return false;
  });
  return token;
}

}  // namespace kx
