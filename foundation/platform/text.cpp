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

namespace {

// Digits from text[i] to the end in the base; nullopt for an empty text, a
// character that is no digit, or a value above limit.
std::optional<uint64_t> digitsValue(std::string_view text, size_t i, int base, uint64_t limit) {
  if (i >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    if (value > (limit - digit) / static_cast<unsigned>(base)) return std::nullopt;
    value = value * static_cast<unsigned>(base) + digit;
  }
  return value;
}

// The sign and the base in front of the digits: an optional sign, then "0x"
// (or "$" where the dollar mark is allowed) for hexadecimal digits.
struct NumberStart {
  bool negative = false;
  int base = 10;
  size_t digitsAt = 0;
};

NumberStart numberStart(std::string_view t, bool dollar) {
  NumberStart n;
  size_t& i = n.digitsAt;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) n.negative = t[i++] == '-';
  if (dollar && i < t.size() && t[i] == '$') {
    n.base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    n.base = 16;
    i += 2;
  }
  return n;
}

}  // namespace

std::optional<int32_t> parseInt32(std::string_view text) {
  const std::string trimmed = trimText(text);
  const NumberStart n = numberStart(trimmed, true);
  const auto digits = digitsValue(trimmed, n.digitsAt, n.base, uint64_t{1} << 32);
  if (!digits) return std::nullopt;
  int64_t value = static_cast<int64_t>(*digits);
  if (n.negative) value = -value;
  // Hexadecimal texts may spell the bit pattern of a negative number, as the
  // host's own conversion accepts ($FFFFFFFF is -1).
  if (n.base == 16 && !n.negative && value > INT32_MAX && value <= UINT32_MAX) value -= int64_t{1} << 32;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<int64_t> parseInteger(std::string_view text) {
  const NumberStart n = numberStart(text, false);
  const uint64_t limit = n.negative ? uint64_t{1} << 63 : uint64_t{INT64_MAX};
  const auto digits = digitsValue(text, n.digitsAt, n.base, limit);
  if (!digits) return std::nullopt;
  if (n.negative) return *digits == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(*digits);
  return static_cast<int64_t>(*digits);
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
