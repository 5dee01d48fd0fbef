/*
 * Lets snprintf do the rounding, then takes the digits and exponent from its output and lays them
 * out anew in fixed or scientific notation. 1234.5 yields digits "12345" and exponent 3, so four
 * digits go before the separator.
 */
#include "foundation/helpers/realformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "foundation/platform/regional.h"

namespace kx {
namespace {

constexpr int kPrecision = 15;  // significant digits

}  // namespace

std::string FormatRealGeneral(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Catches negative zero too, which would otherwise get a minus sign.
  if (value == 0.0) return "0";

  // The value rounded to 15 significant digits: d.dddddddddddddde±x.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kPrecision - 1, value);
  const std::string scientific = buffer;
  const bool negative = scientific.front() == '-';
  const size_t mantissaStart = negative ? 1 : 0;
  const size_t ePos = scientific.find('e');
  std::string digits;
  for (size_t i = mantissaStart; i < ePos; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  // Read after rounding, so a carry counts: 999999999999999.9 rounds up to exponent 15 and is
  // written as 1E15.
  const int exponent = std::atoi(scientific.c_str() + ePos + 1);  // of the first digit
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = negative ? "-" : "";
  // Digits before the separator: exponent + 1; fixed for 1 to 15 of them, and
  // for magnitudes down to 0.00001 (exponent -5).
  if (exponent >= -5 && exponent < kPrecision) {
    if (exponent < 0) {
      text += '0';
      text += decimalSeparator;
      // For 0.00012 the exponent is -4, so three zeros precede the digits "12".
      text.append(static_cast<size_t>(-exponent - 1), '0');
      text += digits;
    } else {
      const size_t whole = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        text += digits;
        // Restores zeros that were stripped as trailing but belong to the whole part: 1200 has
        // digits "12" and needs two more.
        text.append(whole - digits.size(), '0');
      } else {
        text += digits.substr(0, whole);
        text += decimalSeparator;
        text += digits.substr(whole);
      }
    }
  } else {
    text += digits.front();
    if (digits.size() > 1) {
      text += decimalSeparator;
      text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(exponent);
  }
  return text;
}

std::string FormatRealGeneral(double value) {
  return FormatRealGeneral(value, platform::decimalSeparator());
}

}  // namespace kx
