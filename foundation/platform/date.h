#pragma once
// A calendar day: the one date value of the system, used by regional
// formats, dBase date fields and date pickers alike. Each of those keeps its
// own text form beside it; here is only the ISO form that logs, scenarios and
// tools write.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace kx::platform {

struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const Date&) const = default;
  // A real calendar day of the years 1 to 9999.
  bool valid() const;
};

// Today in the local time zone.
Date today();

// "2024-02-29".
std::string isoDate(const Date& date);
// A valid day written "2024-02-29"; nullopt for anything else.
std::optional<Date> parseIsoDate(std::string_view text);

}  // namespace kx::platform
