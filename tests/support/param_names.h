#pragma once
// Names for the cases of value-parameterised tests, so that a failing case
// reads "RealFormat.Formats/Minus12_25" rather than a dump of its bytes.
// gtest accepts letters, digits and '_' only.
#include <cstdio>
#include <string>

namespace kx::test {

// A number as a case name, exact to the last digit: 12.5 -> "12_5",
// -0.0 -> "Minus0", 1e15 -> "1e15", 1e-7 -> "1eMinus07".
inline std::string numberName(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  std::string name;
  for (const char* c = text; *c; ++c) {
    if (*c == '-') name += "Minus";
    else if (*c == '.') name += '_';
    else if (*c != '+') name += *c;
  }
  return name;
}

}  // namespace kx::test
