#pragma once
// Regional formats of the user: decimal separator, short date format and the
// date-and-time format of logs. German defaults; a user may change them in
// the settings store (key "Control Panel\International": sDecimal,
// sThousand, sShortDate, sTimeFormat, as on Windows); tests override them.
//
// Format pictures: d/dd day, ddd/dddd German weekday name, M/MM month,
// MMM/MMMM German month name, yy/yyyy year, H/HH or h/hh hour (24-hour
// clock), m/mm minute, s/ss second, '...' literal text; other characters are
// copied as they are.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/platform/date.h"

namespace kx::platform {

struct RegionalSettings {
  char decimalSeparator = ',';
  char thousandSeparator = '.';
  std::string shortDateFormat = "dd.MM.yyyy";
  std::string timeFormat = "HH:mm:ss";
  // Date and time as logs and documents write them: "dd.MM.yyyy HH:mm:ss".
  std::string dateTimeFormat() const { return shortDateFormat + " " + timeFormat; }
};

struct DateTime {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The user's settings: the override when one is set, else those of the
// settings store (read once, German defaults for what is absent).
RegionalSettings regionalSettings();
// Replaces the user's settings for this process (tests); nullopt ends it.
void overrideRegionalSettings(std::optional<RegionalSettings> settings);
// Forgets the settings read from the store, so the next use reads them again.
void reloadRegionalSettings();

char decimalSeparator();

DateTime now();

std::string formatDate(const Date& date, std::string_view format);
std::string formatDateTime(const DateTime& value, std::string_view format);
// In the user's short date format.
std::string formatDate(const Date& date);
// In the user's date-and-time format.
std::string formatDateTime(const DateTime& value);

// Reads a date written in a date format: day, month and year in the format's
// order, separated by its separator, with or without leading zeros; a year of
// one or two digits lies within 50 years of the current year; without a year
// the current year. nullopt for anything else, and for dates that do not exist.
std::optional<Date> parseDate(std::string_view text, std::string_view format);
// In the user's short date format.
std::optional<Date> parseDate(std::string_view text);

}  // namespace kx::platform
