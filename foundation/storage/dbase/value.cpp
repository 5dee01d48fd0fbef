/*
 * Converts a field value to text, an integer or a real by testing which alternative the variant
 * holds. Numeric text may have white space around it and a leading plus sign, but the number must
 * fill the rest. Null, dates and booleans have no number here and give nullopt.
 */
#include "foundation/storage/dbase/value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kx::dbase {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

std::string toText(const Value& v) {
  if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
  if (auto p = std::get_if<double>(&v)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", *p);
    return buf;
  }
  if (auto p = std::get_if<std::string>(&v)) return *p;
  if (auto p = std::get_if<Date>(&v)) return platform::isoDate(*p);
  if (auto p = std::get_if<bool>(&v)) return *p ? "T" : "F";
  return {};
}

std::optional<int64_t> toInteger(const Value& v) {
  if (auto p = std::get_if<int64_t>(&v)) return *p;
  if (auto p = std::get_if<double>(&v)) {
    // The bound lies just under 2^63 (about 9.223e18), so the cast cannot overflow; the finite
    // test keeps out NaN and infinities.
    if (std::isfinite(*p) && *p == std::trunc(*p) && std::fabs(*p) < 9.2e18) return static_cast<int64_t>(*p);
    return std::nullopt;
  }
  if (auto p = std::get_if<std::string>(&v)) {
    std::string_view s = trimmed(*p);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int64_t out = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && ptr == s.data() + s.size()) return out;
    // "12.0" stops the integer parse at the dot, reads as the real 12.0 and comes back as 12;
    // "12.5" gives nullopt. The second call holds a double, so the recursion ends there.
    if (auto r = toReal(v)) return toInteger(Value(*r));
  }
  return std::nullopt;
}

std::optional<double> toReal(const Value& v) {
  if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
  if (auto p = std::get_if<double>(&v)) return *p;
  if (auto p = std::get_if<std::string>(&v)) {
    std::string_view s = trimmed(*p);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double out = 0;
    // The fixed format takes no exponent: "1e5" stops at the e and gives nullopt. from_chars does
    // read "inf" and "nan", hence the finite test.
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    if (ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out)) return out;
  }
  return std::nullopt;
}

}  // namespace kx::dbase
