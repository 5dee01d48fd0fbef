/*
 * Supplies the user's regional settings and uses them to format and read dates. The settings come
 * from an override if one is set, otherwise from a cached copy of the settings store, both kept in
 * process-wide state behind one mutex. Formatting and parsing share parsePicture, which cuts a
 * format picture into elements: formatDateTime prints them one by one, while parseDate takes from
 * them only the order of the fields and the separator. The overloads without a format fetch the
 * current settings first and pass their picture on.
 */
#include "foundation/platform/regional.h"

#include <ctime>
#include <mutex>
#include <vector>

#include "foundation/platform/local_time.h"
#include "foundation/platform/regional_state.h"
#include "foundation/platform/settings.h"
#include "foundation/platform/shared_state.h"
#include "foundation/platform/text.h"

namespace kx::platform {
namespace {

constexpr const char* kKeyPath = "Control Panel";
constexpr const char* kSection = "International";

// The override and the cache are the process's, not this module's.
RegionalState& state() { return *sharedState().regional; }

const char* const kMonthNames[] = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kMonthShort[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kDayNames[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                 "Donnerstag", "Freitag", "Samstag"};
const char* const kDayShort[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

// Text that is not exactly one byte long, such as an empty value or a multi-byte UTF-8 character,
// gives the fallback.
char oneChar(const std::string& text, char fallback) { return text.size() == 1 ? text[0] : fallback; }

// Starts from the defaults of RegionalSettings and replaces only what the store holds in usable
// form, so a missing or blank entry leaves its default in place. It runs while regionalSettings
// holds the mutex and therefore must not call back into it.
RegionalSettings readFromStore() {
  RegionalSettings s;
  const SettingsStore store = SettingsStore::currentUser();
  s.decimalSeparator = oneChar(store.readString(kKeyPath, kSection, "sDecimal", ""), s.decimalSeparator);
  s.thousandSeparator = oneChar(store.readString(kKeyPath, kSection, "sThousand", ""), s.thousandSeparator);
  const std::string date = trimText(store.readString(kKeyPath, kSection, "sShortDate", ""));
  if (!date.empty()) s.shortDateFormat = date;
  const std::string time = trimText(store.readString(kKeyPath, kSection, "sTimeFormat", ""));
  if (!time.empty()) s.timeFormat = time;
  return s;
}

// 0 = Sunday.
int weekday(const Date& d) {
  int y = d.year;
  const int m = d.month;
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the previous year, so a leap day takes effect only
  // from March on. For 1 March 2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 =
  // 5, a Friday. The month must be 1 to 12, as it indexes the table.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d.day) % 7;
}

// The width is a minimum for the digits, without the sign: 5 at width 2 gives "05", -5 gives
// "-05", and 123 stays "123".
std::string number(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return value < 0 ? "-" + digits : digits;
}

// One element of a format picture: a run of one pattern letter, or literal text.
struct Element {
  char letter = 0;  // 0: literal
  int count = 0;
  std::string literal;
};

// Cuts "dd.MM.yyyy" into d×2, ".", M×2, "." and y×4. Letters are case-sensitive: M is the month, m
// the minute.
std::vector<Element> parsePicture(std::string_view format) {
  std::vector<Element> out;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'') {
      const size_t close = format.find('\'', i + 1);
      // A quote that is never closed makes the rest of the picture literal.
      const size_t end = close == std::string_view::npos ? format.size() : close;
      out.push_back({0, 0, std::string(format.substr(i + 1, end - i - 1))});
      i = close == std::string_view::npos ? format.size() : close + 1;
    } else if (c == 'd' || c == 'M' || c == 'y' || c == 'H' || c == 'h' || c == 'm' || c == 's') {
      size_t j = i;
      while (j < format.size() && format[j] == c) ++j;
      out.push_back({c, static_cast<int>(j - i), {}});
      i = j;
    } else {
      // Plain characters join a literal just before them, even a quoted one, so literal text
      // before the next pattern letter stays in one element.
      if (out.empty() || out.back().letter != 0) out.push_back({});
      out.back().literal += c;
      ++i;
    }
  }
  return out;
}

int currentYear() { return today().year; }

}  // namespace

// Returns a copy, so callers hold no reference into the shared state after the lock is released.
// The store is read on first need and then not again until reloadRegionalSettings.
RegionalSettings regionalSettings() {
  RegionalState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.override) return *s.override;
  if (!s.fromStore) s.fromStore = readFromStore();
  return *s.fromStore;
}

// Leaves the cached store settings alone; passing nullopt makes them effective again.
void overrideRegionalSettings(std::optional<RegionalSettings> settings) {
  RegionalState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.override = std::move(settings);
}

// Only drops the cache, so the next regionalSettings call without an override reads the store
// anew. An override stays in force.
void reloadRegionalSettings() {
  RegionalState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fromStore.reset();
}

char decimalSeparator() { return regionalSettings().decimalSeparator; }

DateTime now() {
  const std::time_t t = std::time(nullptr);
  const std::tm tm = platform::localTime(t);
  // tm counts years from 1900 and months from 0.
  return DateTime{{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string formatDateTime(const DateTime& v, std::string_view format) {
  std::string out;
  // Day and month names need a valid date, or at least a month in range, since they index tables;
  // otherwise the name is left out. Numbers are printed as they are.
  const bool validDate = v.date.valid();
  for (const Element& e : parsePicture(format)) {
    switch (e.letter) {
      case 0: out += e.literal; break;
      case 'd':
        if (e.count <= 2)
          out += number(v.date.day, e.count);
        else if (validDate)
          out += (e.count == 3 ? kDayShort : kDayNames)[weekday(v.date)];
        break;
      case 'M':
        if (e.count <= 2)
          out += number(v.date.month, e.count);
        else if (v.date.month >= 1 && v.date.month <= 12)
          out += (e.count == 3 ? kMonthShort : kMonthNames)[v.date.month - 1];
        break;
      // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give "2005".
      case 'y': out += e.count <= 2 ? number(v.date.year % 100, e.count) : number(v.date.year, 4); break;
      case 'H':
      // Both letters print the stored hour unchanged; h does not convert to a twelve-hour clock.
      case 'h': out += number(v.hour, e.count >= 2 ? 2 : 1); break;
      case 'm': out += number(v.minute, e.count >= 2 ? 2 : 1); break;
      case 's': out += number(v.second, e.count >= 2 ? 2 : 1); break;
    }
  }
  return out;
}

std::string formatDate(const Date& date, std::string_view format) {
  return formatDateTime(DateTime{date, 0, 0, 0}, format);
}

std::string formatDate(const Date& date) { return formatDate(date, regionalSettings().shortDateFormat); }

std::string formatDateTime(const DateTime& value) {
  return formatDateTime(value, regionalSettings().dateTimeFormat());
}

// Accepts digits and the picture's separator, in the picture's order, with either three parts or
// just day and month. Anything else gives nullopt, including blanks between the parts.
std::optional<Date> parseDate(std::string_view text, std::string_view format) {
  // The order of day, month and year and the separator, from the picture.
  std::vector<char> order;
  char separator = 0;
  for (const Element& e : parsePicture(format)) {
    if (e.letter == 'd' || e.letter == 'M' || e.letter == 'y') {
      if ((e.letter == 'd' || e.letter == 'M') && e.count > 2) return std::nullopt;  // names are not read
      order.push_back(e.letter);
    } else if (e.letter == 0 && separator == 0) {
      // The first literal that is not blank decides, by its first byte: "d. M. yyyy" gives '.'.
      const std::string lit = trimText(e.literal);
      if (!lit.empty()) separator = lit[0];
    }
  }
  if (order.size() != 3 || separator == 0) return std::nullopt;

  const std::string t = trimText(text);
  // Starting with one empty part makes a leading, doubled or trailing separator leave an empty
  // part, which is refused below.
  std::vector<std::string> parts{""};
  for (char c : t) {
    if (c == separator)
      parts.emplace_back();
    else if (c >= '0' && c <= '9')
      parts.back() += c;
    else
      return std::nullopt;
  }
  for (const auto& p : parts) {
    // At most four digits per part also keeps std::stoi within range.
    if (p.empty() || p.size() > 4) return std::nullopt;
  }
  Date d;
  int yearDigits = 0;
  if (parts.size() == 3) {
    for (size_t i = 0; i < 3; ++i) {
      const int v = std::stoi(parts[i]);
      if (order[i] == 'd') d.day = v;
      if (order[i] == 'M') d.month = v;
      if (order[i] == 'y') {
        d.year = v;
        yearDigits = static_cast<int>(parts[i].size());
      }
    }
  } else if (parts.size() == 2) {
    // Day and month in the picture's order, this year.
    size_t k = 0;
    for (char o : order) {
      if (o == 'y') continue;
      const int v = std::stoi(parts[k++]);
      (o == 'd' ? d.day : d.month) = v;
    }
    d.year = currentYear();
    // The year is already complete, so the century step below must not touch it.
    yearDigits = 4;
  } else {
    return std::nullopt;
  }
  // Years of one or two digits are placed in the hundred years that begin 50 years ago. If the
  // current year is 2024, the window starts at 1974: "74" becomes 1974, while "73" first becomes
  // 1973 and then, being below the window, 2073. A year of three or four digits is taken
  // literally.
  if (yearDigits <= 2) {
    const int window = currentYear() - 50;
    d.year += (window / 100) * 100;
    if (d.year < window) d.year += 100;
  }
  // Checked last, when the year has its century.
  if (!d.valid()) return std::nullopt;
  return d;
}

std::optional<Date> parseDate(std::string_view text) { return parseDate(text, regionalSettings().shortDateFormat); }

}  // namespace kx::platform
