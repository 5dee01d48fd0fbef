#pragma once
// The general number format of real values written into attribute tables
// (areas, coordinates): at most 15 significant digits, trailing zeros and a
// trailing decimal separator dropped, no thousands separators. Fixed notation
// while the value has at most 15 digits before the separator and a magnitude
// of at least 0.00001; otherwise scientific notation: a mantissa, "E" and the
// exponent without plus sign or leading zeros (1.5E-6, 1E20). Zero is "0".
// Not-a-number and infinities are written "NAN", "INF" and "-INF".
#include <string>

namespace kx {

std::string FormatRealGeneral(double value, char decimalSeparator);

// The same with the decimal separator of the user's regional settings.
std::string FormatRealGeneral(double value);

}  // namespace kx
