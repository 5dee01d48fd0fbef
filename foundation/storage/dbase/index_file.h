#pragma once
// Index files: a table together with its production index, a dBase IV .mdx
// file beside the .dbf (TA_LIST.dbf -> TA_LIST.mdx) holding one tag per
// index, each a B-tree over one key field.
//
// Keys and their order are those of match.h, the rule of the table's own
// lookups and of IndexOrder: equal keys in record number order, so the first
// match in index order is also the first live row in file order. Only live
// rows are in a tag (as a tag filtered on "not deleted"); a row marked
// deleted leaves every tag, one recalled comes back.
//
// The file. Blocks of 1024 bytes (two 512-byte pages, the unit of page
// numbers): the file header with the tag table, one header block per tag
// (root page, key type and length, the key field as expression), then the
// tree nodes. Character keys are the field's bytes padded with blanks;
// numeric keys are 12-byte BCD numbers; date keys 8-byte Julian day numbers.
// Record numbers count from 1, as dBase counts them.
//
// Staleness. Other editions, the back office and dBase tools write the same
// tables without knowing the index, so the index proves that it belongs to
// the table as it is: the unused part of the file header holds a stamp of the
// table taken after its last write through here - its file size, its
// modification time (to the nanosecond where the file system keeps it), the
// header's record count and date - a clean/writing state, and a checksum
// over these. An index is rebuilt from the table before use when it is
// missing, unreadable, not clean, has other tags or keys than asked, when its
// stamp differs from the table's, or when its entries disagree with the rows
// (checked against every live row whenever an index is first read by this
// process). Each row found through the index is checked against the wanted
// key before it is returned; a disagreement rebuilds the index and looks
// again, so a wrong row is never given.
//
// Keeping in step. Every write goes through IndexedTable: the table is
// written first, then the nodes that changed are written in place between a
// "writing" mark and the new stamp with "clean". A crash in between leaves
// either the old index with the old stamp or one marked "writing": both are
// detected and rebuilt. A rebuild writes a new file beside the old one and
// renames it over it. A read-only table still gets its index rebuilt when
// needed; where that cannot be written the lookups use the index in memory.
//
// The table header's production-index flag (byte 28) is left alone: other
// writers of these tables do not keep the index, and a reader that trusts
// the flag would then trust a stale index. XBase and the dBase module read
// the .mdx by its name without the flag.
//
// Within a process the index of a table is read once and kept in memory
// while the table and the index file keep the stamps seen last.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/dbase/table.h"

namespace kx::dbase {

// One index of a table: its tag name (at most 10 characters) and key field.
struct IndexTag {
  std::string name;
  std::string field;
};

struct IndexState;

class IndexedTable {
 public:
  // Opens the table at tablePath with its index of these tags; a missing,
  // damaged or stale index is rebuilt first.
  static IndexedTable open(const std::string& tablePath, const std::vector<IndexTag>& tags,
                           Access access = Access::ReadWrite);
  // Creates the table (Table::create) and its index.
  static IndexedTable create(const std::string& tablePath, std::vector<Field> fields,
                             const std::vector<IndexTag>& tags, const CreateOptions& options = {});
  // The index file beside a table: same stem, .mdx in the case of the table's extension.
  static std::string indexPathOf(const std::string& tablePath);
  // Drops the indexes this process keeps in memory: the next open reads and
  // checks the files again (as a new process would).
  static void forgetAll();

  IndexedTable(IndexedTable&&) noexcept;
  IndexedTable& operator=(IndexedTable&&) noexcept;
  ~IndexedTable();

  const Table& table() const { return table_; }
  const std::string& indexPath() const;
  // Why the index was rebuilt when this table was opened (German); empty
  // when it was current.
  const std::string& rebuildReason() const { return rebuildReason_; }

  // ---- reading: the first condition on an indexed field is looked up in
  // its tag, the others are checked row by row; without such a condition
  // the table is scanned. Rows in index order of that tag.
  std::optional<Row> findFirst(const FieldValues& where) const;
  std::vector<Row> findAll(const FieldValues& where) const;
  size_t count(const FieldValues& where) const;
  // Record numbers of a tag's rows in index order.
  std::vector<uint32_t> order(const std::string& tag) const;

  // ---- writing, as Table's; the index follows each write.
  uint32_t append(const std::vector<Value>& values);
  uint32_t insert(const FieldValues& values);
  void update(uint32_t recno, const FieldValues& set);
  size_t updateWhere(const FieldValues& where, const FieldValues& set);
  void markDeleted(uint32_t recno, bool deleted = true);
  size_t deleteWhere(const FieldValues& where);

 private:
  IndexedTable(Table table, std::shared_ptr<IndexState> state, std::string rebuildReason);
  // Makes sure the state matches the table and file as they are now.
  void ensureCurrent() const;
  std::vector<uint32_t> candidates(const FieldValues& where, bool firstOnly) const;
  // Applies a write to the index: the row's keys before (nullopt when not
  // live) and after.
  void follow(uint32_t recno, const std::optional<Row>& before, const std::optional<Row>& after);
  void finish();
  // Writes each row by write, the index following; returns how many.
  size_t writeRows(const std::vector<uint32_t>& recnos, const std::function<void(uint32_t)>& write);
  std::optional<Row> liveRow(uint32_t recno) const;

  Table table_;
  mutable std::shared_ptr<IndexState> state_;
  std::string rebuildReason_;
};

}  // namespace kx::dbase
