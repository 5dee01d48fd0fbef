/*
 * Turns calls on a dBase table into record and memo operations on one shared TableFile, and turns
 * stored record bytes back into typed values. Lookups refresh the header state, then run a single
 * scan whose callback decides whether to go on. Writers check that the file is writable, settle
 * which records are meant, encode the values, write the record bytes and let the header follow
 * last. A Row holds its own copy of the record bytes but goes back through its Table for the field
 * layout, the code page and memo texts.
 */
#include "foundation/storage/dbase/table.h"

#include <algorithm>
#include <filesystem>

#include "foundation/platform/fs_path.h"
#include "foundation/storage/dbase/byte_file.h"
#include "foundation/storage/dbase/field_codec.h"
#include "foundation/storage/dbase/language_driver.h"
#include "foundation/storage/dbase/match.h"
#include "foundation/storage/dbase/table_file.h"

namespace kx::dbase {
namespace {

// The assignments of an update, checked before anything is written. Values
// of non-memo fields are encoded once, the same bytes for every row; memo
// texts go into the memo file for each row as it is written.
class Assignments {
 public:
  // Resolves every name and encodes every non-memo value up front, so an unknown field or a value
  // that does not fit throws before the first record is touched.
  Assignments(TableFile& file, const FieldValues& set) : file_(file) {
    const Header& h = file.header();
    for (const auto& [name, value] : set) {
      const Field& f = h.fields[static_cast<size_t>(h.requireField(name, file.path()))];
      if (f.type == FieldType::Memo)
        memos_.emplace_back(&f, value);
      else
        fixed_.emplace_back(&f, file.encode(f, value));
    }
  }

  // Writes them into one record: a single field in place, several as the
  // whole record in one write.
  void writeTo(uint32_t recno) {
    if (fixed_.size() + memos_.size() == 1) {
      // With one assignment, one of the two lists is empty and the other holds it. For a memo,
      // encode() first appends the text to the memo file, and only then is the new pointer written
      // into the record.
      const Field* f = fixed_.empty() ? memos_[0].first : fixed_[0].first;
      file_.writeInRecord(recno, f->offset, fixed_.empty() ? file_.encode(*f, memos_[0].second) : fixed_[0].second);
      return;
    }
    // An empty set changes no record.
    if (fixed_.empty() && memos_.empty()) return;
    // Reading the record anew keeps the bytes of the fields that are not assigned, the deleted
    // flag included.
    std::string record = file_.record(recno);
    for (const auto& [f, bytes] : fixed_) record.replace(static_cast<size_t>(f->offset), bytes.size(), bytes);
    for (const auto& [f, value] : memos_) {
      const std::string bytes = file_.encode(*f, value);
      record.replace(static_cast<size_t>(f->offset), bytes.size(), bytes);
    }
    file_.writeInRecord(recno, 0, record);
  }

 private:
  TableFile& file_;
  // The Field pointers lead into the header's field list, so that list must stay unchanged while
  // this object lives.
  std::vector<std::pair<const Field*, std::string>> fixed_;
  std::vector<std::pair<const Field*, Value>> memos_;
};

}  // namespace

// ------------------------------------------------------------------ Row

Value Row::value(int field) const {
  const auto& fields = table_->fields();
  // Positions count from 0, but the message counts from 1: asking for field 7 of a table with 7
  // fields reports field 8.
  if (field < 0 || field >= static_cast<int>(fields.size()))
    throw Error("Feld " + std::to_string(field + 1) + " gibt es in " + table_->path() + " nicht.");
  const Field& f = fields[field];
  const std::string_view bytes(raw_.data() + f.offset, f.width);
  if (f.type != FieldType::Memo) return codec::decode(f, bytes, table_->codePage());
  // An error from the memo file does not say which field was being read, so it is thrown again
  // with the field name in front.
  try {
    return table_->memoText(bytes);
  } catch (const Error& e) {
    throw Error("Feld " + f.name + ": " + e.what());
  }
}

Value Row::value(std::string_view name) const { return value(table_->requireField(name)); }

std::vector<Value> Row::values() const {
  std::vector<Value> out;
  for (int i = 0; i < static_cast<int>(table_->fields().size()); ++i) out.push_back(value(i));
  return out;
}

// Works on the decoded value, not the field type: a text is tried as a date as well, so a
// character field holding one can be read this way. Other kinds of value give no date.
std::optional<Date> Row::date(int field) const {
  Value v = value(field);
  if (auto p = std::get_if<Date>(&v)) return *p;
  if (auto p = std::get_if<std::string>(&v)) return codec::dateOfText(*p);
  return std::nullopt;
}
std::optional<Date> Row::date(std::string_view name) const { return date(table_->requireField(name)); }

// Also accepts texts that decodeLogical understands and integers, where 0 is false and anything
// else, such as -1, is true. Other kinds of value give nothing.
std::optional<bool> Row::boolean(int field) const {
  Value v = value(field);
  if (auto p = std::get_if<bool>(&v)) return *p;
  if (auto p = std::get_if<std::string>(&v)) return codec::decodeLogical(*p);
  if (auto p = std::get_if<int64_t>(&v)) return *p != 0;
  return std::nullopt;
}
std::optional<bool> Row::boolean(std::string_view name) const { return boolean(table_->requireField(name)); }

// ------------------------------------------------------------------ Table

Table::Table(std::unique_ptr<TableFile> file) : file_(std::move(file)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete TableFile to
// delete it, and the header only declares that class. Rows keep the address of their Table, so
// rows read before a move must not be used to fetch values afterwards.
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

Table Table::open(const std::string& path, Access access) {
  const FileMode mode = access == Access::ReadOnly ? FileMode::ReadOnly : FileMode::ReadWrite;
  auto file = std::make_unique<TableFile>(openFile(path, mode), path);
  // The choice needs the language byte from the header, so the file is opened and its header read
  // first.
  const CodePageChoice choice = chooseCodePage(file->header().languageDriver, readCpgBeside(path));
  file->useCodePage(choice.codePage, choice.warning);
  if (file->header().hasMemoFields()) {
    const std::string memoPath = memoPathOf(path, true);
    // The memo file is opened inside attachMemo(), which catches the Error of a failed open. The
    // table therefore still opens, and its other fields stay readable.
    file->attachMemo(memoPath, [&] { return openFile(memoPath, mode); });
  }
  return Table(std::move(file));
}

// The memo bytes are moved out when the lambda runs, which is sound because attachMemo() calls it
// just once.
Table Table::fromBytes(std::string dbf, std::string memo, std::string name) {
  auto file = std::make_unique<TableFile>(memoryFile(std::move(dbf), name), name);
  if (file->header().hasMemoFields())
    file->attachMemo({}, [&] { return memoryFile(std::move(memo), name + " (Memo)"); });
  return Table(std::move(file));
}

Table Table::create(const std::string& path, std::vector<Field> fields, const CreateOptions& options) {
  // The header bytes are built before anything on disk changes, so an error thrown here leaves
  // existing files as they were.
  const std::string bytes = newTableBytes(fields, options);
  const bool anyMemo = std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == FieldType::Memo; });
  // This check must come before the memo step: the memo file is opened with CreateOrReplace, and
  // without the check the memos of an existing table would be overwritten before CreateNew refused
  // the table itself.
  if (!options.replace && platform::entryExists(path)) throw Error("Die Tabelle " + path + " gibt es schon.");
  if (anyMemo) {
    auto memoFile = openFile(memoPathOf(path, false), FileMode::CreateOrReplace);
    MemoFile::initialise(*memoFile, options.version == Version::DBase4 ? MemoFormat::DBase4 : MemoFormat::DBase3,
                         tableStemOf(path));
  } else if (options.replace) {
    // The new table has no memo fields, so a memo file left by the replaced table would belong to
    // nothing.
    platform::removeFile(memoPathOf(path, true));
  }
  {
    // The enclosing block destroys this file object before open() below opens the same path again.
    auto file = openFile(path, options.replace ? FileMode::CreateOrReplace : FileMode::CreateNew);
    file->writeAt(0, bytes.data(), bytes.size());
  }
  // UTF-8 has no language byte: a .cpg beside the table names it, as GIS tools read it.
  if (options.codePage == cp::CodePage::Utf8) {
    // Written before the open() below, which looks for this file when it chooses the code page.
    std::filesystem::path cpg = platform::fsPath(path);
    cpg.replace_extension(".cpg");
    auto file = openFile(platform::utf8Path(cpg), FileMode::CreateOrReplace);
    file->writeAt(0, "UTF-8", 5);
  }
  return open(path);
}

const std::string& Table::path() const { return file_->path(); }
const std::vector<Field>& Table::fields() const { return file_->header().fields; }
int Table::fieldIndex(std::string_view name) const { return file_->header().fieldIndex(name); }
int Table::requireField(std::string_view name) const { return file_->header().requireField(name, file_->path()); }
uint8_t Table::versionByte() const { return file_->header().version; }
Version Table::version() const { return file_->header().dialect(); }
bool Table::hasMemo() const { return file_->header().hasMemoFields(); }
std::string Table::memoPath() const { return file_->memoPath(); }
uint8_t Table::languageDriver() const { return file_->header().languageDriver; }
cp::CodePage Table::codePage() const { return file_->header().codePage; }
const std::string& Table::codePageWarning() const { return file_->codePageWarning(); }
uint32_t Table::headerLength() const { return file_->header().headerLength; }
uint32_t Table::recordLength() const { return file_->header().recordLength; }

uint32_t Table::recordCount() const {
  file_->refresh();
  return file_->count();
}

Date Table::lastUpdate() const {
  file_->refresh();
  return file_->lastUpdate();
}

ChangeStamp Table::changeStamp() const {
  ChangeStamp stamp;
  // The file stamp is taken before the count. If a writer gets in between, the old file stamp
  // stands beside the new count, so a later comparison can still notice the change.
  stamp.file = platform::fileStamp(path()).value_or(platform::FileStamp{});
  stamp.records = recordCount();
  return stamp;
}

std::string Table::damage() const { return file_->damage(); }

std::string Table::memoText(std::string_view pointerBytes) const {
  // Trailing blanks are trimmed from the stored bytes, before the conversion from the table's code
  // page to UTF-8.
  return cp::toUtf8(codec::trimRight(file_->memoBytes(pointerBytes)), codePage());
}

// ---- reading

Row Table::read(uint32_t recno) const {
  // The refresh brings the count up to date, and record() checks recno against that count.
  file_->refresh();
  Row row;
  row.table_ = this;
  row.recno_ = recno;
  row.raw_ = file_->record(recno);
  return row;
}

Row Table::rowOf(const char* record, uint32_t recno) const {
  Row row;
  row.table_ = this;
  row.recno_ = recno;
  // The bytes must be copied, because the scan reuses its buffer for the next chunk.
  row.raw_.assign(record, file_->header().recordLength);
  return row;
}

void Table::scan(const std::function<bool(const Row&)>& fn, bool includeDeleted) const {
  file_->refresh();
  // One Row serves the whole scan and is overwritten for each record; a callback that wants to
  // keep it must copy it, as rows() does.
  Row row;
  row.table_ = this;
  file_->scan([&](const char* rec, uint32_t recno) {
    // Returning true here skips the record and keeps the scan going.
    if (!includeDeleted && rec[0] == '*') return true;
    row.recno_ = recno;
    row.raw_.assign(rec, file_->header().recordLength);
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

void Table::scanMatching(const FieldValues& where, const std::function<bool(const char*, uint32_t)>& fn) const {
  file_->refresh();
  // The conditions are built once, before the first record is read, and then applied to each one.
  const match::Conditions conditions(file_->header(), file_->path(), where);
  const match::Conditions::MemoReader memo = [&](std::string_view pointer) { return file_->memoBytes(pointer); };
  // A record that does not match yields true and the scan goes on; for a match, fn decides.
  file_->scan([&](const char* rec, uint32_t recno) { return !conditions.matches(rec, memo) || fn(rec, recno); });
}

std::optional<Row> Table::findFirst(const FieldValues& where) const {
  std::optional<Row> found;
  scanMatching(where, [&](const char* rec, uint32_t recno) {
    found = rowOf(rec, recno);
    // Stops at the first match, so later records are not examined.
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

// ---- writing

uint32_t Table::append(const std::vector<Value>& values) {
  appendAll({values});
  // appendAll() has already raised the count: with 5 records before, it is now 6 and the new row
  // is recno 5.
  return file_->count() - 1;
}

uint32_t Table::insert(const FieldValues& values) {
  // Fields that are not named keep a default Value. If a name occurs twice, the later value wins.
  std::vector<Value> row(fields().size());
  for (const auto& [name, value] : values) row[static_cast<size_t>(requireField(name))] = value;
  return append(row);
}

void Table::appendAll(const std::vector<std::vector<Value>>& rows) {
  TableFile& t = *file_;
  // Checked before the empty case, so a read-only table refuses even an empty list.
  t.requireWritable();
  if (rows.empty()) return;
  t.refresh();
  const Header& h = t.header();
  // Every non-memo value is checked and placed before anything is written;
  // then the memo texts go into the memo file, then the records.
  std::string records(rows.size() * h.recordLength, ' ');
  bool anyMemo = false;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& values = rows[r];
    if (values.size() > h.fields.size())
      throw Error("Der Satz hat " + std::to_string(values.size()) + " Werte, die Tabelle " + t.path() + " nur " +
                  std::to_string(h.fields.size()) + " Felder.");
    for (size_t i = 0; i < values.size(); ++i) {
      const Field& f = h.fields[i];
      if (f.type == FieldType::Memo) {
        anyMemo = true;
        continue;
      }
      // Row r starts at r * recordLength: with records of 20 bytes, a field at offset 1 of row 2
      // goes to byte 41. Bytes not replaced stay blank, which makes byte 0 of each record the flag
      // of a live row.
      records.replace(r * h.recordLength + static_cast<size_t>(f.offset), static_cast<size_t>(f.width),
                      t.encode(f, values[i]));
    }
  }
  // Encoding a memo already writes to the memo file, hence the separate pass: a bad value in a
  // later row has thrown by now. The first pass also checked the row lengths, so fields[i] is in
  // range.
  for (size_t r = 0; anyMemo && r < rows.size(); ++r) {
    for (size_t i = 0; i < rows[r].size(); ++i) {
      const Field& f = h.fields[i];
      if (f.type == FieldType::Memo)
        records.replace(r * h.recordLength + static_cast<size_t>(f.offset), static_cast<size_t>(f.width),
                        t.encode(f, rows[r][i]));
    }
  }
  t.appendRecords(std::move(records));
}

void Table::update(uint32_t recno, const FieldValues& set) {
  TableFile& t = *file_;
  t.requireWritable();
  t.refresh();
  // writeInRecord() computes its position without a range check, so the recno must be proved here,
  // against the count just refreshed.
  t.requireRecord(recno);
  Assignments assignments(t, set);
  assignments.writeTo(recno);
  t.finishWrite();
}

size_t Table::updateWhere(const FieldValues& where, const FieldValues& set) {
  file_->requireWritable();
  // Matches are collected first and written afterwards, so the new values cannot influence which
  // rows the running scan finds.
  std::vector<uint32_t> hits;
  scanMatching(where, [&](const char*, uint32_t recno) {
    hits.push_back(recno);
    return true;
  });
  // Built even when nothing matched, so a wrong field name or value is reported either way.
  Assignments assignments(*file_, set);
  for (uint32_t recno : hits) assignments.writeTo(recno);
  // Without a hit, the header and its date stay untouched.
  if (!hits.empty()) file_->finishWrite();
  return hits.size();
}

void Table::markDeleted(uint32_t recno, bool deleted) {
  TableFile& t = *file_;
  t.requireWritable();
  t.refresh();
  t.requireRecord(recno);
  // Only the flag byte changes. The field bytes remain, which is why passing false brings the row
  // back whole.
  t.writeInRecord(recno, 0, deleted ? "*" : " ");
  t.finishWrite();
}

size_t Table::deleteWhere(const FieldValues& where) {
  file_->requireWritable();
  std::vector<uint32_t> hits;
  scanMatching(where, [&](const char*, uint32_t recno) {
    hits.push_back(recno);
    return true;
  });
  // The records keep their place and still count in recordCount(); their memo blocks are not
  // released.
  for (uint32_t recno : hits) file_->writeInRecord(recno, 0, "*");
  if (!hits.empty()) file_->finishWrite();
  return hits.size();
}

}  // namespace kx::dbase
