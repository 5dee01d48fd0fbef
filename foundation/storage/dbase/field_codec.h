#pragma once
// Field bytes <-> values, for one field of a record. Used by the table, its
// file and the key rule of match.h.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/platform/codepage.h"
#include "foundation/storage/dbase/table.h"

namespace kx::dbase::codec {

// The field's bytes without trailing blanks and NULs.
std::string_view trimRight(std::string_view bytes);

// Number in a numeric field: nullopt for blank or unreadable content.
std::optional<Value> decodeNumber(std::string_view bytes, int decimals);
// Date in a date field (JJJJMMTT); nullopt for blank or unreadable content.
std::optional<Date> decodeDate(std::string_view bytes);
// Date given as text by a caller: JJJJMMTT as the field holds it, or
// JJJJ-MM-TT; blanks around are ignored. nullopt for anything else.
std::optional<Date> dateOfText(std::string_view text);
std::optional<bool> decodeLogical(std::string_view bytes);
// Block number of a memo pointer (ASCII digits, or 4 bytes binary); 0 for blank.
uint32_t decodeMemoPointer(std::string_view bytes);

// Value of a non-memo field.
Value decode(const Field& field, std::string_view bytes, cp::CodePage codePage);

// Bytes of a value for a non-memo field (exactly field.width bytes); throws
// Error with a German message for a value that does not fit.
std::string encode(const Field& field, const Value& value, cp::CodePage codePage);
// Bytes of a memo pointer for a block (0 -> blank).
std::string encodeMemoPointer(const Field& field, uint32_t block);
// Text of a value for a memo field, in the code page.
std::string memoBytes(const Value& value, cp::CodePage codePage);

}  // namespace kx::dbase::codec
