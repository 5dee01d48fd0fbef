#include "foundation/storage/dbase/table.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <unordered_map>

#include "foundation/storage/dbase/byte_file.h"
#include "foundation/storage/dbase/field_codec.h"
#include "foundation/storage/dbase/memo.h"

namespace kx::dbase {
namespace fs = std::filesystem;
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kScanBytes = 256 * 1024;
constexpr char kEndOfFile = 0x1A;

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void putLe16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void putLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool knownVersion(uint8_t v) { return v == 0x03 || v == 0x83 || v == 0x8B; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Today's date as the header stores it: years since 1900, month, day.
void today(unsigned char out[3]) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  out[0] = static_cast<unsigned char>(std::clamp(tm.tm_year, 0, 255));
  out[1] = static_cast<unsigned char>(tm.tm_mon + 1);
  out[2] = static_cast<unsigned char>(tm.tm_mday);
}

// The memo file beside a table: same stem, extension .dbt in the case of the
// table's extension, or any case found in the directory.
std::string memoPathFor(const std::string& path, bool mustExist) {
  fs::path p(path);
  const std::string ext = p.extension().string();
  const bool upperExt = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
  fs::path candidate = p;
  candidate.replace_extension(upperExt ? ".DBT" : ".dbt");
  if (!mustExist) return candidate.string();
  std::error_code ec;
  if (fs::exists(candidate, ec)) return candidate.string();
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string want = upper(p.stem().string() + ".dbt");
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (upper(entry.path().filename().string()) == want) return entry.path().string();
  }
  return candidate.string();
}

}  // namespace

cp::CodePage codePageOfLanguageDriver(uint8_t ldid) {
  switch (ldid) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19:
    case 0x1B:
      return cp::CodePage::Dos437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D:
    case 0x25: case 0x37:
      return cp::CodePage::Dos850;
    default: return cp::CodePage::Windows1252;
  }
}

uint8_t languageDriverOf(cp::CodePage codePage) {
  switch (codePage) {
    case cp::CodePage::Dos437: return 0x01;
    case cp::CodePage::Dos850: return 0x02;
    case cp::CodePage::Windows1252: break;
  }
  return 0x57;
}

std::string codePageName(cp::CodePage codePage) {
  switch (codePage) {
    case cp::CodePage::Dos437: return "DOS 437";
    case cp::CodePage::Dos850: return "DOS 850";
    case cp::CodePage::Windows1252: break;
  }
  return "Windows-1252";
}

// ------------------------------------------------------------------ Impl

struct Table::Impl {
  std::unique_ptr<ByteFile> file;
  std::unique_ptr<MemoFile> memo;
  std::string memoProblem;  // why memo texts cannot be read, when memo is missing
  std::string memoFilePath;
  std::string path;
  uint8_t version = 0;
  uint8_t ldid = 0;
  cp::CodePage codePage = cp::CodePage::Windows1252;
  uint32_t headerLen = 0;
  uint32_t recordLen = 0;
  std::vector<Field> fields;
  std::unordered_map<std::string, int> byName;  // upper-case name -> first position

  // Re-read on every call. The file size is asked again whenever the header
  // differs from the one seen last (another writer appended or updated); while
  // it is byte for byte the same, the size seen with it still holds.
  unsigned char lastHead[12] = {};
  uint64_t lastSize = 0;
  bool haveLast = false;
  uint32_t headerCount = 0;
  uint32_t count = 0;
  unsigned char date[3] = {};
  std::string damage;

  void parse();
  void refresh();
  std::string recordBytes(uint32_t recno) const;
  void scanRaw(uint32_t from, const std::function<bool(const char*, uint32_t)>& fn) const;
  void writeHeaderCount(uint32_t newCount);
  void requireWritable() const {
    if (!file->writable()) throw Error("Die Tabelle " + path + " ist nur zum Lesen geöffnet.");
  }
  std::string encodeField(const Field& f, const Value& v);
  std::string memoText(std::string_view pointer) const;

  struct Condition {
    int field;
    Value value;
    std::string bytes;  // character fields: the wanted bytes without trailing blanks
  };
  std::vector<Condition> compile(const FieldValues& where) const;
  bool matches(const char* record, const std::vector<Condition>& conditions) const;
  int require(std::string_view name) const;
};

void Table::Impl::parse() {
  const uint64_t size = file->size();
  unsigned char head[kHeaderSize];
  if (size < kHeaderSize)
    throw Error("Die Datei " + path + " ist zu kurz für eine dBase-Tabelle (" + std::to_string(size) + " Bytes).");
  readExact(*file, 0, head, sizeof head);
  version = head[0];
  if (!knownVersion(version)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", version);
    throw Error("Die Datei " + path + " ist keine dBase-III/IV-Tabelle (Kennbyte " + hex + ").");
  }
  headerLen = le16(head + 8);
  recordLen = le16(head + 10);
  ldid = head[29];
  codePage = codePageOfLanguageDriver(ldid);
  if (headerLen < kHeaderSize + kDescriptorSize + 1)
    throw Error("Der Kopf von " + path + " ist zu kurz (" + std::to_string(headerLen) + " Bytes).");
  if (headerLen > size)
    throw Error("Der Kopf von " + path + " nennt " + std::to_string(headerLen) + " Bytes, die Datei hat nur " +
                std::to_string(size) + ".");
  std::string header(headerLen, '\0');
  readExact(*file, 0, header.data(), header.size());
  const auto* h = reinterpret_cast<const unsigned char*>(header.data());

  int offset = 1;
  size_t pos = kHeaderSize;
  while (pos < headerLen && h[pos] != 0x0D) {
    if (pos + kDescriptorSize > headerLen)
      throw Error("Eine Feldbeschreibung in " + path + " reicht über das Ende des Kopfes hinaus.");
    const unsigned char* d = h + pos;
    Field f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    f.name = std::string(reinterpret_cast<const char*>(d), n);
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    const std::string number = std::to_string(fields.size() + 1);
    if (f.name.empty()) throw Error("Feld " + number + " in " + path + " hat keinen Namen.");
    const char type = static_cast<char>(d[11]);
    f.width = d[16];
    f.decimals = d[17];
    switch (type) {
      case 'C': f.type = FieldType::Character; f.decimals = 0; break;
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
    const bool widthOk = f.width > 0 && (f.type != FieldType::Date || f.width == 8) &&
                         (f.type != FieldType::Logical || f.width == 1) &&
                         (f.type != FieldType::Memo || f.width == 10 || f.width == 4) &&
                         (f.type != FieldType::Numeric && f.type != FieldType::Float ? true : f.decimals < f.width);
    if (!widthOk)
      throw Error("Das Feld " + f.name + " in " + path + " hat eine unmögliche Breite (" + std::to_string(f.width) +
                  ", " + std::to_string(f.decimals) + ").");
    if (f.type != FieldType::Numeric && f.type != FieldType::Float) f.decimals = 0;
    f.offset = offset;
    offset += f.width;
    byName.emplace(upper(f.name), static_cast<int>(fields.size()));
    fields.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  if (fields.empty()) throw Error("Die Tabelle " + path + " hat keine Felder.");
  if (static_cast<uint32_t>(offset) != recordLen)
    throw Error("Die Satzlänge im Kopf von " + path + " (" + std::to_string(recordLen) +
                " Bytes) passt nicht zu den Feldern (" + std::to_string(offset) + " Bytes).");
}

void Table::Impl::refresh() {
  unsigned char head[12];
  readExact(*file, 0, head, sizeof head);
  if (head[0] != version || le16(head + 8) != headerLen || le16(head + 10) != recordLen)
    throw Error("Die Tabelle " + path + " wurde inzwischen neu angelegt; sie muss neu geöffnet werden.");
  std::copy(head + 1, head + 4, date);
  headerCount = le32(head + 4);
  const uint64_t size = haveLast && std::equal(head, head + sizeof head, lastHead) ? lastSize : file->size();
  std::copy(head, head + sizeof head, lastHead);
  lastSize = size;
  haveLast = true;
  const uint64_t whole = size > headerLen ? (size - headerLen) / recordLen : 0;
  const uint32_t available = static_cast<uint32_t>(std::min<uint64_t>(whole, 0xFFFFFFFFu));
  damage.clear();
  if (headerCount > available) {
    count = available;
    damage = "Der Kopf von " + path + " nennt " + std::to_string(headerCount) + " Sätze, die Datei enthält nur " +
             std::to_string(available) + " vollständige; gelesen werden " + std::to_string(available) + ".";
    return;
  }
  count = headerCount;
  // Whole records after the counted ones (written just before a crash) count
  // when they start with a deleted flag; an end-of-file marker stops.
  while (count < available) {
    char flag = 0;
    if (file->readAt(uint64_t(headerLen) + uint64_t(count) * recordLen, &flag, 1) != 1) break;
    if (flag != ' ' && flag != '*') break;
    ++count;
  }
  if (count != headerCount)
    damage = "Der Kopf von " + path + " nennt " + std::to_string(headerCount) + " Sätze, die Datei enthält " +
             std::to_string(count) + "; gelesen werden " + std::to_string(count) + ".";
}

std::string Table::Impl::recordBytes(uint32_t recno) const {
  if (recno >= count)
    throw Error("Satz " + std::to_string(recno + 1) + " gibt es in " + path + " nicht (" + std::to_string(count) +
                " Sätze).");
  std::string raw(recordLen, '\0');
  readExact(*file, uint64_t(headerLen) + uint64_t(recno) * recordLen, raw.data(), raw.size());
  return raw;
}

void Table::Impl::scanRaw(uint32_t from, const std::function<bool(const char*, uint32_t)>& fn) const {
  if (from >= count) return;
  const uint32_t perChunk =
      static_cast<uint32_t>(std::min<size_t>(count - from, std::max<size_t>(1, kScanBytes / recordLen)));
  std::string buf(size_t(perChunk) * recordLen, '\0');
  for (uint32_t r = from; r < count;) {
    const uint32_t n = std::min(perChunk, count - r);
    const size_t got = file->readAt(uint64_t(headerLen) + uint64_t(r) * recordLen, buf.data(), size_t(n) * recordLen);
    const uint32_t whole = static_cast<uint32_t>(got / recordLen);
    for (uint32_t i = 0; i < whole; ++i)
      if (!fn(buf.data() + size_t(i) * recordLen, r + i)) return;
    if (whole < n) return;  // the file shrank under us
    r += n;
  }
}

void Table::Impl::writeHeaderCount(uint32_t newCount) {
  unsigned char part[7];
  today(part);
  putLe32(part + 3, newCount);
  if (std::equal(part, part + 3, date) && newCount == headerCount) return;
  file->writeAt(1, part, sizeof part);
  std::copy(part, part + sizeof part, lastHead + 1);
  std::copy(part, part + 3, date);
  headerCount = newCount;
}

std::string Table::Impl::encodeField(const Field& f, const Value& v) {
  if (f.type != FieldType::Memo) return codec::encode(f, v, codePage);
  const std::string text = codec::memoBytes(v, codePage);
  if (text.empty()) return codec::encodeMemoPointer(f, 0);
  if (!memo) throw Error(memoProblem);
  return codec::encodeMemoPointer(f, memo->append(text));
}

std::string Table::Impl::memoText(std::string_view pointer) const {
  const uint32_t block = codec::decodeMemoPointer(pointer);
  if (block == 0) return {};
  if (!memo) throw Error(memoProblem);
  return cp::toUtf8(codec::trimRight(memo->read(block)), codePage);
}

int Table::Impl::require(std::string_view name) const {
  auto it = byName.find(upper(name));
  if (it == byName.end()) throw Error("Das Feld " + std::string(name) + " gibt es in " + path + " nicht.");
  return it->second;
}

std::vector<Table::Impl::Condition> Table::Impl::compile(const FieldValues& where) const {
  std::vector<Condition> out;
  for (const auto& [name, value] : where) {
    Condition c{require(name), value, {}};
    const Field& f = fields[c.field];
    if (f.type == FieldType::Character || f.type == FieldType::Memo)
      c.bytes = std::string(codec::trimRight(cp::fromUtf8(toText(value), codePage)));
    out.push_back(std::move(c));
  }
  return out;
}

bool Table::Impl::matches(const char* record, const std::vector<Condition>& conditions) const {
  if (record[0] == '*') return false;
  for (const auto& c : conditions) {
    const Field& f = fields[c.field];
    const std::string_view bytes(record + f.offset, f.width);
    switch (f.type) {
      case FieldType::Character:
        if (codec::trimRight(bytes) != c.bytes) return false;
        break;
      case FieldType::Memo:
        if (codec::trimRight(cp::fromUtf8(memoText(bytes), codePage)) != c.bytes) return false;
        break;
      case FieldType::Numeric:
      case FieldType::Float: {
        const auto have = codec::decodeNumber(bytes, f.decimals);
        if (isNull(c.value) || (std::holds_alternative<std::string>(c.value) &&
                                codec::trimRight(std::get<std::string>(c.value)).empty())) {
          if (have) return false;
          break;
        }
        if (!have) return false;
        const auto wantInt = std::get_if<int64_t>(&c.value);
        const auto haveInt = std::get_if<int64_t>(&*have);
        if (wantInt && haveInt) {
          if (*wantInt != *haveInt) return false;
          break;
        }
        const auto want = toReal(c.value);
        if (!want || *want != *toReal(*have)) return false;
        break;
      }
      case FieldType::Date: {
        const auto have = codec::decodeDate(bytes);
        std::optional<Date> want;
        if (auto p = std::get_if<Date>(&c.value)) want = *p;
        else if (auto p = std::get_if<std::string>(&c.value); p && !codec::trimRight(*p).empty()) {
          want = Date::parse(*p);
          if (!want) return false;
        } else if (!isNull(c.value) && !std::holds_alternative<std::string>(c.value)) {
          return false;
        }
        if (have != want) return false;
        break;
      }
      case FieldType::Logical: {
        const auto have = codec::decodeLogical(bytes);
        std::optional<bool> want;
        if (!isNull(c.value)) want = codec::decodeLogical(codec::encode(f, c.value, codePage));
        if (have != want) return false;
        break;
      }
    }
  }
  return true;
}

// ------------------------------------------------------------------ Row

Value Row::value(int field) const {
  const auto& fields = table_->fields();
  if (field < 0 || field >= static_cast<int>(fields.size()))
    throw Error("Feld " + std::to_string(field + 1) + " gibt es in " + table_->path() + " nicht.");
  const Field& f = fields[field];
  const std::string_view bytes(raw_.data() + f.offset, f.width);
  if (f.type == FieldType::Memo) return table_->memoText(bytes);
  return codec::decode(f, bytes, table_->codePage());
}

Value Row::value(std::string_view name) const { return value(table_->requireField(name)); }

std::vector<Value> Row::values() const {
  std::vector<Value> out;
  for (int i = 0; i < static_cast<int>(table_->fields().size()); ++i) out.push_back(value(i));
  return out;
}

std::optional<Date> Row::date(int field) const {
  Value v = value(field);
  if (auto p = std::get_if<Date>(&v)) return *p;
  if (auto p = std::get_if<std::string>(&v)) return Date::parse(*p);
  return std::nullopt;
}
std::optional<Date> Row::date(std::string_view name) const { return date(table_->requireField(name)); }

std::optional<bool> Row::boolean(int field) const {
  Value v = value(field);
  if (auto p = std::get_if<bool>(&v)) return *p;
  if (auto p = std::get_if<std::string>(&v)) return codec::decodeLogical(*p);
  if (auto p = std::get_if<int64_t>(&v)) return *p != 0;
  return std::nullopt;
}
std::optional<bool> Row::boolean(std::string_view name) const { return boolean(table_->requireField(name)); }

// ------------------------------------------------------------------ Table

Table::Table(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

Table Table::open(const std::string& path, Access access) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->file = openFile(path, access == Access::ReadOnly ? FileMode::ReadOnly : FileMode::ReadWrite);
  impl->parse();
  const bool anyMemo = std::any_of(impl->fields.begin(), impl->fields.end(),
                                   [](const Field& f) { return f.type == FieldType::Memo; });
  if (anyMemo) {
    impl->memoFilePath = memoPathFor(path, true);
    const MemoFormat format = (impl->version & 0x0F) == 0x0B ? MemoFormat::DBase4 : MemoFormat::DBase3;
    try {
      impl->memo = std::make_unique<MemoFile>(
          openFile(impl->memoFilePath, access == Access::ReadOnly ? FileMode::ReadOnly : FileMode::ReadWrite), format);
    } catch (const Error& e) {
      impl->memoProblem = "Die Memodatei zu " + path + " fehlt oder ist beschädigt: " + e.what();
    }
  }
  impl->refresh();
  return Table(std::move(impl));
}

Table Table::fromBytes(std::string dbf, std::string memo, std::string name) {
  auto impl = std::make_unique<Impl>();
  impl->path = name;
  impl->file = memoryFile(std::move(dbf), name);
  impl->parse();
  const bool anyMemo = std::any_of(impl->fields.begin(), impl->fields.end(),
                                   [](const Field& f) { return f.type == FieldType::Memo; });
  if (anyMemo) {
    const MemoFormat format = (impl->version & 0x0F) == 0x0B ? MemoFormat::DBase4 : MemoFormat::DBase3;
    try {
      impl->memo = std::make_unique<MemoFile>(memoryFile(std::move(memo), name + " (Memo)"), format);
    } catch (const Error& e) {
      impl->memoProblem = std::string("Die Memodatei fehlt oder ist beschädigt: ") + e.what();
    }
  }
  impl->refresh();
  return Table(std::move(impl));
}

Table Table::create(const std::string& path, std::vector<Field> fields, const CreateOptions& options) {
  if (fields.empty()) throw Error("Eine Tabelle braucht mindestens ein Feld.");
  if (fields.size() > 255) throw Error("Eine dBase-Tabelle hat höchstens 255 Felder.");
  int offset = 1;
  bool anyMemo = false;
  std::vector<std::string> seen;
  for (auto& f : fields) {
    f.name = upper(f.name);
    const bool nameOk = !f.name.empty() && f.name.size() <= 10 && std::isalpha(static_cast<unsigned char>(f.name[0])) &&
                        std::all_of(f.name.begin(), f.name.end(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                        });
    if (!nameOk) throw Error("„" + f.name + "“ ist kein gültiger dBase-Feldname (bis 10 Buchstaben, Ziffern, _).");
    if (std::find(seen.begin(), seen.end(), f.name) != seen.end())
      throw Error("Das Feld " + f.name + " ist doppelt angegeben.");
    seen.push_back(f.name);
    switch (f.type) {
      case FieldType::Date: f.width = 8; f.decimals = 0; break;
      case FieldType::Logical: f.width = 1; f.decimals = 0; break;
      case FieldType::Memo: f.width = 10; f.decimals = 0; anyMemo = true; break;
      case FieldType::Character:
        if (f.width < 1 || f.width > 254) throw Error("Das Textfeld " + f.name + " muss 1 bis 254 Zeichen breit sein.");
        f.decimals = 0;
        break;
      case FieldType::Numeric:
      case FieldType::Float:
        if (f.width < 1 || f.width > 20 || f.decimals < 0 || f.decimals > 15 ||
            (f.decimals > 0 && f.decimals > f.width - 2))
          throw Error("Das Zahlenfeld " + f.name + " hat eine unmögliche Breite (" + std::to_string(f.width) + ", " +
                      std::to_string(f.decimals) + ").");
        break;
    }
    f.offset = offset;
    offset += f.width;
  }
  if (offset > 65535) throw Error("Die Sätze der Tabelle wären länger als 65535 Bytes.");

  std::error_code ec;
  if (!options.replace && fs::exists(path, ec)) throw Error("Die Tabelle " + path + " gibt es schon.");
  const std::string memoPath = memoPathFor(path, false);
  const MemoFormat format = options.version == Version::DBase4 ? MemoFormat::DBase4 : MemoFormat::DBase3;
  if (anyMemo) {
    auto memoFile = openFile(memoPath, FileMode::CreateOrReplace);
    MemoFile::initialise(*memoFile, format, upper(fs::path(path).stem().string()));
  } else if (options.replace) {
    fs::remove(memoPathFor(path, true), ec);
  }

  const uint32_t headerLen = static_cast<uint32_t>(kHeaderSize + kDescriptorSize * fields.size() + 1);
  std::string bytes(headerLen + 1, '\0');
  auto* h = reinterpret_cast<unsigned char*>(bytes.data());
  h[0] = anyMemo ? (options.version == Version::DBase4 ? 0x8B : 0x83) : 0x03;
  today(h + 1);
  putLe32(h + 4, 0);
  putLe16(h + 8, headerLen);
  putLe16(h + 10, static_cast<uint32_t>(offset));
  h[29] = languageDriverOf(options.codePage);
  for (size_t i = 0; i < fields.size(); ++i) {
    unsigned char* d = h + kHeaderSize + i * kDescriptorSize;
    std::copy(fields[i].name.begin(), fields[i].name.end(), d);
    d[11] = static_cast<unsigned char>(fields[i].type);
    d[16] = static_cast<unsigned char>(fields[i].width);
    d[17] = static_cast<unsigned char>(fields[i].decimals);
  }
  h[headerLen - 1] = 0x0D;
  h[headerLen] = kEndOfFile;
  {
    auto file = openFile(path, options.replace ? FileMode::CreateOrReplace : FileMode::CreateNew);
    file->writeAt(0, bytes.data(), bytes.size());
  }
  return open(path);
}

const std::string& Table::path() const { return impl_->path; }
const std::vector<Field>& Table::fields() const { return impl_->fields; }
int Table::fieldIndex(std::string_view name) const {
  auto it = impl_->byName.find(upper(name));
  return it == impl_->byName.end() ? -1 : it->second;
}
int Table::requireField(std::string_view name) const { return impl_->require(name); }
uint8_t Table::versionByte() const { return impl_->version; }
Version Table::version() const { return (impl_->version & 0x0F) == 0x0B ? Version::DBase4 : Version::DBase3; }
bool Table::hasMemo() const { return !impl_->memoFilePath.empty() || impl_->memo || !impl_->memoProblem.empty(); }
std::string Table::memoPath() const { return impl_->memoFilePath; }
uint8_t Table::languageDriver() const { return impl_->ldid; }
cp::CodePage Table::codePage() const { return impl_->codePage; }
uint32_t Table::headerLength() const { return impl_->headerLen; }
uint32_t Table::recordLength() const { return impl_->recordLen; }

uint32_t Table::recordCount() const {
  impl_->refresh();
  return impl_->count;
}

Date Table::lastUpdate() const {
  impl_->refresh();
  return Date{1900 + impl_->date[0], impl_->date[1], impl_->date[2]};
}

std::string Table::damage() const { return impl_->damage; }

std::string Table::memoText(std::string_view pointerBytes) const { return impl_->memoText(pointerBytes); }

Row Table::read(uint32_t recno) const {
  impl_->refresh();
  Row row;
  row.table_ = this;
  row.recno_ = recno;
  row.raw_ = impl_->recordBytes(recno);
  return row;
}

void Table::scan(const std::function<bool(const Row&)>& fn, bool includeDeleted) const {
  impl_->refresh();
  Row row;
  row.table_ = this;
  impl_->scanRaw(0, [&](const char* rec, uint32_t recno) {
    if (!includeDeleted && rec[0] == '*') return true;
    row.recno_ = recno;
    row.raw_.assign(rec, impl_->recordLen);
    return fn(row);
  });
}

std::vector<Row> Table::rows(bool includeDeleted) const {
  std::vector<Row> out;
  scan([&](const Row& r) {
    out.push_back(r);
    return true;
  }, includeDeleted);
  return out;
}

Row Table::rowOf(const char* record, uint32_t recno) const {
  Row row;
  row.table_ = this;
  row.recno_ = recno;
  row.raw_.assign(record, impl_->recordLen);
  return row;
}

void Table::scanMatching(const FieldValues& where,
                         const std::function<bool(const char*, uint32_t)>& fn) const {
  impl_->refresh();
  const auto conditions = impl_->compile(where);
  impl_->scanRaw(0, [&](const char* rec, uint32_t recno) {
    return !impl_->matches(rec, conditions) || fn(rec, recno);
  });
}

std::optional<Row> Table::findFirst(const FieldValues& where) const {
  std::optional<Row> found;
  scanMatching(where, [&](const char* rec, uint32_t recno) {
    found = rowOf(rec, recno);
    return false;
  });
  return found;
}

std::vector<Row> Table::findAll(const FieldValues& where) const {
  std::vector<Row> out;
  scanMatching(where, [&](const char* rec, uint32_t recno) {
    out.push_back(rowOf(rec, recno));
    return true;
  });
  return out;
}

size_t Table::count(const FieldValues& where) const {
  size_t n = 0;
  scanMatching(where, [&](const char*, uint32_t) {
    ++n;
    return true;
  });
  return n;
}

uint32_t Table::append(const std::vector<Value>& values) {
  appendAll({values});
  return impl_->count - 1;
}

uint32_t Table::insert(const FieldValues& values) {
  std::vector<Value> row(impl_->fields.size());
  for (const auto& [name, value] : values) row[impl_->require(name)] = value;
  return append(row);
}

void Table::appendAll(const std::vector<std::vector<Value>>& rows) {
  Impl& t = *impl_;
  t.requireWritable();
  if (rows.empty()) return;
  t.refresh();
  if (uint64_t(t.count) + rows.size() > 0xFFFFFFFFull) throw Error("Die Tabelle " + t.path + " ist voll.");
  // Every non-memo value is checked and placed before anything is written;
  // then the memo texts go into the memo file, then the records.
  std::string records(rows.size() * t.recordLen + 1, ' ');
  bool anyMemo = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& values = rows[r];
    if (values.size() > t.fields.size())
      throw Error("Der Satz hat " + std::to_string(values.size()) + " Werte, die Tabelle " + t.path + " nur " +
                  std::to_string(t.fields.size()) + " Felder.");
    char* rec = records.data() + r * t.recordLen;
    for (size_t i = 0; i < values.size(); ++i) {
      const Field& f = t.fields[i];
      if (f.type == FieldType::Memo) {
        anyMemo = true;
        continue;
      }
      const std::string bytes = codec::encode(f, values[i], t.codePage);
      std::copy(bytes.begin(), bytes.end(), rec + f.offset);
    }
  }
  if (anyMemo) {
    for (size_t r = 0; r < rows.size(); ++r) {
      char* rec = records.data() + r * t.recordLen;
      for (size_t i = 0; i < rows[r].size(); ++i) {
        const Field& f = t.fields[i];
        if (f.type != FieldType::Memo) continue;
        const std::string bytes = t.encodeField(f, rows[r][i]);
        std::copy(bytes.begin(), bytes.end(), rec + f.offset);
      }
    }
  }
  // The records and the end-of-file marker behind them go in one write, then
  // the header's count: until the count is written, dBase readers see the old
  // rows only.
  records.back() = kEndOfFile;
  const uint64_t at = uint64_t(t.headerLen) + uint64_t(t.count) * t.recordLen;
  t.file->writeAt(at, records.data(), records.size());
  t.lastSize = std::max(t.lastSize, at + records.size());
  const uint32_t newCount = t.count + static_cast<uint32_t>(rows.size());
  t.writeHeaderCount(newCount);
  t.count = newCount;
  t.damage.clear();
}

void Table::update(uint32_t recno, const FieldValues& set) {
  Impl& t = *impl_;
  t.requireWritable();
  t.refresh();
  if (recno >= t.count)
    throw Error("Satz " + std::to_string(recno + 1) + " gibt es in " + t.path + " nicht (" + std::to_string(t.count) +
                " Sätze).");
  std::vector<std::pair<int, Value>> assignments;
  for (const auto& [name, value] : set) {
    const int i = t.require(name);
    if (t.fields[i].type != FieldType::Memo) codec::encode(t.fields[i], value, t.codePage);
    assignments.emplace_back(i, value);
  }
  const uint64_t at = uint64_t(t.headerLen) + uint64_t(recno) * t.recordLen;
  if (assignments.size() == 1) {
    const Field& f = t.fields[assignments[0].first];
    const std::string bytes = t.encodeField(f, assignments[0].second);
    t.file->writeAt(at + f.offset, bytes.data(), bytes.size());
  } else if (!assignments.empty()) {
    std::string rec = t.recordBytes(recno);
    for (const auto& [i, value] : assignments) {
      const std::string bytes = t.encodeField(t.fields[i], value);
      std::copy(bytes.begin(), bytes.end(), rec.begin() + t.fields[i].offset);
    }
    t.file->writeAt(at, rec.data(), rec.size());
  }
  t.writeHeaderCount(t.count);
}

size_t Table::updateWhere(const FieldValues& where, const FieldValues& set) {
  Impl& t = *impl_;
  t.requireWritable();
  t.refresh();
  const auto conditions = t.compile(where);
  std::vector<std::pair<int, Value>> assignments;
  for (const auto& [name, value] : set) {
    const int i = t.require(name);
    if (t.fields[i].type != FieldType::Memo) codec::encode(t.fields[i], value, t.codePage);
    assignments.emplace_back(i, value);
  }
  std::vector<uint32_t> hits;
  t.scanRaw(0, [&](const char* rec, uint32_t recno) {
    if (t.matches(rec, conditions)) hits.push_back(recno);
    return true;
  });
  // Non-memo bytes are the same for every row: encode once.
  std::vector<std::pair<const Field*, std::string>> fixed;
  for (const auto& [i, value] : assignments)
    if (t.fields[i].type != FieldType::Memo) fixed.emplace_back(&t.fields[i], t.encodeField(t.fields[i], value));
  for (uint32_t recno : hits) {
    const uint64_t at = uint64_t(t.headerLen) + uint64_t(recno) * t.recordLen;
    for (const auto& [i, value] : assignments) {
      const Field& f = t.fields[i];
      if (f.type != FieldType::Memo) continue;
      const std::string bytes = t.encodeField(f, value);
      t.file->writeAt(at + f.offset, bytes.data(), bytes.size());
    }
    for (const auto& [f, bytes] : fixed) t.file->writeAt(at + f->offset, bytes.data(), bytes.size());
  }
  if (!hits.empty()) t.writeHeaderCount(t.count);
  return hits.size();
}

void Table::markDeleted(uint32_t recno, bool deleted) {
  Impl& t = *impl_;
  t.requireWritable();
  t.refresh();
  if (recno >= t.count)
    throw Error("Satz " + std::to_string(recno + 1) + " gibt es in " + t.path + " nicht (" + std::to_string(t.count) +
                " Sätze).");
  const char flag = deleted ? '*' : ' ';
  t.file->writeAt(uint64_t(t.headerLen) + uint64_t(recno) * t.recordLen, &flag, 1);
  t.writeHeaderCount(t.count);
}

size_t Table::deleteWhere(const FieldValues& where) {
  Impl& t = *impl_;
  t.requireWritable();
  t.refresh();
  const auto conditions = t.compile(where);
  std::vector<uint32_t> hits;
  t.scanRaw(0, [&](const char* rec, uint32_t recno) {
    if (t.matches(rec, conditions)) hits.push_back(recno);
    return true;
  });
  const char flag = '*';
  for (uint32_t recno : hits) t.file->writeAt(uint64_t(t.headerLen) + uint64_t(recno) * t.recordLen, &flag, 1);
  if (!hits.empty()) t.writeHeaderCount(t.count);
  return hits.size();
}

}  // namespace kx::dbase
