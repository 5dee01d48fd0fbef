// The one date value: which days exist, and its ISO text both ways.
#include <gtest/gtest.h>

#include "foundation/platform/date.h"

namespace kx::platform {
namespace {

TEST(Date, ValidDaysAndIsoText) {
  struct Case {
    const char* iso;
    std::optional<Date> date;
  };
  // 1900 divides by 100 but not by 400 and has no 29 February; 2000 divides by both and has one.
  // Year 0 is refused, and the text must have exactly the padded form, without blanks around it.
  const Case cases[] = {
      {"2024-02-29", Date{2024, 2, 29}},  {"2023-02-29", std::nullopt}, {"1900-02-29", std::nullopt},
      {"2000-02-29", Date{2000, 2, 29}},  {"2024-04-31", std::nullopt}, {"2024-12-31", Date{2024, 12, 31}},
      {"0000-01-01", std::nullopt},       {"9999-12-31", Date{9999, 12, 31}}, {"2024-13-01", std::nullopt},
      {"2024-1-01", std::nullopt},        {"20240101", std::nullopt},   {"2024-01-0x", std::nullopt},
      {" 2024-01-01", std::nullopt},      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseIsoDate(c.iso), c.date) << c.iso;
    // Only a date that exists has a text to write back.
    if (c.date) {
      EXPECT_EQ(isoDate(*c.date), c.iso);
    }
  }
  EXPECT_FALSE((Date{2024, 0, 1}).valid());
  // A default-built Date counts as no day.
  EXPECT_FALSE(Date{}.valid());
  EXPECT_LT((Date{2024, 1, 31}), (Date{2024, 2, 1}));
}

}  // namespace
}  // namespace kx::platform
