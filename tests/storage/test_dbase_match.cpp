// The one rule by which a field's content equals a wanted value: the table's
// lookups and IndexOrder must agree on every case, and IndexOrder sorts by it.
#include <gtest/gtest.h>

#include "foundation/storage/dbase/index_order.h"
#include "foundation/storage/dbase/table.h"
#include "tests/support/temp_dir.h"

namespace kx::dbase {
namespace {

using test::TempDir;

// Each case describes a table with one field and one row, and whether a lookup for the wanted
// value must hit that row.
struct Case {
  const char* name;
  Field field;
  Value stored;
  Value wanted;
  bool equal;
};

// Three paths are held to the same answer: the table's count, a search through IndexOrder, and the
// matching inside updateWhere. A rule changed in only one of them fails here with the name of the
// case.
TEST(DbaseKeyRule, LookupsAndIndexOrderAgree) {
  const Field text = Field::character("KENNUNG", 20);
  const Field whole = Field::numeric("TID", 20);
  const Field money = Field::numeric("BETRAG", 10, 2);
  const Field day = Field::date("DATUM");
  const Field flag = Field::logical("NEU");
  // Converted to double it becomes 9007199254740992, which is big - 1. A comparison through double
  // would therefore call the "differ by one" case equal.
  const int64_t big = 9007199254740993;  // 2^53 + 1: no double holds it
  // The rule depends on the field's type and not only on the value: true does not match 1 in a
  // numeric field, yet 1 matches true in a logical field. A wanted value that cannot be converted
  // matches nothing and raises no error. Blank equals null in every type but is neither zero nor
  // false.
  const Case cases[] = {
      {"text equals", text, std::string("B-1"), std::string("B-1"), true},
      {"trailing blanks do not count", text, std::string("B-1"), std::string("B-1   "), true},
      {"leading blanks count", text, std::string("B-1"), std::string(" B-1"), false},
      {"case counts", text, std::string("B-1"), std::string("b-1"), false},
      {"a prefix is not equal", text, std::string("B-10"), std::string("B-1"), false},
      {"umlauts in the code page", text, std::string("Bär"), std::string("Bär"), true},
      {"blank text and null", text, std::string(), null(), true},
      {"blank text and empty text", text, std::string(), std::string(), true},
      {"a number as text", text, std::string("7"), int64_t(7), true},
      {"integer by value", whole, int64_t(7), int64_t(7), true},
      {"integer as real", whole, int64_t(7), 7.0, true},
      {"integer as text", whole, int64_t(7), std::string(" 7"), true},
      {"text that is no number", whole, int64_t(7), std::string("sieben"), false},
      {"boolean in a numeric field", whole, int64_t(1), true, false},
      {"large integers exactly", whole, big, big, true},
      {"large integers differ by one", whole, big, big - 1, false},
      {"blank number and null", whole, null(), null(), true},
      {"blank number is not zero", whole, null(), int64_t(0), false},
      {"zero is not blank", whole, int64_t(0), null(), false},
      {"decimals by value", money, 2.5, std::string("2.50"), true},
      {"decimals are not rounded away", money, 2.5, int64_t(2), false},
      {"date", day, Date{2024, 2, 29}, Date{2024, 2, 29}, true},
      {"date as field text", day, Date{2024, 2, 29}, std::string("20240229"), true},
      {"date as ISO text", day, Date{2024, 2, 29}, std::string("2024-02-29"), true},
      {"date as number", day, Date{2024, 2, 29}, int64_t(20240229), false},
      {"impossible date", day, Date{2024, 2, 29}, Date{2023, 2, 29}, false},
      {"blank date and blank text", day, null(), std::string(" "), true},
      {"logical true", flag, true, true, true},
      {"logical as J", flag, true, std::string("J"), true},
      {"logical as W", flag, true, std::string("w"), true},
      {"logical as number", flag, true, int64_t(1), true},
      {"false is not true", flag, true, false, false},
      {"no truth value matches nothing", flag, true, std::string("vielleicht"), false},
      {"blank logical and null", flag, null(), null(), true},
      {"blank logical is not false", flag, null(), false, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // The last option lets create replace the k.dbf of the previous case; without it the second
    // round would throw. Each case thus starts from an empty table with its own field.
    Table t = Table::create(dir.file("k.dbf"), {c.field}, {Version::DBase3, cp::CodePage::Dos850, true});
    t.append({c.stored});
    // With a single row the number of hits is 1 or 0, so counts and result sizes can be compared
    // with the same figure.
    const size_t expected = c.equal ? 1 : 0;
    EXPECT_EQ(t.count({{c.field.name, c.wanted}}), expected) << c.name;
    EXPECT_EQ(IndexOrder(t, "idx", c.field.name).findAll(c.wanted).size(), expected) << c.name;
    // The empty change list leaves the row's values alone; only the returned number of matches is
    // of interest.
    EXPECT_EQ(t.updateWhere({{c.field.name, c.wanted}}, {}), expected) << c.name;
  }
}

// Equal keys must stay in file order, which makes the first match in the index also the first in
// the file.
TEST(DbaseKeyRule, IndexOrderSortsBlankFirstThenByValue) {
  TempDir dir;
  Table t = Table::create(dir.file("o.dbf"),
                          {Field::numeric("BETRAG", 10, 2), Field::date("DATUM"), Field::logical("NEU"),
                           Field::character("NAME", 10)});
  t.append({3.0, Date{2024, 1, 2}, true, std::string("b")});
  t.append({null(), null(), null(), std::string()});
  t.append({-1.5, Date{1999, 12, 31}, false, std::string("\xC3\xA4")});  // ä sorts after every ASCII letter
  t.append({10.0, Date{2024, 1, 10}, false, std::string("B")});
  t.append({2.25, Date{2024, 1, 2}, true, std::string("a")});
  // The keys by row are 3, blank, -1.5, 10 and 2.25. Sorted as text, 10 would come before 2.25; by
  // value it comes last.
  EXPECT_EQ(IndexOrder(t, "i", "BETRAG").recnos(), (std::vector<uint32_t>{1, 2, 4, 0, 3}));
  // Rows 0 and 4 hold the same date and keep their file order, ahead of row 3, eight days later.
  EXPECT_EQ(IndexOrder(t, "i", "DATUM").recnos(), (std::vector<uint32_t>{1, 2, 0, 4, 3}));
  // Blank, then false in rows 2 and 3, then true in rows 0 and 4.
  EXPECT_EQ(IndexOrder(t, "i", "NEU").recnos(), (std::vector<uint32_t>{1, 2, 3, 0, 4}));
  // Capital B comes before small a, so letters sort by their byte and not as in a dictionary.
  EXPECT_EQ(IndexOrder(t, "i", "NAME").recnos(), (std::vector<uint32_t>{1, 3, 4, 0, 2}));
}

}  // namespace
}  // namespace kx::dbase
