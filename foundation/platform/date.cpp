/*
 * Checks, prints and parses calendar days by the Gregorian leap year rule, applied to all years
 * alike. parseIsoDate accepts only the fixed ten-character form and then leaves the range check to
 * valid().
 */
#include "foundation/platform/date.h"

#include <cstdio>
#include <ctime>

#include "foundation/platform/local_time.h"

namespace kx::platform {
namespace {

// The month must be 1 to 12, as it indexes the table; valid() tests that first. 1900 has no leap
// day, 2000 has one.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool Date::valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

Date today() {
  const std::time_t t = std::time(nullptr);
  const std::tm tm = platform::localTime(t);
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string isoDate(const Date& d) {
  char buf[16];
  // The remainders bound each field's width, so the text fits the buffer even for an invalid date.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return buf;
}

std::optional<Date> parseIsoDate(std::string_view text) {
  // The length is tested first, so that the fixed positions below exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (char c : text.substr(starts[i], lengths[i])) {
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  const Date d{parts[0], parts[1], parts[2]};
  if (!d.valid()) return std::nullopt;
  return d;
}

}  // namespace kx::platform
