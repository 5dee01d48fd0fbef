#include "foundation/platform/text.h"

#include "foundation/platform/codepage.h"

namespace kx::platform {

std::string trimText(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

std::optional<int32_t> parseInt32(std::string_view text) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  while (end > i && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < end && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < end && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= end) return std::nullopt;
  int64_t value = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * base + digit;
    if (value > int64_t{1} << 32) return std::nullopt;
  }
  if (negative) value = -value;
  // Hexadecimal texts may spell the bit pattern of a negative number, as the
  // host's own conversion accepts ($FFFFFFFF is -1).
  if (base == 16 && !negative && value > INT32_MAX && value <= UINT32_MAX)
    value -= int64_t{1} << 32;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

namespace {

char32_t lowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x152: return 0x153;  // OE ligature
    case 0x160: return 0x161;  // S with caron
    case 0x17D: return 0x17E;  // Z with caron
    case 0x178: return 0xFF;   // Y with diaeresis
    default: return c;
  }
}

}  // namespace

std::string foldCase(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = cp::nextCodePoint(utf8, i);
    if (c == cp::kInvalidCodePoint)
      out += utf8[start];
    else if (c < 0x80)
      out += static_cast<char>(lowerOf(c));
    else
      cp::appendCodePoint(out, lowerOf(c));
  }
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) { return foldCase(a) == foldCase(b); }

}  // namespace kx::platform
