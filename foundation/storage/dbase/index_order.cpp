#include "foundation/storage/dbase/index_order.h"

#include <algorithm>
#include <numeric>

#include "foundation/storage/dbase/field_codec.h"

namespace kx::dbase {

IndexOrder::IndexOrder(const Table& table, std::string tag, std::string_view field)
    : tag_(std::move(tag)), def_(table.fields()[table.requireField(field)]), codePage_(table.codePage()) {
  field_ = def_.name;
  if (def_.type == FieldType::Memo) throw Error("Ein Memofeld (" + def_.name + ") kann kein Indexschlüssel sein.");
  std::vector<uint32_t> recnos;
  std::vector<Key> keys;
  table.scan([&](const Row& row) {
    recnos.push_back(row.recno());
    const std::string_view bytes(row.raw().data() + def_.offset, def_.width);
    Key k;
    switch (def_.type) {
      case FieldType::Character:
        k.bytes = std::string(codec::trimRight(bytes));
        k.blank = k.bytes.empty();
        break;
      case FieldType::Memo: break;
      default: k = keyOf(codec::decode(def_, bytes, codePage_)); break;
    }
    keys.push_back(std::move(k));
    return true;
  });
  std::vector<size_t> order(recnos.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
  recnos_.reserve(order.size());
  keys_.reserve(order.size());
  for (size_t i : order) {
    recnos_.push_back(recnos[i]);
    keys_.push_back(std::move(keys[i]));
  }
}

IndexOrder::Key IndexOrder::keyOf(const Value& v) const {
  Key k;
  if (isNull(v)) return k;
  switch (def_.type) {
    case FieldType::Character:
      k.bytes = std::string(codec::trimRight(cp::fromUtf8(toText(v), codePage_)));
      k.blank = k.bytes.empty();
      return k;
    case FieldType::Numeric:
    case FieldType::Float:
      if (auto r = toReal(v)) {
        k.blank = false;
        k.number = *r;
      } else if (!codec::trimRight(toText(v)).empty()) {
        k.blank = false;  // not a number: matches nothing
        k.bytes.assign(1, static_cast<char>(0xFF));
      }
      return k;
    case FieldType::Date: {
      std::optional<Date> d;
      if (auto p = std::get_if<Date>(&v)) d = *p;
      else d = Date::parse(toText(v));
      if (d) {
        k.blank = false;
        k.number = d->year * 10000.0 + d->month * 100 + d->day;
      }
      return k;
    }
    case FieldType::Logical: {
      const auto b = codec::decodeLogical(codec::encode(def_, v, codePage_));
      if (b) {
        k.blank = false;
        k.number = *b ? 1 : 0;
      }
      return k;
    }
    case FieldType::Memo: break;
  }
  return k;
}

bool IndexOrder::less(const Key& a, const Key& b) {
  if (a.blank != b.blank) return a.blank;
  if (a.number != b.number) return a.number < b.number;
  return std::lexicographical_compare(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end(),
                                      [](char x, char y) {
                                        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                      });
}

std::pair<size_t, size_t> IndexOrder::range(const Value& key) const {
  const Key k = keyOf(key);
  auto lo = std::lower_bound(keys_.begin(), keys_.end(), k, less);
  auto hi = std::upper_bound(lo, keys_.end(), k, less);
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
