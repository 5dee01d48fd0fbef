/*
 * Turns code and class rows into a sorted vector without duplicates and answers lookups in it by
 * bisection. Both methods fold the code the same way, which the bisection relies on: an entry
 * added unfolded or out of order could be missed.
 */
#include "habitatpaint/classification_list.h"

#include <algorithm>

#include "foundation/platform/text.h"

namespace kx::habitatpaint {

void TClassificationList::Assign(std::vector<std::pair<std::string, int32_t>> rows) {
  entries_.clear();
  entries_.reserve(rows.size());
  for (auto& [code, klasse] : rows) entries_.push_back({platform::foldCase(code), klasse});
  // Stable, so that among equal codes the first row stays in front.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Keeps the front entry of each run of equal keys: rows AB 1 and ab 2 leave ab with class 1.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                 entries_.end());
}

int32_t TClassificationList::ClassOf(std::string_view code) const {
  if (code.empty() || entries_.empty()) return -1;
  const std::string key = platform::foldCase(code);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, const std::string& k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? it->klasse : -1;
}

}  // namespace kx::habitatpaint
