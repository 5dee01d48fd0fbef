#pragma once
// The one rule by which a field's content equals a wanted value. Lookups of
// a table (find, count, update and delete where) match by it, and index
// orders sort and search by it, so a row found one way is found the other.
//
// Content and wanted value both become a Key:
// - character and memo fields: the bytes in the table's code page without
//   trailing blanks, compared byte for byte (case and leading blanks count);
// - numeric fields: the number; integers compare exactly, texts that are
//   numbers count as numbers;
// - date fields: the day; wanted as a Date or as text JJJJMMTT or JJJJ-MM-TT;
// - logical fields: false before true; wanted as a bool, a number or a text
//   read as the field stores it (T, Y, J, W / F, N);
// - blank or unreadable content, null and blank text: the blank key, which
//   sorts before every other;
// - a wanted value the field cannot hold (a text that is no number for a
//   numeric field, an impossible date): a key that no content equals.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/storage/dbase/header.h"
#include "foundation/storage/dbase/table.h"

namespace kx::dbase::match {

class Key {
 public:
  enum class Kind { Blank, Number, Bytes, Nothing };

  static Key blank() { return Key(Kind::Blank); }
  static Key nothing() { return Key(Kind::Nothing); }
  static Key number(long double n);
  // Blank when the bytes are.
  static Key bytes(std::string_view codePageBytes);

  Kind kind() const { return kind_; }
  // The number of a Number key; the code-page bytes (without trailing
  // blanks) of a Bytes key. Index files write keys from them.
  long double number() const { return number_; }
  const std::string& text() const { return bytes_; }
  // Blank keys first, then by number or bytes (unsigned); the key no content
  // equals sorts last.
  friend bool operator<(const Key& a, const Key& b);
  friend bool operator==(const Key& a, const Key& b);
  friend bool storedEquals(const Field& field, std::string_view bytes, const Key& wanted);

 private:
  explicit Key(Kind kind) : kind_(kind) {}
  Kind kind_;
  long double number_ = 0;  // exact for every 64-bit integer and every double
  std::string bytes_;
};

// Key of a field's stored bytes; for memo fields the bytes are the memo's text.
Key storedKey(const Field& field, std::string_view bytes);
// Key of a value a caller wants in a field.
Key wantedKey(const Field& field, const Value& value, cp::CodePage codePage);
// storedKey(field, bytes) == wanted, without building a key for texts (the
// inner loop of every lookup).
bool storedEquals(const Field& field, std::string_view bytes, const Key& wanted);

// The conditions of a lookup, all of which must hold: field name = value
// pairs, compiled against a table's fields. Deleted rows never match.
class Conditions {
 public:
  // The memo text (code-page bytes) a record's memo pointer names.
  using MemoReader = std::function<std::string(std::string_view pointer)>;

  // Throws Error naming path for a field the table does not have.
  Conditions(const Header& header, const std::string& path, const FieldValues& where);
  bool matches(const char* record, const MemoReader& memo) const;

 private:
  struct Condition {
    const Field* field;
    Key wanted;
  };
  std::vector<Condition> conditions_;
};

}  // namespace kx::dbase::match
