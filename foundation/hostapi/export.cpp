/*
 * Converts texts between export arguments and UTF-8; writing cuts to the capacity after conversion
 * and ends with a zero.
 */
#include "foundation/hostapi/export.h"

#include <cstring>

#include "foundation/platform/codepage.h"

namespace kx {

std::string argText(KxArg arg, ArgText encoding) {
  if (arg == 0) return {};
  if (encoding == ArgText::Utf16) {
    const auto* p = reinterpret_cast<const char16_t*>(arg);
    size_t n = 0;
    while (p[n] != 0) ++n;
    return cp::utf16ToUtf8(std::u16string_view(p, n));
  }
  return cp::toUtf8(reinterpret_cast<const char*>(arg));
}

void writeArgText(KxArg buffer, KxArg capacity, const std::string& text, ArgText encoding) {
  // A negative capacity has to be refused before the cast to size_t makes it huge.
  if (buffer == 0 || capacity < 0) return;
  const auto cap = static_cast<size_t>(capacity);
  if (encoding == ArgText::Utf16) {
    std::u16string wide = cp::utf8ToUtf16(text);
    if (wide.size() > cap) wide.resize(cap);
    auto* p = reinterpret_cast<char16_t*>(buffer);
    std::memcpy(p, wide.data(), wide.size() * sizeof(char16_t));
    // At full length this is the unit after the capacity, so the buffer needs room for capacity +
    // 1 units.
    p[wide.size()] = 0;
  } else {
    copyToAnsiBuffer(reinterpret_cast<char*>(buffer), static_cast<int>(cap), text);
  }
}

void copyToAnsiBuffer(char* buffer, int capacity, const std::string& text) {
  if (!buffer || capacity < 0) return;
  std::string bytes = cp::ansi(text);
  // Cut after conversion, so capacity counts Windows-1252 bytes: "ä" takes one here, not its two
  // UTF-8 bytes.
  if (bytes.size() > static_cast<size_t>(capacity)) bytes.resize(static_cast<size_t>(capacity));
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = 0;
}

}  // namespace kx
