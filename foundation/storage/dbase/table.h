#pragma once
// dBase III and dBase IV tables (.dbf) with their memo files (.dbt).
//
// Field types C, N (with decimals), F, D, L and M. Rows in file order; append
// at the end (O(1), the file is never rewritten); update in place; delete by
// marking. Values are always passed as values: there is no query text.
//
// Text inside is UTF-8; the file holds the code page its header's language
// driver names (Windows-1252 for tables we write; DOS 437 and 850 are read).
//
// Crash safety. Every write goes in this order: memo blocks, the record bytes
// (an append writes the end-of-file marker behind them in the same write),
// then the header's record count and date. A crash at any
// point leaves a table that dBase readers accept. A table whose header count
// disagrees with its file size (a torn last record, a count not yet written)
// is read up to its last whole record and the disagreement is reported by
// damage(); the next write puts the right count into the header.
//
// Shared use. A Table keeps its file open but caches no row count: every call
// re-reads the header, so rows appended through another Table object (or
// another program) on the same file are seen at once; the file size is asked
// again whenever the header changed since the last call. The field layout is
// read once at open; a file replaced by one of another layout is detected and
// refused; open it again. Rows found by one call are not updated by later
// writes: read again.
//
// Inside: header.h reads and builds the header (language_driver.h maps its
// code page byte), table_file.h does the reads and writes, match.h holds the
// rule by which lookups compare, field_codec.h turns field bytes into values
// and back, memo.h keeps the memo file.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/storage/dbase/language_driver.h"
#include "foundation/storage/dbase/value.h"

namespace kx::dbase {

// A failure with a German message fit for the user (bad file, bad value, I/O).
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class FieldType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Date = 'D',
  Logical = 'L',
  Memo = 'M',
};

struct Field {
  std::string name;  // as stored (upper case for tables we create)
  FieldType type = FieldType::Character;
  int width = 0;
  int decimals = 0;
  int offset = 0;  // byte offset inside the record (byte 0 is the deleted flag); set by the table

  static Field character(std::string name, int width) { return {std::move(name), FieldType::Character, width, 0}; }
  static Field numeric(std::string name, int width, int decimals = 0) {
    return {std::move(name), FieldType::Numeric, width, decimals};
  }
  // A numeric field that holds any 32-bit integer (N 11,0).
  static Field integer(std::string name) { return numeric(std::move(name), 11, 0); }
  static Field floating(std::string name, int width, int decimals) {
    return {std::move(name), FieldType::Float, width, decimals};
  }
  static Field date(std::string name) { return {std::move(name), FieldType::Date, 8, 0}; }
  static Field logical(std::string name) { return {std::move(name), FieldType::Logical, 1, 0}; }
  static Field memo(std::string name) { return {std::move(name), FieldType::Memo, 10, 0}; }
};

enum class Version { DBase3, DBase4 };

// Field name = value pairs: conditions (all must hold) or assignments.
using FieldValues = std::vector<std::pair<std::string, Value>>;

class Table;
class TableFile;

// One record. Fields by 0-based position or by name (case-insensitive).
// Character and memo fields read as text without trailing blanks (never null);
// blank numbers, dates and logicals read as null. A Row reads memo texts
// through its table, so it must not outlive it. Reading a memo field throws
// Error when its text cannot be read (a pointer past the end of the memo
// file, a missing memo file); the row's other fields stay readable.
class Row {
 public:
  uint32_t recno() const { return recno_; }  // 0-based position in the file
  bool deleted() const { return !raw_.empty() && raw_[0] == '*'; }

  Value value(int field) const;
  Value value(std::string_view name) const;
  std::vector<Value> values() const;
  bool isNull(int field) const { return kx::dbase::isNull(value(field)); }
  bool isNull(std::string_view name) const { return kx::dbase::isNull(value(name)); }
  std::string text(int field) const { return toText(value(field)); }
  std::string text(std::string_view name) const { return toText(value(name)); }
  std::optional<int64_t> integer(int field) const { return toInteger(value(field)); }
  std::optional<int64_t> integer(std::string_view name) const { return toInteger(value(name)); }
  std::optional<double> real(int field) const { return toReal(value(field)); }
  std::optional<double> real(std::string_view name) const { return toReal(value(name)); }
  std::optional<Date> date(int field) const;
  std::optional<Date> date(std::string_view name) const;
  std::optional<bool> boolean(int field) const;
  std::optional<bool> boolean(std::string_view name) const;

  // The record's bytes as stored (deleted flag first).
  const std::string& raw() const { return raw_; }

 private:
  friend class Table;
class TableFile;
  const Table* table_ = nullptr;
  uint32_t recno_ = 0;
  std::string raw_;
};

struct CreateOptions {
  Version version = Version::DBase3;
  cp::CodePage codePage = cp::CodePage::Windows1252;
  bool replace = false;  // replace an existing file (and its memo file); otherwise an existing file is an error
};

enum class Access { ReadOnly, ReadWrite };

// What tells a cache whether a writer has changed a table since it last
// looked: the file's size and modification time and the header's record count.
struct ChangeStamp {
  platform::FileStamp file;
  uint32_t records = 0;
  bool operator==(const ChangeStamp&) const = default;
};

class Table {
 public:
  // Opens an existing table (and its memo file when it has memo fields).
  static Table open(const std::string& path, Access access = Access::ReadWrite);
  // Creates an empty table from a field list; a memo file when a field is M.
  static Table create(const std::string& path, std::vector<Field> fields, const CreateOptions& options = {});
  // A read-only table over bytes in memory (tests, fuzzing).
  static Table fromBytes(std::string dbf, std::string memo = {}, std::string name = "(Speicher)");

  Table(Table&&) noexcept;
  Table& operator=(Table&&) noexcept;
  ~Table();

  // ---- structure
  const std::string& path() const;
  const std::vector<Field>& fields() const;
  int fieldIndex(std::string_view name) const;  // case-insensitive; -1 when absent
  int requireField(std::string_view name) const;  // throws Error when absent
  bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }
  uint8_t versionByte() const;
  Version version() const;  // DBase4 for 0x8B, otherwise DBase3
  bool hasMemo() const;     // the table has memo fields
  std::string memoPath() const;  // empty when the table has no memo fields
  uint8_t languageDriver() const;
  // The code page texts are read in: a .cpg beside the table (UTF-8, 1252,
  // 850, 437) wins over the language byte; unknown reads as Windows-1252.
  cp::CodePage codePage() const;
  // Empty when the code page is known, else why it is Windows-1252 by guess
  // (German, for the user).
  const std::string& codePageWarning() const;
  uint32_t headerLength() const;
  uint32_t recordLength() const;

  // ---- state, re-read from the file on every call
  uint32_t recordCount() const;  // whole records, deleted ones included
  Date lastUpdate() const;       // the header's date
  ChangeStamp changeStamp() const;  // a file that cannot be read stamps as zero
  // German description of a disagreement between header and file size found
  // by the last call; empty when the table is sound.
  std::string damage() const;

  // ---- reading
  Row read(uint32_t recno) const;
  // Calls fn for each row in file order (deleted rows only when asked); fn
  // returns false to stop.
  void scan(const std::function<bool(const Row&)>& fn, bool includeDeleted = false) const;
  std::vector<Row> rows(bool includeDeleted = false) const;
  // Rows whose fields equal the values by the rule of match.h (texts without
  // trailing blanks, numbers by value, null matches a blank field). Deleted
  // rows never match.
  std::optional<Row> findFirst(const FieldValues& where) const;
  std::vector<Row> findAll(const FieldValues& where) const;
  size_t count(const FieldValues& where = {}) const;

  // ---- writing
  // Appends a row by field position (missing trailing fields blank); returns its recno.
  uint32_t append(const std::vector<Value>& values);
  // Appends a row with the named fields set, the others blank; returns its recno.
  uint32_t insert(const FieldValues& values);
  // Appends many rows in one write (same crash safety as one row).
  void appendAll(const std::vector<std::vector<Value>>& rows);
  void update(uint32_t recno, const FieldValues& set);
  // Updates every live row matching where; returns how many.
  size_t updateWhere(const FieldValues& where, const FieldValues& set);
  void markDeleted(uint32_t recno, bool deleted = true);
  // Marks every live row matching where as deleted; returns how many.
  size_t deleteWhere(const FieldValues& where);

  // Internal: the memo text of a memo pointer (used by Row).
  std::string memoText(std::string_view pointerBytes) const;

 private:
  explicit Table(std::unique_ptr<TableFile> file);
  // A row of this table holding a copy of the record's bytes.
  Row rowOf(const char* record, uint32_t recno) const;
  // The one matching scan of lookups, update-where and delete-where: calls fn
  // for each live record matching where, in file order; fn returns false to stop.
  void scanMatching(const FieldValues& where, const std::function<bool(const char*, uint32_t)>& fn) const;
  std::unique_ptr<TableFile> file_;
  friend class Row;
};

}  // namespace kx::dbase
