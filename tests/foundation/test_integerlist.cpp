/*
 * Checks a growable list of 32-bit integers: how its size and capacity move apart, and what a
 * refused call leaves behind. Two helpers serve the tests, one copying the list into a vector for
 * comparison, the other turning a raised error into its text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "foundation/intlist/integerlist.h"

using kx::TIntegerlist;
using kx::TIntegerlistError;

namespace {

// Walks from begin to end, so spare slots beyond the size do not show up.
std::vector<int32_t> contents(const TIntegerlist& list) {
  return std::vector<int32_t>(list.begin(), list.end());
}

// The message of the error a call raises, or "" when it raises none.
template <class Fn>
std::string failure(Fn&& fn) {
  // Just the list's own error type is caught; another exception leaves this helper and fails the
  // test.
  try {
    fn();
  } catch (const TIntegerlistError& e) {
    return e.what();
  }
  return "";
}

TEST(IntegerList, NewListIsEmpty) {
  TIntegerlist list;
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_FALSE(list.find(0));
}

TEST(IntegerList, GrowthSequence) {
  TIntegerlist list;
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < 96; ++i) {
    list.add(i);
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  // The capacity grows by 4 up to 12, by 16 up to 76, then by a quarter rounded down: 76 + 19 =
  // 95, 95 + 23 = 118. The 96th value forces the last step.
  EXPECT_EQ(capacities, (std::vector<int32_t>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  EXPECT_EQ(list.Size(), 96);
  for (int32_t i = 0; i < 96; ++i) EXPECT_EQ(list.Getvalues(i), i);
}

TEST(IntegerList, AddUniqueAndFind) {
  TIntegerlist list;
  list.SetCapacity(10);
  list.addUnique(0);
  list.addUnique(0);
  list.addUnique(7);
  list.addUnique(7);
  EXPECT_EQ(contents(list), (std::vector<int32_t>{0, 7}));
  EXPECT_TRUE(list.find(7));
  EXPECT_FALSE(list.find(8));
  // Spare slots hold 0, but 0 is only found when it was added.
  TIntegerlist other;
  other.SetCapacity(10);
  other.add(5);
  EXPECT_FALSE(other.find(0));
}

TEST(IntegerList, ClearLeavesCapacityFour) {
  TIntegerlist list;
  for (int i = 0; i < 30; ++i) list.add(i);
  list.clear();
  EXPECT_EQ(list.Size(), 0);
  // Clearing does not return to the capacity 0 of a new list.
  EXPECT_EQ(list.Capacity(), 4);
  list.add(1);
  EXPECT_EQ(contents(list), (std::vector<int32_t>{1}));
}

TEST(IntegerList, IndexOutOfRange) {
  TIntegerlist list;
  for (int i = 1; i <= 5; ++i) list.add(i * 10);
  list.Setvalues(4, 99);
  EXPECT_EQ(list.Getvalues(4), 99);
  // Five values make 0 to 4 valid; 5 is the first index past the end.
  for (int32_t index : {-1, 5, 6}) {
    EXPECT_EQ(failure([&] { list.Getvalues(index); }), "Index out of range") << index;
    EXPECT_EQ(failure([&] { list.Setvalues(index, 1); }), "Index out of range") << index;
  }
  EXPECT_EQ(contents(list), (std::vector<int32_t>{10, 20, 30, 40, 99}));
}

TEST(IntegerList, SetSize) {
  TIntegerlist list;
  for (int i = 1; i <= 5; ++i) list.add(i);
  list.SetSize(2);
  EXPECT_EQ(contents(list), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(failure([&] { list.Getvalues(2); }), "Index out of range");
  // Growing again shows zeros, not the old values.
  list.SetSize(4);
  EXPECT_EQ(contents(list), (std::vector<int32_t>{1, 2, 0, 0}));
  // Five single adds had brought the capacity to 8, and resizing within it changes nothing; a size
  // of 20 is then met exactly.
  EXPECT_EQ(list.Capacity(), 8);
  list.SetSize(20);
  EXPECT_EQ(list.Capacity(), 20);
  EXPECT_EQ(list.Size(), 20);
}

TEST(IntegerList, FailuresKeepTheListUnchanged) {
  TIntegerlist list;
  for (int i = 1; i <= 5; ++i) list.add(i);
  const auto before = contents(list);
  const int32_t capacity = list.Capacity();
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The calls hold the list by reference and run in the loop below, one after another on the same
  // list. A capacity of 4 is refused as it would cut off the fifth value.
  const Case cases[] = {
      {[&] { list.SetSize(-1); }, "Size not possible: -1"},
      {[&] { list.SetSize(134217728); }, "Size not possible: 134217728"},
      {[&] { list.SetCapacity(4); }, "Capacity not possible: 4"},
      {[&] { list.SetCapacity(-3); }, "Capacity not possible: -3"},
      {[&] { list.SetCapacity(134217728); }, "Capacity not possible: 134217728"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure(c.call), c.message);
    EXPECT_EQ(contents(list), before) << c.message;
    EXPECT_EQ(list.Capacity(), capacity) << c.message;
  }
  // A capacity equal to the size is accepted and drops the spare slots.
  list.SetCapacity(5);
  EXPECT_EQ(contents(list), before);
  EXPECT_EQ(list.Capacity(), 5);
}

}  // namespace
