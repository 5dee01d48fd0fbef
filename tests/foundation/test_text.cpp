// Integer parsing of the platform's text routines: the lenient reading of
// settings files and the strict reading of a whole word.
#include <gtest/gtest.h>

#include <optional>

#include "foundation/platform/text.h"

using kx::platform::parseInt32;
using kx::platform::parseInteger;

TEST(PlatformText, SettingsIntegersAllowBlanksDollarHexAndBitPatterns) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {" 42\t", 42},           {"-7", -7},          {"+7", 7},
      {"$FF", 255},            {"0x10", 16},        {"$FFFFFFFF", -1},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt}, {"$100000000", std::nullopt},
      {"", std::nullopt},      {"-", std::nullopt}, {"0x", std::nullopt},
      {"12a", std::nullopt},   {"1 2", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInt32(c.text), c.value) << "'" << c.text << "'";
}

TEST(PlatformText, WholeWordIntegersAreStrict) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-5", -5},
      {"+5", 5},
      {"0x1F", 31},
      {"-0x10", -16},
      {"010", 10},  // decimal, not octal
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"$FF", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"0x", std::nullopt},
      {"1.5", std::nullopt},
      {"Dispatch1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << "'" << c.text << "'";
}
