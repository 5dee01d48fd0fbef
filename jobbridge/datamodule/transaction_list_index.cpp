/*
 * Answers which rows belong to an id from record numbers kept in memory. Lookups refresh first and
 * scan the table only when its change stamp has moved. The note functions adopt the stamp left by
 * our own writes, which saves that scan.
 */
#include "jobbridge/datamodule/transaction_list_index.h"

#include "jobbridge/datamodule/table_layouts.h"

namespace kx::jobbridge {

void TTransactionListIndex::refresh(const dbase::Table& table) {
  const dbase::ChangeStamp now = table.changeStamp();
  if (valid_ && now == stamp_) return;
  rows_.clear();
  const int field = table.requireField(column::KARTIXID);
  table.scan([&](const dbase::Row& row) {
    if (auto id = row.integer(field)) rows_[static_cast<int32_t>(*id)].push_back(row.recno());
    return true;
  });
  // The stamp was taken before the scan, so a change made during it shows as a difference next
  // time.
  stamp_ = now;
  valid_ = true;
  ++builds_;
}

std::vector<dbase::Row> TTransactionListIndex::rowsOf(const dbase::Table& table, int32_t id) {
  refresh(table);
  std::vector<dbase::Row> found;
  auto it = rows_.find(id);
  if (it == rows_.end()) return found;
  const uint32_t records = table.recordCount();
  for (uint32_t recno : it->second) {
    if (recno >= records) continue;
    dbase::Row row = table.read(recno);
    if (!row.deleted() && row.integer(column::KARTIXID) == id) found.push_back(std::move(row));
  }
  return found;
}

bool TTransactionListIndex::contains(const dbase::Table& table, int32_t id) { return !rowsOf(table, id).empty(); }

void TTransactionListIndex::noteAppended(const dbase::Table& table, int32_t id, uint32_t recno) {
  if (!valid_) return;
  // The index must have been refreshed before the append; otherwise the new stamp would hide
  // another writer's rows.
  rows_[id].push_back(recno);
  stamp_ = table.changeStamp();
}

void TTransactionListIndex::noteWritten(const dbase::Table& table) {
  if (valid_) stamp_ = table.changeStamp();
}

void TTransactionListIndex::noteRemoved(const dbase::Table& table, int32_t id) {
  if (!valid_) return;
  rows_.erase(id);
  stamp_ = table.changeStamp();
}

}  // namespace kx::jobbridge
