/*
 * Splits the value into floor and fraction; only an exact half looks at whether the floor is even.
 */
#include "foundation/helpers/rounding.h"

#include <cmath>

namespace kx {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  const double fraction = value - lower;  // exact for doubles
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1.0;
  // For -2.5 the floor is -3, which is odd, so the result is -2.
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace kx
