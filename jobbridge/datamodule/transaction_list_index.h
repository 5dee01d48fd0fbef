#pragma once
// Where the rows of each object are in TA_LIST: the record numbers of the
// live rows by KARTIXID, so that per-object operations (existence checks,
// placeholder search, marker updates, object info) read only their own rows
// instead of scanning the table.
//
// The transaction plug-in writes the same file while JobBridge works (host
// calls raise its events). The index remembers the file's size, modification
// time and record count when it was last right, and is built again from one
// scan when any of them differs. Rows are read through the index and checked
// again (live, same KARTIXID), so a row deleted or changed in place by the
// other writer is never taken for the object's.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/storage/dbase/table.h"

namespace kx::jobbridge {

class TTransactionListIndex {
 public:
  // The live rows of the object, in file order.
  std::vector<dbase::Row> rowsOf(const dbase::Table& table, int32_t id);
  bool contains(const dbase::Table& table, int32_t id);
  // After a write of our own through table: a row appended for id.
  void noteAppended(const dbase::Table& table, int32_t id, uint32_t recno);
  // After a write of our own that kept every row's KARTIXID (or removed all
  // rows of an id): the file's new stamp is taken as known.
  void noteWritten(const dbase::Table& table);
  void noteRemoved(const dbase::Table& table, int32_t id);
  // Brings the index up to date with the file (call before a write of our own).
  void refresh(const dbase::Table& table);
  // Forget everything; the next use scans.
  void invalidate() { valid_ = false; }
  // How often the index was built from a scan (for tests of its reuse).
  int builds() const { return builds_; }

 private:
  bool valid_ = false;
  dbase::ChangeStamp stamp_;
  std::unordered_map<int32_t, std::vector<uint32_t>> rows_;
  int builds_ = 0;
};

}  // namespace kx::jobbridge
