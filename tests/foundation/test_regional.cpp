/*
 * Checks how dates are written and read under regional settings that come from German defaults,
 * from the settings store or from an override. These settings outlive a single test, so the
 * fixture drops the override and reloads them before and after each one.
 */
#include <gtest/gtest.h>

#include "foundation/platform/regional.h"
#include "foundation/platform/settings.h"
#include "tests/foundation/support/settings_root.h"

using namespace kx::platform;

namespace {

class RegionalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overrideRegionalSettings(std::nullopt);
    reloadRegionalSettings();
  }
  void TearDown() override {
    overrideRegionalSettings(std::nullopt);
    reloadRegionalSettings();
  }
  // A member lives from before SetUp until after TearDown, so both reloads read the temporary
  // store.
  kx::test::ScopedSettingsRoot scoped;
};

TEST_F(RegionalTest, GermanDefaults) {
  const RegionalSettings s = regionalSettings();
  EXPECT_EQ(s.decimalSeparator, ',');
  EXPECT_EQ(s.shortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(s.dateTimeFormat(), "dd.MM.yyyy HH:mm:ss");
  EXPECT_EQ(formatDate(Date{2012, 3, 5}), "05.03.2012");
  EXPECT_EQ(formatDateTime(DateTime{{2012, 3, 5}, 14, 7, 9}), "05.03.2012 14:07:09");
}

TEST_F(RegionalTest, UserSettingsFromTheStore) {
  SettingsStore store = SettingsStore::currentUser();
  // The path may be divided between the first two arguments at either place; both writes reach the
  // same section.
  store.writeString("Control Panel\\International", "", "sDecimal", ".");
  store.writeString("Control Panel", "International", "sShortDate", "yyyy-MM-dd");
  reloadRegionalSettings();
  EXPECT_EQ(decimalSeparator(), '.');
  EXPECT_EQ(formatDate(Date{2012, 3, 5}), "2012-03-05");
  // Leading zeros are optional when reading, though the format writes them.
  EXPECT_EQ(parseDate("2012-3-5"), (Date{2012, 3, 5}));
}

TEST_F(RegionalTest, OverrideForTests) {
  RegionalSettings s;
  s.shortDateFormat = "M/d/yyyy";
  s.decimalSeparator = '.';
  overrideRegionalSettings(s);
  EXPECT_EQ(formatDate(Date{2012, 3, 5}), "3/5/2012");
  EXPECT_EQ(parseDate("12/24/2011"), (Date{2011, 12, 24}));
  // An empty override brings back the settings from the store, here the defaults.
  overrideRegionalSettings(std::nullopt);
  EXPECT_EQ(formatDate(Date{2012, 3, 5}), "05.03.2012");
}

TEST_F(RegionalTest, FormatPictures) {
  const DateTime v{{2012, 3, 5}, 9, 4, 3};
  struct Case {
    const char* format;
    const char* text;
  };
  // The number of letters picks the form: d is 5, dd is 05, ddd is Mo and dddd is Montag. Text in
  // single quotes is copied without them.
  const Case cases[] = {
      {"d.M.yy", "5.3.12"},
      {"dddd, d. MMMM yyyy", "Montag, 5. März 2012"},
      {"ddd dd MMM", "Mo 05 Mär"},
      {"H:mm 'Uhr'", "9:04 Uhr"},
      {"hh:mm:ss", "09:04:03"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDateTime(v, c.format), c.text) << c.format;
}

TEST_F(RegionalTest, ParseDateInTheShortFormat) {
  const int year = today().year;
  struct Case {
    const char* text;
    std::optional<Date> date;
  };
  // A missing year means the current one, but 5.3. with its open end is refused. Blanks around the
  // date are allowed, a time after it is not.
  const Case cases[] = {
      {"05.03.2012", Date{2012, 3, 5}},
      {" 5.3.2012 ", Date{2012, 3, 5}},
      {"29.02.2012", Date{2012, 2, 29}},
      {"29.02.2011", std::nullopt},
      {"31.04.2012", std::nullopt},
      {"5.3.", std::nullopt},
      {"5.3", Date{year, 3, 5}},
      {"2012-03-05", std::nullopt},
      {"05.03.2012 10:00", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"00.01.2000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDate(c.text), c.date) << c.text;
  // Two-digit years lie within 50 years of this year.
  const int yy = year % 100;
  EXPECT_EQ(parseDate("1.1." + std::to_string(yy))->year, year);
  EXPECT_EQ(parseDate("1.1.12")->year % 100, 12);
  // The century is not spelled out, as it depends on the current year.
  EXPECT_LE(std::abs(parseDate("1.1.12")->year - year), 50);
}

TEST_F(RegionalTest, TodayIsAValidDate) { EXPECT_TRUE(today().valid()); }

}  // namespace
