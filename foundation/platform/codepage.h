#pragma once
// Conversions between UTF-8 (used everywhere inside the code) and the 8-bit
// code pages met at the boundaries: Windows-1252 (host API, host records,
// dBase files we write) and the DOS code pages 437 and 850 (older dBase files);
// Utf8 names tables that GIS tools write in UTF-8 (their .cpg says so).
#include <string>
#include <string_view>

namespace kx::cp {

enum class CodePage { Windows1252, Dos437, Dos850, Utf8 };

// 8-bit text in the given code page -> UTF-8. From Utf8, a byte that is no
// part of well-formed UTF-8 is taken as Windows-1252.
std::string toUtf8(std::string_view bytes, CodePage cp = CodePage::Windows1252);

// UTF-8 -> 8-bit text in the given code page. Characters the code page cannot
// hold become the replacement byte. Malformed UTF-8 bytes are taken as Windows-1252.
// To Utf8 the text stays as it is.
std::string fromUtf8(std::string_view utf8, CodePage cp = CodePage::Windows1252,
                     char replacement = '?');

// UTF-8 <-> UTF-16 (export arguments of some deliverables are UTF-16).
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Whether the bytes are well-formed UTF-8 (pure ASCII is).
bool isValidUtf8(std::string_view bytes);

// Code points of UTF-8 text. nextCodePoint decodes the sequence at text[i]
// and advances i; a malformed byte gives kInvalidCodePoint and advances i by one.
constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;
char32_t nextCodePoint(std::string_view text, size_t& i);
void appendCodePoint(std::string& out, char32_t c);
// The code points of UTF-8 text; a malformed byte b becomes U+DC00 + b, a
// value no well-formed text holds, so it still compares as itself.
std::u32string toCodePoints(std::string_view utf8);

// Short forms for the host boundary (Windows-1252).
inline std::string ansi(std::string_view utf8) { return fromUtf8(utf8); }
inline std::string fromAnsi(std::string_view bytes) { return toUtf8(bytes); }

}  // namespace kx::cp
