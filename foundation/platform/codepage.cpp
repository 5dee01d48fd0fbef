/*
 * Converts text between UTF-8, UTF-16 and the 8-bit code pages. Input in UTF-8 is read one
 * sequence at a time by decodeUtf8Impl, and output in UTF-8 is mostly written by appendUtf8Impl.
 * Bytes below 0x80 are ASCII in each page, so the tables cover only the upper half and are indexed
 * by byte - 0x80. A malformed byte does not stop a conversion: the decoder reports it, moves on by
 * one, and each caller picks its own substitute.
 */
#include "foundation/platform/codepage.h"

#include <array>
#include <unordered_map>

namespace kx::cp {
namespace {

#include "foundation/platform/codepage_tables.inc"

// Utf8 shares the Windows-1252 table, which toUtf8 needs for bytes that do not decode.
const char16_t* tableOf(CodePage cp) {
  switch (cp) {
    case CodePage::Dos437: return kDos437;
    case CodePage::Dos850: return kDos850;
    case CodePage::Windows1252:
    case CodePage::Utf8: break;
  }
  return kWindows1252;
}

// Writes one to four bytes by the size of c, without checking for surrogates or an upper limit.
// U+20AC takes three: 0xE2, 0x82, 0xAC.
void appendUtf8Impl(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Returns U+FFFFFFFF for a
// malformed byte (i advanced by one).
char32_t decodeUtf8Impl(std::string_view text, size_t& i) {
  // The caller must ensure i < text.size(); the loops here do so by their condition.
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    c = b0 & 0x07;
  } else {
    ++i;
    return kInvalidCodePoint;
  }
  // A sequence cut off by the end of the text counts as malformed at its lead byte; the remaining
  // bytes are then tried one by one.
  if (i + len > text.size()) {
    ++i;
    return kInvalidCodePoint;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalidCodePoint;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Each code point has just one accepted form: 0xC0 0x80 would decode to 0 in two bytes and is
  // refused. Surrogates and values above 0x10FFFF are refused too.
  const bool overlong = (len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
    ++i;
    return kInvalidCodePoint;
  }
  i += len;
  return c;
}

// Maps code points back to bytes 0x80 to 0xFF. All three maps are built on the first call and then
// kept, so the returned reference stays valid between calls.
const std::unordered_map<char32_t, unsigned char>& reverseOf(CodePage cp) {
  static const auto build = [](CodePage page) {
    std::unordered_map<char32_t, unsigned char> m;
    const char16_t* t = tableOf(page);
    // emplace keeps the first entry, so if a table held a code point twice, the lower byte would
    // win.
    for (int b = 0; b < 128; ++b) m.emplace(t[b], static_cast<unsigned char>(0x80 + b));
    return m;
  };
  static const auto w = build(CodePage::Windows1252);
  static const auto d437 = build(CodePage::Dos437);
  static const auto d850 = build(CodePage::Dos850);
  switch (cp) {
    case CodePage::Dos437: return d437;
    case CodePage::Dos850: return d850;
    case CodePage::Windows1252:
    case CodePage::Utf8: break;
  }
  return w;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (decodeUtf8Impl(bytes, i) == kInvalidCodePoint) return false;
  }
  return true;
}

char32_t nextCodePoint(std::string_view text, size_t& i) { return decodeUtf8Impl(text, i); }

void appendCodePoint(std::string& out, char32_t c) { appendUtf8Impl(out, c); }

std::u32string toCodePoints(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    char32_t c = decodeUtf8Impl(utf8, i);
    // Only bytes from 0x80 up can be malformed, so the marks lie in U+DC80 to U+DCFF, which the
    // decoder never returns for well-formed text.
    if (c == kInvalidCodePoint) c = 0xDC00 + static_cast<unsigned char>(utf8[start]);
    out += c;
  }
  return out;
}

std::string toUtf8(std::string_view bytes, CodePage cp) {
  const char16_t* t = tableOf(cp);
  if (cp == CodePage::Utf8) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
      const size_t start = i;
      const char32_t c = decodeUtf8Impl(bytes, i);
      // The index cannot go negative: a byte below 0x80 always decodes.
      if (c == kInvalidCodePoint)
        appendUtf8Impl(out, t[static_cast<unsigned char>(bytes[start]) - 0x80]);
      else
        out.append(bytes.substr(start, i - start));
    }
    return out;
  }
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    appendUtf8Impl(out, b < 0x80 ? b : t[b - 0x80]);
  }
  return out;
}

std::string fromUtf8(std::string_view utf8, CodePage cp, char replacement) {
  if (cp == CodePage::Utf8) return std::string(utf8);
  const auto& rev = reverseOf(cp);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t c = decodeUtf8Impl(utf8, i);
    if (c == kInvalidCodePoint) {
      // Not UTF-8: keep the byte as it is, it is most likely already 8-bit text.
      out += utf8[start];
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (auto it = rev.find(c); it != rev.end()) {
      out += static_cast<char>(it->second);
    } else {
      out += replacement;
    }
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    char32_t c = decodeUtf8Impl(utf8, i);
    if (c == kInvalidCodePoint) {
      // Not UTF-8: take the byte as Windows-1252.
      const auto b = static_cast<unsigned char>(utf8[start]);
      c = b < 0x80 ? b : kWindows1252[b - 0x80];
    }
    // Beyond 16 bits a surrogate pair is needed. U+1F600 leaves 0xF600, whose upper bits give
    // 0xD83D and lower ten bits 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate counts only with a low one right after it; the pair is joined and the extra
    // unit skipped. Any surrogate left alone becomes U+FFFD, since UTF-8 has no form for it.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8Impl(out, c);
  }
  return out;
}

}  // namespace kx::cp
