/*
 * Turns stored bytes and wanted values into comparable keys and tests records against conditions.
 * storedKey and wantedKey must give the same content the same kind and number, because comparison
 * looks at the kind first; a change to one needs its counterpart in the other, and for texts in
 * storedEquals too. Conditions builds the wanted keys once, and matches() then compares each
 * record's raw bytes with them.
 */
#include "foundation/storage/dbase/match.h"

#include <cmath>

#include "foundation/storage/dbase/field_codec.h"
#include "foundation/storage/dbase/header.h"

namespace kx::dbase::match {
namespace {

bool blankText(const Value& v) {
  const auto* text = std::get_if<std::string>(&v);
  return text && codec::trimRight(*text).empty();
}

// Weighted so that the numbers sort as the dates do: 2024-03-15 gives 20240315. They are not day
// counts, so the difference of two has no meaning.
long double dayNumber(const Date& d) { return d.year * 10000.0L + d.month * 100 + d.day; }

}  // namespace

Key Key::number(long double n) {
  Key k(Kind::Number);
  k.number_ = n;
  return k;
}

Key Key::bytes(std::string_view codePageBytes) {
  const std::string_view trimmed = codec::trimRight(codePageBytes);
  if (trimmed.empty()) return blank();
  Key k(Kind::Bytes);
  k.bytes_ = std::string(trimmed);
  return k;
}

bool operator<(const Key& a, const Key& b) {
  // The order of the enumerators in Kind is the sort order between kinds; moving one would change
  // the index order.
  if (a.kind_ != b.kind_) return a.kind_ < b.kind_;
  if (a.kind_ == Key::Kind::Number) return a.number_ < b.number_;
  return a.bytes_ < b.bytes_;  // std::char_traits<char> compares as unsigned char
}

bool operator==(const Key& a, const Key& b) {
  if (a.kind_ == Key::Kind::Nothing || a.kind_ != b.kind_) return false;
  // The member a kind does not use keeps its default, 0 or empty, so comparing both works for each
  // kind, and two blank keys are equal.
  return a.number_ == b.number_ && a.bytes_ == b.bytes_;
}

Key storedKey(const Field& field, std::string_view bytes) {
  switch (field.type) {
    case FieldType::Character:
    case FieldType::Memo: return Key::bytes(bytes);
    case FieldType::Numeric:
    case FieldType::Float: {
      const auto v = codec::decodeNumber(bytes, field.decimals);
      if (!v) return Key::blank();
      if (const auto* i = std::get_if<int64_t>(&*v)) return Key::number(static_cast<long double>(*i));
      return Key::number(std::get<double>(*v));
    }
    case FieldType::Date:
      if (const auto d = codec::decodeDate(bytes)) return Key::number(dayNumber(*d));
      return Key::blank();
    case FieldType::Logical:
      if (const auto b = codec::decodeLogical(bytes)) return Key::number(*b ? 1 : 0);
      return Key::blank();
  }
  return Key::blank();
}

Key wantedKey(const Field& field, const Value& value, cp::CodePage codePage) {
  // Tested before the field type, so that blank text wanted in a numeric or date field finds the
  // blank fields instead of counting as a value the field cannot hold.
  if (isNull(value) || blankText(value)) return Key::blank();
  switch (field.type) {
    case FieldType::Character:
    case FieldType::Memo: return Key::bytes(cp::fromUtf8(toText(value), codePage));
    case FieldType::Numeric:
    case FieldType::Float: {
      // Whole numbers are tried first, as a double would round 9007199254740993 to
      // 9007199254740992 and match the wrong row.
      if (const auto i = toInteger(value)) return Key::number(static_cast<long double>(*i));
      const auto r = toReal(value);
      if (!r || !std::isfinite(*r)) return Key::nothing();
      return Key::number(*r);
    }
    case FieldType::Date: {
      std::optional<Date> d;
      if (const auto* p = std::get_if<Date>(&value)) d = *p;
      else if (const auto* p = std::get_if<std::string>(&value)) d = codec::dateOfText(*p);
      if (!d || !d->valid()) return Key::nothing();
      return Key::number(dayNumber(*d));
    }
    case FieldType::Logical: {
      std::optional<bool> b;
      try {
        // Encoding the value as the field stores it and decoding that again puts wanted values
        // under the same reading as stored ones.
        b = codec::decodeLogical(codec::encode(field, value, codePage));
      } catch (const Error&) {
        return Key::nothing();  // no truth value
      }
      if (!b) return Key::blank();
      return Key::number(*b ? 1 : 0);
    }
  }
  return Key::nothing();
}

bool storedEquals(const Field& field, std::string_view bytes, const Key& wanted) {
  if (field.type != FieldType::Character && field.type != FieldType::Memo) return storedKey(field, bytes) == wanted;
  const std::string_view trimmed = codec::trimRight(bytes);
  if (trimmed.empty()) return wanted.kind_ == Key::Kind::Blank;
  return wanted.kind_ == Key::Kind::Bytes && wanted.bytes_ == trimmed;
}

Conditions::Conditions(const Header& header, const std::string& path, const FieldValues& where) {
  for (const auto& [name, value] : where) {
    const Field& f = header.fields[static_cast<size_t>(header.requireField(name, path))];
    // The condition points into header.fields, so the header must outlive this object and its
    // field list must not change meanwhile.
    conditions_.push_back({&f, wantedKey(f, value, header.codePage)});
  }
}

bool Conditions::matches(const char* record, const MemoReader& memo) const {
  // The first byte of a record is its deletion mark. With no conditions the loop below does
  // nothing, and each record without the mark matches.
  if (record[0] == '*') return false;
  for (const auto& c : conditions_) {
    const std::string_view bytes(record + c.field->offset, static_cast<size_t>(c.field->width));
    // A memo field's record bytes are only the pointer, so the text is fetched first; that
    // temporary string lives until storedEquals has returned.
    const bool equal = c.field->type == FieldType::Memo ? storedEquals(*c.field, memo(bytes), c.wanted)
                                                        : storedEquals(*c.field, bytes, c.wanted);
    if (!equal) return false;
  }
  return true;
}

}  // namespace kx::dbase::match
