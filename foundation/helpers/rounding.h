#pragma once
// Rounding to whole numbers with halves going to the even neighbour
// (3456789.5 -> 3456790, 3456788.5 -> 3456788, -2.5 -> -2).
namespace kx {

// Not-a-number and infinities are returned unchanged.
double RoundHalfEven(double value);

}  // namespace kx
