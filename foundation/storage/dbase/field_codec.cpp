/*
 * Converts between the fixed-width bytes of a record field and typed values, in both directions.
 * Reading is lenient: blank or unreadable numbers, dates and logicals become null. Writing is
 * strict: encode either returns the field's bytes, padded with blanks, or throws an Error that
 * names the field and the value. Memo fields take another path, since the record holds only a
 * block number; the pointer functions handle that number and memoBytes supplies the text itself.
 */
#include "foundation/storage/dbase/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/storage/dbase/byte_file.h"

namespace kx::dbase::codec {
namespace {

std::string_view trimBoth(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  return trimRight(s);
}

std::string shown(const Value& v) {
  std::string t = toText(v);
  if (t.size() > 60) t = t.substr(0, 57) + "...";
  return t;
}

[[noreturn]] void tooWide(const Field& f, const Value& v) {
  throw Error("Der Wert „" + shown(v) + "“ passt nicht in das Feld " + f.name + " (Breite " +
              std::to_string(f.width) + ").");
}

std::string rightAligned(const Field& f, const Value& v, const std::string& digits) {
  // The width check has to come first, because the subtraction below is unsigned. For width 8,
  // "12.50" becomes three blanks and the five characters.
  if (static_cast<int>(digits.size()) > f.width) tooWide(f, v);
  return std::string(f.width - digits.size(), ' ') + digits;
}

// Gives the digits without padding; an empty result for null or blank text later becomes an
// all-blank field through rightAligned.
std::string numberText(const Field& f, const Value& v) {
  if (isNull(v)) return {};
  if (auto p = std::get_if<int64_t>(&v)) {
    std::string s = std::to_string(*p);
    // Integers never pass through double, so large ones keep all their digits. With two decimals,
    // 5 is written as "5.00".
    if (f.decimals > 0) s += "." + std::string(f.decimals, '0');
    return s;
  }
  double d = 0;
  if (auto p = std::get_if<double>(&v)) {
    d = *p;
  } else if (auto p = std::get_if<std::string>(&v)) {
    std::string_view t = trimBoth(*p);
    if (t.empty()) return {};
    // Whole numbers given as text take the integer path too, for the same exactness. Text with a
    // point or an exponent goes on to the double path.
    if (auto i = toInteger(Value(std::string(t))); i && t.find_first_of(".eE") == std::string_view::npos)
      return numberText(f, Value(*i));
    auto r = toReal(Value(std::string(t)));
    if (!r) throw Error("„" + shown(v) + "“ ist keine Zahl für das Feld " + f.name + ".");
    d = *r;
  } else {
    throw Error("Das Feld " + f.name + " nimmt nur Zahlen auf, nicht „" + shown(v) + "“.");
  }
  if (!std::isfinite(d)) throw Error("Das Feld " + f.name + " nimmt keine unendlichen Zahlen auf.");
  // From 1e20 on, fixed notation needs at least 21 digits, more than the 20 characters a numeric
  // field of a new table may have.
  if (std::fabs(d) >= 1e20) tooWide(f, v);
  char buf[64];
  // Extra decimals are rounded away here: 1234.567 in a field with two decimals gives "1234.57".
  std::snprintf(buf, sizeof buf, "%.*f", f.decimals, d);
  std::string s = buf;
  // For instance, -0.001 with two decimals prints as "-0.00" and is stored as "0.00".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0"
  return s;
}

}  // namespace

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::optional<Value> decodeNumber(std::string_view bytes, int decimals) {
  std::string_view t = trimBoth(bytes);
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  // A failed integer attempt is not final: "12.5" in a field without decimals stops at the point
  // and is then read as the real number 12.5, and digits too many for int64_t also end up as a
  // double.
  if (decimals == 0 || t.find_first_of(".eE") == std::string_view::npos) {
    int64_t i = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
    if (ec == std::errc() && ptr == t.data() + t.size()) return Value(i);
  }
  double d = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole text must be used up, so "12a" is unreadable. The isfinite test is needed because
  // from_chars also accepts "inf" and "nan".
  if (ec == std::errc() && ptr == t.data() + t.size() && std::isfinite(d)) return Value(d);
  return std::nullopt;
}

std::optional<Date> decodeDate(std::string_view bytes) {
  const std::string_view t = trimBoth(bytes);
  if (t.size() != 8) return std::nullopt;
  std::string iso;
  // "20240131" is rewritten as "2024-01-31", which leaves the check of month and day to
  // parseIsoDate.
  iso.append(t.substr(0, 4)).append(1, '-').append(t.substr(4, 2)).append(1, '-').append(t.substr(6, 2));
  return platform::parseIsoDate(iso);
}

std::optional<Date> dateOfText(std::string_view text) {
  const std::string_view t = trimBoth(text);
  // The length picks the form: 8 characters can only be the compact one, as the form with hyphens
  // has 10.
  return t.size() == 8 ? decodeDate(t) : platform::parseIsoDate(t);
}

std::optional<bool> decodeLogical(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  switch (bytes[0]) {
    case 'T': case 't': case 'Y': case 'y': case 'J': case 'j': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    default: return std::nullopt;
  }
}

uint32_t decodeMemoPointer(std::string_view bytes) {
  // Four bytes are always taken as a binary number, even if they look like digits; other widths
  // are read as decimal text.
  if (bytes.size() == 4) return le32(reinterpret_cast<const unsigned char*>(bytes.data()));
  std::string_view t = trimBoth(bytes);
  if (t.empty()) return 0;
  uint32_t block = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), block);
  // Unlike the other decoders this one throws on unreadable content, since 0 already means that
  // there is no memo.
  if (ec != std::errc() || ptr != t.data() + t.size())
    throw Error("Der Memo-Verweis „" + std::string(t) + "“ ist keine Blocknummer.");
  return block;
}

Value decode(const Field& field, std::string_view bytes, cp::CodePage codePage) {
  switch (field.type) {
    case FieldType::Character: return cp::toUtf8(trimRight(bytes), codePage);
    case FieldType::Numeric:
    case FieldType::Float:
      if (auto v = decodeNumber(bytes, field.decimals)) return *v;
      return null();
    case FieldType::Date:
      if (auto d = decodeDate(bytes)) return *d;
      return null();
    case FieldType::Logical:
      if (auto b = decodeLogical(bytes)) return *b;
      return null();
    case FieldType::Memo: break;
  }
  return null();
}

std::string encode(const Field& f, const Value& v, cp::CodePage codePage) {
  switch (f.type) {
    case FieldType::Character: {
      std::string bytes = cp::fromUtf8(toText(v), codePage);
      if (static_cast<int>(bytes.size()) > f.width) {
        // The width counts bytes in the code page, not in UTF-8. Text that is too long only
        // because of trailing blanks is cut without an error: "AB" with three blanks fits a field
        // of width 3.
        if (static_cast<int>(trimRight(bytes).size()) > f.width)
          throw Error("Der Text „" + shown(v) + "“ ist für das Feld " + f.name + " zu lang (höchstens " +
                      std::to_string(f.width) + " Zeichen).");
        bytes.resize(f.width);
      }
      bytes.resize(f.width, ' ');
      return bytes;
    }
    case FieldType::Numeric:
    case FieldType::Float: return rightAligned(f, v, numberText(f, v));
    case FieldType::Date: {
      if (isNull(v)) return std::string(8, ' ');
      std::optional<Date> d;
      if (auto p = std::get_if<Date>(&v)) {
        // An invalid Date leaves d empty and so ends in the error below, just like unreadable
        // text.
        if (p->valid()) d = *p;
      } else if (auto p = std::get_if<std::string>(&v)) {
        if (trimBoth(*p).empty()) return std::string(8, ' ');
        d = dateOfText(*p);
      }
      if (!d) throw Error("„" + shown(v) + "“ ist kein gültiges Datum für das Feld " + f.name + ".");
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", d->year, d->month, d->day);
      return std::string(buf, 8);
    }
    case FieldType::Logical: {
      if (isNull(v)) return " ";
      if (auto p = std::get_if<bool>(&v)) return *p ? "T" : "F";
      if (auto p = std::get_if<int64_t>(&v)) return *p ? "T" : "F";
      if (auto p = std::get_if<std::string>(&v)) {
        std::string_view t = trimBoth(*p);
        if (t.empty()) return " ";
        // Only the first character decides, so "ja" and "wahr" both give "T". W is accepted from
        // callers only; decodeLogical never meets it in fields written here, because "T" is what
        // gets stored.
        if (std::string_view("TtYyJjWw").find(t[0]) != std::string_view::npos) return "T";
        if (std::string_view("FfNn").find(t[0]) != std::string_view::npos) return "F";
      }
      throw Error("„" + shown(v) + "“ ist kein Wahrheitswert für das Feld " + f.name + ".");
    }
    case FieldType::Memo: break;
  }
  return std::string(f.width, ' ');
}

std::string encodeMemoPointer(const Field& f, uint32_t block) {
  if (f.width == 4) {
    unsigned char out[4];
    putLe32(out, block);
    // Binary pointers are stored low byte first: block 258 becomes 02 01 00 00. Block 0 is four
    // zero bytes here and blanks in a text pointer, and decodeMemoPointer reads both as 0.
    return std::string(reinterpret_cast<const char*>(out), 4);
  }
  if (block == 0) return std::string(f.width, ' ');
  return rightAligned(f, Value(int64_t(block)), std::to_string(block));
}

std::string memoBytes(const Value& value, cp::CodePage codePage) { return cp::fromUtf8(toText(value), codePage); }

}  // namespace kx::dbase::codec
