#pragma once
// TIntegerlist: a growable list of 32-bit integers (used for sets of object
// ids). Slots beyond the size always hold 0. Failures raise
// TIntegerlistError with the texts "Index out of range",
// "Size not possible: n" and "Capacity not possible: n"; the list is
// unchanged after a failure.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kx {

class TIntegerlistError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TIntegerlist {
 public:
  static constexpr int32_t MaxCapacity = 134217727;  // 0x7FFFFFF

  TIntegerlist() = default;

  // Appends; grows first when the list is full (capacity 0 -> 4 -> 8 -> 12
  // -> 28 -> 44 -> 60 -> 76 -> 95 ...).
  void add(int32_t value);
  // Appends only when the value is not in the list yet.
  void addUnique(int32_t value);
  // Whether one of the elements equals the value.
  bool find(int32_t value) const;
  // Size 0, then capacity 4.
  void clear();

  int32_t Getvalues(int32_t index) const;
  void Setvalues(int32_t index, int32_t value);
  // 0 <= n <= MaxCapacity. Growing beyond the capacity sets the capacity to
  // exactly n; shrinking sets the dropped slots to 0.
  void SetSize(int32_t n);
  // Size <= n <= MaxCapacity; the elements are kept.
  void SetCapacity(int32_t n);

  int32_t Size() const { return FSize; }
  int32_t Capacity() const { return FCapacity; }
  // The elements in use.
  std::span<const int32_t> values() const { return {FValues.data(), static_cast<size_t>(FSize)}; }
  const int32_t* begin() const { return FValues.data(); }
  const int32_t* end() const { return FValues.data() + FSize; }

 private:
  void Grow();

  std::vector<int32_t> FValues;  // its length is the capacity
  int32_t FSize = 0;
  int32_t FCapacity = 0;
};

}  // namespace kx
