// Values as OffsetBank converts them, and release percentages.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "offsetbank/release_percentage.h"
#include "offsetbank/values.h"

namespace {

using kx::offsetbank::FieldType;

// For a Boolean an empty out means the word was not recognised; for Text it is simply the empty
// input handed back unchanged.
struct ConversionCase {
  FieldType type;
  std::string in;
  std::string out;
};

TEST(OffsetBankValues, ConvertedByTypeCode) {
  const ConversionCase cases[] = {
      {FieldType::Decimal, "12,5", "12.5"},
      {FieldType::Decimal, "1,234,5", "1.234.5"},  // every comma
      {FieldType::Decimal, "4.25", "4.25"},
      {FieldType::Boolean, "Wahr", "true"},
      {FieldType::Boolean, "Falsch", "false"},
      {FieldType::Boolean, "wahr", ""},  // exact words only
      {FieldType::Boolean, "unbekannt", ""},
      {FieldType::Boolean, "true", ""},
      {FieldType::Text, "a,b \"c\" Grünland", "a,b \"c\" Grünland"},
      {FieldType::Code, "MS", "MS"},
      {FieldType::Integer, "12,0", "12,0"},
      {FieldType::Date, "14.05.2019", "14.05.2019"},
      {FieldType::Text, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kx::offsetbank::convertValue(c.type, c.in), c.out) << c.in;
}

// The check takes text that has already been converted, so the point is the only separator: "12,5"
// is refused. "1.234.5", which conversion makes of "1,234,5", is refused here as well.
TEST(OffsetBankValues, DecimalNumbersAfterConversion) {
  for (const char* yes : {"12.5", "-3", "+0.5", ".5", "7.", "1e3", "2.5E-2", "800000"})
    EXPECT_TRUE(kx::offsetbank::isDecimalNumber(yes)) << yes;
  for (const char* no : {"", "abc", "1.234.5", "12,5", ".", "-", "1e", "1 000", "12.5x", "0x10"})
    EXPECT_FALSE(kx::offsetbank::isDecimalNumber(no)) << no;
}

struct PercentageCase {
  int32_t total;
  int32_t released;
  std::optional<int32_t> percentage;
};

// Ties go to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
// Rounding half up would fail on 12, 62 and 0, truncation on 38, 88, 67 and 2. A total of zero or
// below has no percentage, which nullopt keeps apart from a real 0.
TEST(OffsetBankValues, ReleasePercentageRoundsHalfToEven) {
  const PercentageCase cases[] = {
      {8, 1, 12},  // 12.5
      {8, 3, 38},  // 37.5
      {8, 5, 62},  // 62.5
      {8, 7, 88},  // 87.5
      {8000, 3000, 38},
      {3, 1, 33},
      {3, 2, 67},
      {200, 1, 0},  // 0.5
      {200, 3, 2},  // 1.5
      {10, 10, 100},
      {10, 0, 0},
      {0, 1, std::nullopt},
      {-8, 1, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kx::offsetbank::ReleasePercentage(c.total, c.released), c.percentage) << c.total << " " << c.released;
}

}  // namespace
