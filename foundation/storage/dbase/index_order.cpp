/*
 * Sorts a table's rows by one field in memory and answers lookups by binary search. The
 * constructor scans the table once, makes a match::Key of the field's bytes in each row and sorts;
 * lookups then use only the two parallel vectors. range() gives half-open positions that fit both
 * of them.
 */
#include "foundation/storage/dbase/index_order.h"

#include <algorithm>
#include <numeric>

namespace kx::dbase {

IndexOrder::IndexOrder(const Table& table, std::string tag, std::string_view field)
    : tag_(std::move(tag)), def_(table.fields()[table.requireField(field)]), codePage_(table.codePage()) {
  field_ = def_.name;
  // The record holds only a pointer to a memo, so keys made from its bytes would sort pointers,
  // not texts.
  if (def_.type == FieldType::Memo) throw Error("Ein Memofeld (" + def_.name + ") kann kein Indexschlüssel sein.");
  std::vector<uint32_t> recnos;
  std::vector<match::Key> keys;
  table.scan([&](const Row& row) {
    recnos.push_back(row.recno());
    keys.push_back(match::storedKey(def_, std::string_view(row.raw()).substr(def_.offset, def_.width)));
    return true;
  });
  std::vector<size_t> order(recnos.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable, so that equal keys stay in scan order and findFirst gives the earliest of them.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  recnos_.reserve(order.size());
  keys_.reserve(order.size());
  for (size_t i : order) {
    recnos_.push_back(recnos[i]);
    keys_.push_back(std::move(keys[i]));
  }
}

std::pair<size_t, size_t> IndexOrder::range(const Value& key) const {
  const match::Key k = match::wantedKey(def_, key, codePage_);
  // The empty range {0, 0} becomes nullopt in findFirst and an empty list in findAll.
  if (k.kind() == match::Key::Kind::Nothing) return {0, 0};
  auto [lo, hi] = std::equal_range(keys_.begin(), keys_.end(), k);
  return {static_cast<size_t>(lo - keys_.begin()), static_cast<size_t>(hi - keys_.begin())};
}

std::optional<uint32_t> IndexOrder::findFirst(const Value& key) const {
  auto [lo, hi] = range(key);
  if (lo == hi) return std::nullopt;
  return recnos_[lo];
}

std::vector<uint32_t> IndexOrder::findAll(const Value& key) const {
  auto [lo, hi] = range(key);
  return {recnos_.begin() + static_cast<std::ptrdiff_t>(lo), recnos_.begin() + static_cast<std::ptrdiff_t>(hi)};
}

}  // namespace kx::dbase
