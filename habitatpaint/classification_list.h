#pragma once
// A classification: codes of a list of the mapping database with their class.
// Held sorted by the code folded to lower case (A-Z and the Windows-1252
// letters, umlauts included), so that a code is found by bisection whatever
// its letter case; of a code listed twice the first row wins.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::habitatpaint {

class TClassificationList {
 public:
  // Replaces the list by these rows (code, class), given in database order.
  void Assign(std::vector<std::pair<std::string, int32_t>> rows);
  void Clear() { entries_.clear(); }
  // The class of a code; -1 when the code is not listed.
  int32_t ClassOf(std::string_view code) const;
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;  // folded code
    int32_t klasse;
  };
  std::vector<Entry> entries_;
};

}  // namespace kx::habitatpaint
