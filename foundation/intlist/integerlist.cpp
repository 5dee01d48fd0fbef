/*
 * Keeps a list of 32-bit integers in a vector whose length is the capacity, with FSize marking how
 * much of it is in use. Appending goes through Grow when the block is full, and each change of
 * capacity ends in SetCapacity, which checks the limits and swaps in a new block. Pointers from
 * begin() or values() therefore go stale once the capacity changes.
 */
#include "foundation/intlist/integerlist.h"

#include <algorithm>
#include <string>

namespace kx {

void TIntegerlist::Grow() {
  int32_t delta;
  if (FCapacity > 64)
    delta = FCapacity / 4;
  else if (FCapacity > 8)
    delta = 16;
  else
    delta = 4;
  // From 76 the step is 76 / 4 = 19, giving 95. At MaxCapacity the sum stays too large, so
  // SetCapacity throws.
  int32_t next = FCapacity + delta;
  // The last step stops at the largest capacity there is.
  if (next > MaxCapacity && FCapacity < MaxCapacity) next = MaxCapacity;
  SetCapacity(next);
}

void TIntegerlist::add(int32_t value) {
  if (FSize == FCapacity) Grow();
  FValues[static_cast<size_t>(FSize)] = value;
  ++FSize;
}

void TIntegerlist::addUnique(int32_t value) {
  if (!find(value)) add(value);
}

bool TIntegerlist::find(int32_t value) const {
  return std::find(begin(), end(), value) != end();
}

void TIntegerlist::clear() {
  // The size must drop first, since SetCapacity refuses a capacity below it.
  SetSize(0);
  SetCapacity(4);
}

int32_t TIntegerlist::Getvalues(int32_t index) const {
  if (index < 0 || index >= FSize) throw TIntegerlistError("Index out of range");
  return FValues[static_cast<size_t>(index)];
}

void TIntegerlist::Setvalues(int32_t index, int32_t value) {
  if (index < 0 || index >= FSize) throw TIntegerlistError("Index out of range");
  FValues[static_cast<size_t>(index)] = value;
}

void TIntegerlist::SetSize(int32_t n) {
  if (n < 0 || n > MaxCapacity) throw TIntegerlistError("Size not possible: " + std::to_string(n));
  if (n > FCapacity) SetCapacity(n);
  // Dropped slots are zeroed because a later SetSize may bring them back into use without writing
  // them.
  if (n < FSize)
    std::fill(FValues.begin() + n, FValues.begin() + FSize, 0);
  FSize = n;
}

void TIntegerlist::SetCapacity(int32_t n) {
  if (n < FSize || n > MaxCapacity) throw TIntegerlistError("Capacity not possible: " + std::to_string(n));
  if (n == FCapacity) return;
  // A new block first: if it cannot be had, the list stays as it was.
  std::vector<int32_t> values(static_cast<size_t>(n), 0);
  std::copy(FValues.begin(), FValues.begin() + FSize, values.begin());
  FValues.swap(values);
  FCapacity = n;
}

}  // namespace kx
