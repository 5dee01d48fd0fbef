/*
 * Converts single values between host text and document text and checks them. WriteProperty()
 * builds a Property from a host value and ReadPropertyValue() goes the other way, both relying on
 * the document date functions below. The integer, boolean, date and character checks are strict:
 * they take the whole text or give nullopt, and leave the error message to the caller.
 */
#include "jobbridge/documents/values.h"

#include <charconv>

#include "foundation/helpers/text_values.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"
#include "jobbridge/documents/errors.h"

namespace kx::jobbridge {

std::string PropertyTypeOfDataType(std::string_view dataType) {
  if (dataType == "string" || dataType == "memo") return kTextPropertyType;
  if (dataType == "date") return kDatePropertyType;
  if (dataType == "reflist") return kRefListPropertyType;
  // Each word not listed above counts as a number, "boolean" included.
  return kNumberPropertyType;
}

void WriteProperty(std::vector<Property>& properties, std::string_view column, int32_t attributeId,
                   std::string_view dataType, std::string_view hostValue, int32_t valueKey) {
  const std::string value = platform::trimText(hostValue);
  if (value.empty()) return;
  Property p;
  p.name = std::string(column);
  p.domainAttributeId = attributeId;
  p.stringValue = value;
  // The key replaces the text as StringValue: text "Eiche" with key 7 gives StringValue "7",
  // EntityId 7 and DefaultTerm "Eiche".
  if (dataType == "reflist") {
    p.entityId = valueKey;
    p.defaultTerm = value;
    p.stringValue = std::to_string(valueKey);
  } else if (dataType == "boolean") {
    p.stringValue = MyStrToBool(value) ? "True" : "False";
  } else if (dataType == "date") {
    // StringValue keeps the host's own date text; DateValue carries the same day in document form.
    // The throw comes before push_back, so a bad date leaves `properties` unchanged.
    const auto date = platform::parseDate(value);
    if (!date)
      throw DocumentError("Der Wert \"" + value + "\" der Spalte " + std::string(column) + " ist kein Datum.");
    p.dateValue = FormatDocumentDate(*date);
  }
  properties.push_back(std::move(p));
}

// The type comes from the caller; property.xsiType is not consulted.
PropertyValue ReadPropertyValue(const Property& property, std::string_view propertyType) {
  PropertyValue result;
  result.type = std::string(propertyType);
  if (propertyType != kDatePropertyType) {
    result.value = property.stringValue.value_or("");
    return result;
  }
  if (!property.dateValue) return result;
  const auto date = ParseDocumentDate(*property.dateValue);
  // Both limits are inclusive, so 1800 and 2100 are accepted. An unreadable date, possible in a
  // Property built in code, is flagged the same way.
  if (!date || date->year < 1800 || date->year > 2100) {
    result.dateOutOfRange = true;
    return result;
  }
  result.value = platform::formatDate(*date);
  return result;
}

std::string BadDateValueMessage(std::string_view dateText, std::string_view localId, std::string_view table,
                                std::string_view column) {
  const std::string br = "\n\r";
  return "Fehlerhafter Wert: " + std::string(dateText) + br + "Objekt: " + std::string(localId) + br +
         "Tabelle: " + std::string(table) + br + "Attribut: " + std::string(column);
}

namespace {

// Digits only, at most `maxDigits` of them.
std::optional<int> parseDigits(std::string_view text, size_t maxDigits) {
  // The length limit keeps `value` far from overflow, and signs or blanks fail the digit test
  // below.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<platform::Date> ParseDocumentDate(std::string_view text) {
  const size_t first = text.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = text.find('-', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // For "2012-3-5" the separators stand at 4 and 6, giving "2012", "3" and "5". A further "-"
  // falls into the day part and fails there as a non-digit or by length.
  const auto year = parseDigits(text.substr(0, first), 4);
  const auto month = parseDigits(text.substr(first + 1, second - first - 1), 2);
  const auto day = parseDigits(text.substr(second + 1), 2);
  if (!year || !month || !day) return std::nullopt;
  const platform::Date date {*year, *month, *day};
  if (!date.valid()) return std::nullopt;
  return date;
}

std::string FormatDocumentDate(const platform::Date& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
}

std::optional<int32_t> ParseDocumentInteger(std::string_view text) {
  const std::string trimmed = platform::trimText(text);
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') {
    // std::from_chars accepts a leading "-" but no "+", so the plus is removed by hand; without
    // the next test "+-5" would pass as -5.
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
  // The end test refuses trailing characters as in "12a"; `ec` covers empty text and values beyond
  // 32 bits, such as 2147483648.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseDocumentBoolean(std::string_view text) {
  const std::string trimmed = platform::trimText(text);
  if (platform::equalsIgnoreCase(trimmed, "true")) return true;
  if (platform::equalsIgnoreCase(trimmed, "false")) return false;
  if (const auto number = ParseDocumentInteger(trimmed)) return *number != 0;
  return std::nullopt;
}

bool IsAnsiText(std::string_view utf8) {
  if (!cp::isValidUtf8(utf8)) return false;
  // A character without a Windows-1252 counterpart does not survive the round trip, so the
  // comparison exposes it.
  return cp::toUtf8(cp::fromUtf8(utf8)) == utf8;
}

size_t CharacterCount(std::string_view utf8) {
  size_t count = 0;
  // nextCodePoint() advances `i`, which is why the loop header has no increment.
  for (size_t i = 0; i < utf8.size();) {
    cp::nextCodePoint(utf8, i);
    ++count;
  }
  return count;
}

}  // namespace kx::jobbridge
