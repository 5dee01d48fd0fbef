#pragma once
// The eco-account tables OffsetBank carries between partial and whole areas:
// their fields with type codes, child tables and duplicate keys, the source
// table each is read from, and the object classes of both kinds of area.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::offsetbank {

constexpr int32_t kClassWholeArea = 10000000;    // Gesamtfläche
constexpr int32_t kClassPartialArea = 10000001;  // Teilfläche

// Type codes of the copied fields.
enum class FieldType { Integer, Code, Text, Boolean, Decimal, Date };  // i k s b d dt

struct FieldDef {
  std::string name;
  FieldType type;
};

struct TableDef {
  std::string name;
  std::vector<FieldDef> fields;
  std::vector<std::string> children;  // in copy order
  std::string duplicateKey;           // empty: duplicates are not merged
};

// The tables aggregation carries into a whole area, in this order.
inline const std::array<std::string, 7> kAggregatedTables = {
    "OEK_TF", "Naturraum", "Kreise", "OEKSchutz", "BtypHtyp", "OEKEntwicklungsziele", "TFAbnahme"};

// The table's entry (names compare without regard to case). A table outside
// the list shows "Tabelle NAME wird nicht verarbeitet!" and gives an entry
// without fields, children or duplicate key.
const TableDef& tableDef(const std::string& table);

// The table a destination table's records are read from (TF2GF).
std::string TF2GF(const std::string& table);

}  // namespace kx::offsetbank
