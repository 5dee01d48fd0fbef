// The general number format of real values and rounding halves to even.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/helpers/realformat.h"
#include "foundation/helpers/rounding.h"
#include "tests/support/param_names.h"

namespace {

// Values and texts meet in one table so that a new edge case needs one more entry and no new test
// body.
struct FormatCase {
  double value;
  const char* comma;  // written with a decimal comma
};

// Each FormatCase runs as a test of its own, so one wrong text does not hide the others.
class RealFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RealFormat, WritesGeneralFormat) {
  EXPECT_EQ(kx::FormatRealGeneral(GetParam().value, ','), GetParam().comma);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealFormat,
    ::testing::Values(
        FormatCase{12.5, "12,5"}, FormatCase{2.0, "2"}, FormatCase{0.0, "0"},
        FormatCase{-0.0, "0"}, FormatCase{-12.25, "-12,25"}, FormatCase{0.1, "0,1"},
        FormatCase{1.0 / 3.0, "0,333333333333333"}, FormatCase{2.0 / 3.0, "0,666666666666667"},
        FormatCase{3456789.123, "3456789,123"}, FormatCase{5934567.25, "5934567,25"},
        FormatCase{1234567.0, "1234567"}, FormatCase{100.0, "100"}, FormatCase{1e14, "100000000000000"},
        // 15 digits before the separator stay fixed, 16 switch to scientific
        FormatCase{999999999999999.0, "999999999999999"}, FormatCase{1e15, "1E15"},
        FormatCase{1234567890123456.0, "1,23456789012346E15"}, FormatCase{1e20, "1E20"},
        FormatCase{-2.5e20, "-2,5E20"}, FormatCase{1e300, "1E300"},
        // rounding to 15 digits that carries into a 16th digit before the separator
        FormatCase{999999999999999.9, "1E15"},
        // magnitudes down to 0.00001 stay fixed
        FormatCase{0.00001, "0,00001"}, FormatCase{0.000012345, "0,000012345"},
        FormatCase{-0.00001, "-0,00001"}, FormatCase{0.0001, "0,0001"},
        FormatCase{0.000009, "9E-6"}, FormatCase{1.5e-6, "1,5E-6"}, FormatCase{-1.5e-6, "-1,5E-6"},
        FormatCase{1e-10, "1E-10"}, FormatCase{1.25e-100, "1,25E-100"},
        FormatCase{5e-324, "4,94065645841247E-324"},
        // rounding up to 0.00001 makes the value fixed
        FormatCase{0.0000099999999999999999, "0,00001"},
        // 15 significant digits, then the last one rounded
        FormatCase{0.1 + 0.2, "0,3"}, FormatCase{123456.7890123456789, "123456,789012346"}),
    [](const auto& info) { return kx::test::numberName(info.param.value); });

// The separator also applies to the scientific form, and a whole number such as 2 gets none.
TEST(RealFormat, UsesTheGivenSeparator) {
  EXPECT_EQ(kx::FormatRealGeneral(12.5, '.'), "12.5");
  EXPECT_EQ(kx::FormatRealGeneral(1.5e-6, '.'), "1.5E-6");
  EXPECT_EQ(kx::FormatRealGeneral(2.0, '.'), "2");
}

// Infinity keeps its sign, and these texts hold no separator.
TEST(RealFormat, WritesSpecialValues) {
  EXPECT_EQ(kx::FormatRealGeneral(std::numeric_limits<double>::quiet_NaN(), ','), "NAN");
  EXPECT_EQ(kx::FormatRealGeneral(std::numeric_limits<double>::infinity(), ','), "INF");
  EXPECT_EQ(kx::FormatRealGeneral(-std::numeric_limits<double>::infinity(), ','), "-INF");
}

// Results are compared with ==, for which -0.0 equals 0.0, so the cases -0.5 and -0.3 accept a
// zero of either sign.
struct RoundCase {
  double value;
  double rounded;
};

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven, RoundsToWholeNumber) {
  EXPECT_EQ(kx::RoundHalfEven(GetParam().value), GetParam().rounded) << GetParam().value;
}

// Two cases catch an implementation that adds 0.5 and takes the floor. 0.49999999999999994 is the
// largest double below 0.5, and its sum with 0.5 rounds to 1. 4503599627370497 is 2^52 + 1, where
// doubles are 1 apart, so adding 0.5 would round to the next even number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundHalfEven,
    ::testing::Values(RoundCase{3456789.5, 3456790.0}, RoundCase{3456788.5, 3456788.0},
                      RoundCase{0.5, 0.0}, RoundCase{1.5, 2.0}, RoundCase{2.5, 2.0},
                      RoundCase{-0.5, 0.0}, RoundCase{-1.5, -2.0}, RoundCase{-2.5, -2.0},
                      RoundCase{2.4999999, 2.0}, RoundCase{2.5000001, 3.0},
                      RoundCase{-2.5000001, -3.0}, RoundCase{-0.3, 0.0}, RoundCase{-0.7, -1.0},
                      RoundCase{5934567.49, 5934567.0}, RoundCase{7.0, 7.0},
                      RoundCase{4503599627370497.0, 4503599627370497.0},
                      RoundCase{0.49999999999999994, 0.0}),
    [](const auto& info) { return kx::test::numberName(info.param.value); });

// NaN is unequal to itself, so it needs isnan, while infinity can be compared directly.
TEST(RoundHalfEvenSpecial, KeepsNonFiniteValues) {
  EXPECT_TRUE(std::isnan(kx::RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(kx::RoundHalfEven(std::numeric_limits<double>::infinity()),
            std::numeric_limits<double>::infinity());
}

}  // namespace
