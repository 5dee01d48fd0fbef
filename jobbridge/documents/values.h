#pragma once
// The value kinds of the exchange documents: host text (UTF-8 here) to
// Property and back, and the checks of single values that the reader and the
// writer share.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/platform/regional.h"
#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

inline constexpr const char* kTextPropertyType = "TextPropertyType";
inline constexpr const char* kNumberPropertyType = "NumberPropertyType";
inline constexpr const char* kDatePropertyType = "DatePropertyType";
inline constexpr const char* kRefListPropertyType = "RefListPropertyType";

// The property type of a back-office data-type word (DataType of MappingData).
std::string PropertyTypeOfDataType(std::string_view dataType);

// Appends the Property of one host value to `properties`, by the host-side
// data-type word (VL1DataType): "reflist" writes `valueKey` as StringValue and
// EntityId and the text as DefaultTerm, "boolean" writes True or False,
// "date" adds the DateValue; every other word writes the text. A value that
// is empty after trimming appends nothing. A "date" value that is no date in
// the user's short date format raises DocumentError.
void WriteProperty(std::vector<Property>& properties, std::string_view column, int32_t attributeId,
                   std::string_view dataType, std::string_view hostValue, int32_t valueKey = -1);

// What the import writes into the host column for a property of a type.
struct PropertyValue {
  std::string type;
  std::string value;            // host text (UTF-8)
  bool dateOutOfRange = false;  // a date before 1800 or after 2100: value is empty
};
// DateValue of a date property as the user's short date text, StringValue
// for every other type; a missing value element gives the empty value. The
// reader has already refused date texts that are not year-month-day.
PropertyValue ReadPropertyValue(const Property& property, std::string_view propertyType);

// The message shown for a date outside 1800 to 2100.
std::string BadDateValueMessage(std::string_view dateText, std::string_view localId, std::string_view table,
                                std::string_view column);

// A document date: year, month and day separated by "-", leading zeros
// optional; nullopt for anything else or a day that does not exist.
std::optional<platform::Date> ParseDocumentDate(std::string_view text);
// year-month-day without leading zeros (2012-3-5).
std::string FormatDocumentDate(const platform::Date& date);

// A whole text as a decimal 32-bit integer (optional sign, digits,
// surrounding blanks allowed); nullopt for anything else.
std::optional<int32_t> ParseDocumentInteger(std::string_view text);
// "true"/"false" in any letter case, or an integer (0 false, any other true).
std::optional<bool> ParseDocumentBoolean(std::string_view text);

// Whether UTF-8 text can pass to the host in Windows-1252 without loss.
bool IsAnsiText(std::string_view utf8);
// Characters (code points) of UTF-8 text.
size_t CharacterCount(std::string_view utf8);

}  // namespace kx::jobbridge
