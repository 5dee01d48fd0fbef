#pragma once
// Lookups in index order over a table, for callers that find rows through
// dBase indexes (one key field per index: TID, KENNUNG, SCHREIBEND, KENNUNGO).
//
// No index file is written or read: the order is computed from the table's
// live rows when the IndexOrder is built, so it can never be stale against the
// table as it was at that moment. Build one, use it, drop it; build a new one
// after writing to the table.
//
// Keys and their order are those of match.h, the rule the table's own lookups
// use: character keys by their bytes in the table's code page (as dBase
// compares them), numeric keys by value, date keys by date, logical keys
// false before true; blank keys first; equal keys in file order. So the first
// match in index order for a key is also the first match in file order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/storage/dbase/match.h"
#include "foundation/storage/dbase/table.h"

namespace kx::dbase {

class IndexOrder {
 public:
  // A named order on one field (name as the index tag, e.g. "idxKennung").
  IndexOrder(const Table& table, std::string tag, std::string_view field);

  const std::string& tag() const { return tag_; }
  const std::string& field() const { return field_; }
  // Record numbers of the live rows in index order.
  const std::vector<uint32_t>& recnos() const { return recnos_; }
  // First row in index order whose key equals value; nullopt when none.
  std::optional<uint32_t> findFirst(const Value& key) const;
  // All rows whose key equals value, in index order.
  std::vector<uint32_t> findAll(const Value& key) const;

 private:
  std::pair<size_t, size_t> range(const Value& key) const;

  std::string tag_;
  std::string field_;
  Field def_;
  cp::CodePage codePage_;
  std::vector<uint32_t> recnos_;
  std::vector<match::Key> keys_;  // parallel to recnos_
};

}  // namespace kx::dbase
