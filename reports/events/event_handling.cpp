/*
 * Copies a zero-terminated text between two host addresses, in 16-bit or 8-bit units as the
 * encoding says, and cuts it to the capacity.
 */
#include "reports/events/event_handling.h"

#include <cstring>

namespace kx::reports {

namespace {

template <class Unit>
size_t unitsOf(const Unit* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

template <class Unit>
void copyUnits(KxArg source, KxArg destination, size_t capacity) {
  const auto* from = reinterpret_cast<const Unit*>(source);
  auto* to = reinterpret_cast<Unit*>(destination);
  const size_t length = from ? unitsOf(from) : 0;
  size_t n = length < capacity ? length : capacity;
  // With capacity 3 and two letters followed by a surrogate pair, n starts at 3, from[2] is the
  // pair's first half, and only 2 units are copied.
  if constexpr (sizeof(Unit) == 2) {
    // The cut falls between the two halves of a pair: leave out the first half too.
    if (n < length && n > 0 && isHighSurrogate(from[n - 1])) --n;
  }
  // memmove allows source and buffer to overlap; a null source has n = 0 and is not read.
  if (n) std::memmove(to, from, n * sizeof(Unit));
  to[n] = 0;
}

}  // namespace

void CopyAttributeText(KxArg source, KxArg destination, KxArg capacity, ArgText encoding) {
  if (destination == 0 || capacity < 0) return;
  const auto cap = static_cast<size_t>(capacity);
  if (encoding == ArgText::Utf16)
    copyUnits<char16_t>(source, destination, cap);
  else
    copyUnits<char>(source, destination, cap);
}

}  // namespace kx::reports
