/*
 * Converts host texts to the form in which they are written and tests decimals, two separate steps
 * because convertValue swaps commas without checking that the result is a number.
 */
#include "offsetbank/values.h"

#include <algorithm>
#include <cctype>

namespace kx::offsetbank {

std::string commaToPoint(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::string convertValue(FieldType type, const std::string& text) {
  switch (type) {
    case FieldType::Decimal:
      return commaToPoint(text);
    case FieldType::Boolean:
      if (text == "Wahr") return "true";
      if (text == "Falsch") return "false";
      return {};
    default:
      return text;
  }
}

bool isDecimalNumber(std::string_view text) {
  size_t i = 0;
  auto digit = [&](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, ++digits;
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, while "." and "-" fail here.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" are no numbers.
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  return i == text.size();
}

}  // namespace kx::offsetbank
