/*
 * Reads and checks the header of a dBase table, and builds the bytes of a new, empty one.
 * readHeader works from the fixed part to the field descriptors, adding up each field's offset,
 * and accepts the table only if the sum matches the record length stated in the header.
 * newTableBytes first completes and checks the caller's fields and then writes the same layout.
 * Names are compared in upper case throughout, and each violation ends in an Error with a message
 * for the user.
 */
#include "foundation/storage/dbase/header.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "foundation/platform/date.h"

namespace kx::dbase {
namespace {

constexpr size_t kDescriptorSize = 32;

// These are exactly the version bytes that newTableBytes can write; readHeader turns down a table
// with any other.
bool knownVersion(uint8_t v) { return v == 0x03 || v == 0x83 || v == 0x8B; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One field descriptor as read: name, type and widths checked.
Field readDescriptor(const unsigned char* d, size_t number, const std::string& path) {
  Field f;
  // The name takes up to 11 bytes and ends at the first zero byte. The limit matters when there is
  // none, because the type letter follows at byte 11.
  size_t n = 0;
  while (n < 11 && d[n] != 0) ++n;
  f.name = std::string(reinterpret_cast<const char*>(d), n);
  while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
  if (f.name.empty()) throw Error("Feld " + std::to_string(number) + " in " + path + " hat keinen Namen.");
  const char type = static_cast<char>(d[11]);
  f.width = d[16];
  f.decimals = d[17];
  switch (type) {
    case 'C': f.type = FieldType::Character; break;
    case 'N': f.type = FieldType::Numeric; break;
    case 'F': f.type = FieldType::Float; break;
    case 'D': f.type = FieldType::Date; break;
    case 'L': f.type = FieldType::Logical; break;
    case 'M': f.type = FieldType::Memo; break;
    default: {
      char shown[8];
      std::snprintf(shown, sizeof shown, std::isprint(static_cast<unsigned char>(type)) ? "'%c'" : "0x%02X",
                    static_cast<unsigned char>(type));
      throw Error("Das Feld " + f.name + " in " + path + " hat den unbekannten Typ " + shown + ".");
    }
  }
  const bool numeric = f.type == FieldType::Numeric || f.type == FieldType::Float;
  // The decimals byte counts for numeric types only, so whatever it holds for another type is
  // ignored.
  if (!numeric) f.decimals = 0;
  // Memo pointers are 10 characters of text or 4 binary bytes, the two forms the field codec
  // knows. The rule for decimals is looser than the one for new tables: width 3 with 2 decimals
  // can be read but not created.
  const bool widthOk = f.width > 0 && (f.type != FieldType::Date || f.width == 8) &&
                       (f.type != FieldType::Logical || f.width == 1) &&
                       (f.type != FieldType::Memo || f.width == 10 || f.width == 4) &&
                       (!numeric || f.decimals < f.width);
  if (!widthOk)
    throw Error("Das Feld " + f.name + " in " + path + " hat eine unmögliche Breite (" + std::to_string(f.width) +
                ", " + std::to_string(f.decimals) + ").");
  return f;
}

// Checks one field of a new table and gives it its fixed width.
void completeNewField(Field& f) {
  f.name = upper(f.name);
  // Ten characters at most leave at least one zero byte in the 11-byte name area of the
  // descriptor.
  const bool nameOk = !f.name.empty() && f.name.size() <= 10 && std::isalpha(static_cast<unsigned char>(f.name[0])) &&
                      std::all_of(f.name.begin(), f.name.end(), [](char c) {
                        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                      });
  if (!nameOk) throw Error("„" + f.name + "“ ist kein gültiger dBase-Feldname (bis 10 Buchstaben, Ziffern, _).");
  switch (f.type) {
    case FieldType::Date: f.width = 8; f.decimals = 0; break;
    case FieldType::Logical: f.width = 1; f.decimals = 0; break;
    case FieldType::Memo: f.width = 10; f.decimals = 0; break;
    case FieldType::Character:
      if (f.width < 1 || f.width > 255) throw Error("Das Textfeld " + f.name + " muss 1 bis 255 Zeichen breit sein.");
      f.decimals = 0;
      break;
    case FieldType::Numeric:
    case FieldType::Float:
      // Decimals need room for the point and one digit before it: width 4 with 2 decimals can hold
      // "9.99", while width 3 with 2 is refused.
      if (f.width < 1 || f.width > 20 || f.decimals < 0 || f.decimals > 15 ||
          (f.decimals > 0 && f.decimals > f.width - 2))
        throw Error("Das Zahlenfeld " + f.name + " hat eine unmögliche Breite (" + std::to_string(f.width) + ", " +
                    std::to_string(f.decimals) + ").");
      break;
  }
}

}  // namespace

int Header::fieldIndex(std::string_view name) const {
  // The keys of byName are upper case, so the lookup ignores the case of the given name.
  auto it = byName.find(upper(name));
  return it == byName.end() ? -1 : it->second;
}

int Header::requireField(std::string_view name, const std::string& path) const {
  const int i = fieldIndex(name);
  if (i < 0) throw Error("Das Feld " + std::string(name) + " gibt es in " + path + " nicht.");
  return i;
}

bool Header::hasMemoFields() const {
  return std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == FieldType::Memo; });
}

// The low four bits tell the dialects apart: 0x8B gives DBase4, while 0x03 and 0x83 give DBase3.
Version Header::dialect() const { return (version & 0x0F) == 0x0B ? Version::DBase4 : Version::DBase3; }

Header readHeader(const ByteFile& file, const std::string& path) {
  const uint64_t size = file.size();
  if (size < kHeaderSize)
    throw Error("Die Datei " + path + " ist zu kurz für eine dBase-Tabelle (" + std::to_string(size) + " Bytes).");
  unsigned char head[kHeaderSize];
  readExact(file, 0, head, sizeof head);
  Header h;
  h.version = head[0];
  if (!knownVersion(h.version)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", h.version);
    throw Error("Die Datei " + path + " ist keine dBase-III/IV-Tabelle (Kennbyte " + hex + ").");
  }
  h.headerLength = le16(head + 8);
  h.recordLength = le16(head + 10);
  h.languageDriver = head[29];
  h.codePage = codePageOfLanguageDriver(h.languageDriver);
  // The smallest possible header has the fixed part, one descriptor and the end mark.
  if (h.headerLength < kHeaderSize + kDescriptorSize + 1)
    throw Error("Der Kopf von " + path + " ist zu kurz (" + std::to_string(h.headerLength) + " Bytes).");
  // Checked before the header is read as a whole, so that the message can name both lengths.
  if (h.headerLength > size)
    throw Error("Der Kopf von " + path + " nennt " + std::to_string(h.headerLength) + " Bytes, die Datei hat nur " +
                std::to_string(size) + ".");
  std::string bytes(h.headerLength, '\0');
  readExact(file, 0, bytes.data(), bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());

  // Offsets start at 1 because the first byte of each record is its deletion mark. Fields of width
  // 10 and 8 lie at offsets 1 and 11 and give a record length of 19.
  int offset = 1;
  for (size_t pos = kHeaderSize; pos < h.headerLength && b[pos] != 0x0D; pos += kDescriptorSize) {
    // Without this check a descriptor that starts just before the end of the header would be read
    // past the end of bytes.
    if (pos + kDescriptorSize > h.headerLength)
      throw Error("Eine Feldbeschreibung in " + path + " reicht über das Ende des Kopfes hinaus.");
    Field f = readDescriptor(b + pos, h.fields.size() + 1, path);
    f.offset = offset;
    offset += f.width;
    h.byName.emplace(upper(f.name), static_cast<int>(h.fields.size()));
    h.fields.push_back(std::move(f));
  }
  if (h.fields.empty()) throw Error("Die Tabelle " + path + " hat keine Felder.");
  // Offsets and record length must agree, or values would be taken from the wrong bytes of every
  // record after the first.
  if (static_cast<uint32_t>(offset) != h.recordLength)
    throw Error("Die Satzlänge im Kopf von " + path + " (" + std::to_string(h.recordLength) +
                " Bytes) passt nicht zu den Feldern (" + std::to_string(offset) + " Bytes).");
  return h;
}

// Changes the caller's fields in place: afterwards they have upper-case names, fixed widths and
// offsets, and match the returned bytes.
std::string newTableBytes(std::vector<Field>& fields, const CreateOptions& options) {
  if (fields.empty()) throw Error("Eine Tabelle braucht mindestens ein Feld.");
  if (fields.size() > 255) throw Error("Eine dBase-Tabelle hat höchstens 255 Felder.");
  int offset = 1;
  bool anyMemo = false;
  std::vector<std::string> seen;
  for (auto& f : fields) {
    completeNewField(f);
    // Compared after completeNewField has put the name in upper case, so "Name" and "NAME" count
    // as the same field.
    if (std::find(seen.begin(), seen.end(), f.name) != seen.end())
      throw Error("Das Feld " + f.name + " ist doppelt angegeben.");
    seen.push_back(f.name);
    anyMemo = anyMemo || f.type == FieldType::Memo;
    f.offset = offset;
    offset += f.width;
  }
  // The header keeps the record length in 16 bits, which sets this limit.
  if (offset > 65535) throw Error("Die Sätze der Tabelle wären länger als 65535 Bytes.");

  const uint32_t headerLen = static_cast<uint32_t>(kHeaderSize + kDescriptorSize * fields.size() + 1);
  // One byte more than the header, for the end-of-file mark. The zero fill also ends the field
  // names and covers the header bytes not set below.
  std::string bytes(headerLen + 1, '\0');
  auto* h = reinterpret_cast<unsigned char*>(bytes.data());
  // The requested version shows only in tables with memo fields. Any other table gets 0x03, which
  // dialect reports as DBase3.
  h[0] = anyMemo ? (options.version == Version::DBase4 ? 0x8B : 0x83) : 0x03;
  stampToday(h + 1);
  putLe32(h + 4, 0);
  putLe16(h + 8, headerLen);
  putLe16(h + 10, static_cast<uint32_t>(offset));
  h[29] = languageDriverOf(options.codePage);
  for (size_t i = 0; i < fields.size(); ++i) {
    unsigned char* d = h + kHeaderSize + i * kDescriptorSize;
    std::copy(fields[i].name.begin(), fields[i].name.end(), d);
    // The enum's value is written as it is, so each FieldType must have the type letter that
    // readDescriptor expects.
    d[11] = static_cast<unsigned char>(fields[i].type);
    d[16] = static_cast<unsigned char>(fields[i].width);
    d[17] = static_cast<unsigned char>(fields[i].decimals);
  }
  // The end mark is the last byte counted in the header length; the end-of-file mark follows where
  // the first record would start.
  h[headerLen - 1] = 0x0D;
  h[headerLen] = kEndOfFile;
  return bytes;
}

void stampToday(unsigned char out[3]) {
  const Date today = platform::today();
  // The year is stored in one byte as years since 1900: 2024 becomes 124, and years after 2155
  // stay at 255.
  out[0] = static_cast<unsigned char>(std::clamp(today.year - 1900, 0, 255));
  out[1] = static_cast<unsigned char>(today.month);
  out[2] = static_cast<unsigned char>(today.day);
}

}  // namespace kx::dbase
