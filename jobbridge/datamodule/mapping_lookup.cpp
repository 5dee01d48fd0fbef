/*
 * Holds the mapping rows and the application definition's tables in memory and answers lookups
 * from there. TMappingLookup keeps its rows in one vector, and its maps store positions in that
 * vector, so rows and maps are replaced together; until a load, id lookups give -1 and attribute
 * lookups null. TVerfahrenLookup is handed the database on each call but queries it only when its
 * cache has no answer. Names pass through foldCase both when stored and when sought, and a lookup
 * that skipped it would miss its entry.
 */
#include "jobbridge/datamodule/mapping_lookup.h"

#include "foundation/platform/text.h"

namespace kx::jobbridge {

using platform::foldCase;

namespace {

// A NULL column becomes -1, the same value the id lookups return for "not mapped".
int32_t intOf(const sql::Statement& q, const char* name) {
  return static_cast<int32_t>(q.integer(name).value_or(-1));
}

}  // namespace

void TMappingLookup::load(sql::Database& mapping) {
  auto q = mapping.prepare(
      "SELECT DomainObjectClassId, ObjectClassId, DomainTableId, TableName, DomainAttributeId, AttributeName, "
      "DataType, VL1DataType FROM MappingData");
  // Rows are collected locally first, so an exception while reading leaves the previous rows and
  // maps untouched.
  std::vector<TMappingRow> rows;
  while (q.step()) {
    rows.push_back({intOf(q, "DomainObjectClassId"), intOf(q, "ObjectClassId"), intOf(q, "DomainTableId"),
                    q.text("TableName"), intOf(q, "DomainAttributeId"), q.text("AttributeName"), q.text("DataType"),
                    q.text("VL1DataType")});
  }
  loadRows(std::move(rows));
}

// Replaces everything held before, which invalidates pointers that FindAttribute returned earlier.
void TMappingLookup::loadRows(std::vector<TMappingRow> rows) {
  rows_ = std::move(rows);
  byClass_.clear();
  byDomainClass_.clear();
  byDomainTable_.clear();
  byAttributeName_.clear();
  byAttributeId_.clear();
  columns_.clear();
  // emplace keeps the first row of each key.
  for (size_t i = 0; i < rows_.size(); ++i) {
    const TMappingRow& r = rows_[i];
    // If rows 0 and 3 both have ObjectClassId 7, byClass_ keeps 7 -> 0, and GetVL2DOCId(7) answers
    // from row 0. The order of the rows passed in therefore decides between duplicates.
    byClass_.emplace(r.ObjectClassId, i);
    byDomainClass_.emplace(r.DomainObjectClassId, i);
    byDomainTable_.emplace(std::make_pair(r.DomainObjectClassId, foldCase(r.TableName)), i);
    byAttributeName_.emplace(std::make_tuple(r.DomainObjectClassId, r.DomainTableId, foldCase(r.AttributeName)), i);
    byAttributeId_.emplace(r.DomainAttributeId, i);
    columns_.emplace(foldCase(r.TableName), foldCase(r.AttributeName));
  }
  loaded_ = true;
}

int32_t TMappingLookup::GetVL2DOCId(int32_t objectClassId) const {
  auto it = byClass_.find(objectClassId);
  return it == byClass_.end() ? -1 : rows_[it->second].DomainObjectClassId;
}

int32_t TMappingLookup::GetKxOklId(int32_t domainObjectClassId) const {
  auto it = byDomainClass_.find(domainObjectClassId);
  return it == byDomainClass_.end() ? -1 : rows_[it->second].ObjectClassId;
}

int32_t TMappingLookup::GetDomainTableId(int32_t domainObjectClassId, const std::string& tableName) const {
  auto it = byDomainTable_.find({domainObjectClassId, foldCase(tableName)});
  return it == byDomainTable_.end() ? -1 : rows_[it->second].DomainTableId;
}

// The pointer leads into rows_ and stays valid only until the next load.
const TMappingRow* TMappingLookup::FindAttribute(int32_t domainObjectClassId, int32_t domainTableId,
                                                 const std::string& attributeName) const {
  auto it = byAttributeName_.find({domainObjectClassId, domainTableId, foldCase(attributeName)});
  return it == byAttributeName_.end() ? nullptr : &rows_[it->second];
}

const TMappingRow* TMappingLookup::FindAttribute(int32_t domainAttributeId) const {
  auto it = byAttributeId_.find(domainAttributeId);
  return it == byAttributeId_.end() ? nullptr : &rows_[it->second];
}

bool TMappingLookup::MapsColumn(const std::string& tableName, const std::string& attributeName) const {
  return columns_.count({foldCase(tableName), foldCase(attributeName)}) > 0;
}

const std::vector<std::string>& TVerfahrenLookup::TableAttributes(sql::Database& verfahren, int32_t objectClassId,
                                                                  const std::string& tableName) {
  // The query ignores case, so the key is folded too: "Abc" and "ABC" share one entry per class.
  const auto key = std::make_pair(objectClassId, foldCase(tableName));
  if (auto it = attributes_.find(key); it != attributes_.end()) return it->second;
  auto q = verfahren.prepare(
      "SELECT a.Name FROM tabelle t, attribute a, views v WHERE t.name = ? COLLATE NOCASE "
      "AND a.tabelle_id = t.tabelle_id AND v.attribute_id = a.attribute_id AND v.okl_id = ?");
  q.bindAll({tableName, int64_t{objectClassId}});
  std::vector<std::string> names;
  while (q.step()) names.push_back(q.text(0));
  // An empty result is stored as well, so an unknown table is not queried again. The returned
  // reference survives later insertions because std::map does not move its elements.
  return attributes_.emplace(key, std::move(names)).first->second;
}

const std::vector<std::string>& TVerfahrenLookup::ChildTables(sql::Database& verfahren, const std::string& tableName) {
  const std::string key = foldCase(tableName);
  if (auto it = children_.find(key); it != children_.end()) return it->second;
  // Joins the table with itself through Vater, which holds the parent's tabelle_id; only direct
  // children are found, not grandchildren.
  auto q = verfahren.prepare(
      "SELECT c.name FROM tabelle p, tabelle c WHERE p.name = ? COLLATE NOCASE AND c.Vater = p.tabelle_id");
  q.bindAll({tableName});
  std::vector<std::string> names;
  while (q.step()) names.push_back(q.text(0));
  return children_.emplace(key, std::move(names)).first->second;
}

bool TVerfahrenLookup::HasTable(sql::Database& verfahren, const std::string& tableName) {
  // The optional tells "not read yet" from "read, but no tables". It is set after the loop has
  // finished, so a failed read is tried again on the next call.
  if (!tables_) {
    std::set<std::string> names;
    auto q = verfahren.prepare("SELECT name FROM tabelle");
    while (q.step()) names.insert(foldCase(q.text(0)));
    tables_ = std::move(names);
  }
  return tables_->count(foldCase(tableName)) > 0;
}

}  // namespace kx::jobbridge
