#pragma once
// The lookups in the mapping database (MappingData) and in the application
// definition (tables, attributes, views), each read from its database once
// and then answered from memory: an import or export asks the same questions
// for every object.
//
// Names of tables and columns compare without regard to case, as the
// databases of the host's system compare them. "First row" means the first
// in the order the database returned the rows.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/storage/sql/database.h"

namespace kx::jobbridge {

// One MappingData row.
struct TMappingRow {
  int32_t DomainObjectClassId = -1;
  int32_t ObjectClassId = -1;
  int32_t DomainTableId = -1;
  std::string TableName;
  int32_t DomainAttributeId = -1;
  std::string AttributeName;
  std::string DataType;     // back-office word
  std::string VL1DataType;  // host-side word
};

class TMappingLookup {
 public:
  // Reads MappingData. Throws sql::Error when it cannot be read.
  void load(sql::Database& mapping);
  void loadRows(std::vector<TMappingRow> rows);
  bool loaded() const { return loaded_; }

  int32_t GetVL2DOCId(int32_t objectClassId) const;
  int32_t GetKxOklId(int32_t domainObjectClassId) const;
  int32_t GetDomainTableId(int32_t domainObjectClassId, const std::string& tableName) const;
  // The attribute id and host-side data type; nullopt when not mapped.
  const TMappingRow* FindAttribute(int32_t domainObjectClassId, int32_t domainTableId,
                                   const std::string& attributeName) const;
  const TMappingRow* FindAttribute(int32_t domainAttributeId) const;
  // Whether some row maps the column of the host table.
  bool MapsColumn(const std::string& tableName, const std::string& attributeName) const;

 private:
  bool loaded_ = false;
  std::vector<TMappingRow> rows_;
  std::unordered_map<int32_t, size_t> byClass_;
  std::unordered_map<int32_t, size_t> byDomainClass_;
  std::map<std::pair<int32_t, std::string>, size_t> byDomainTable_;
  std::map<std::tuple<int32_t, int32_t, std::string>, size_t> byAttributeName_;
  std::unordered_map<int32_t, size_t> byAttributeId_;
  std::set<std::pair<std::string, std::string>> columns_;
};

// The application definition's tables and the attributes its views show.
class TVerfahrenLookup {
 public:
  // Names of the attributes of the table that the class's views list; read
  // once per class and table. Throws sql::Error.
  const std::vector<std::string>& TableAttributes(sql::Database& verfahren, int32_t objectClassId,
                                                  const std::string& tableName);
  // Names of the child tables of the table; read once per table.
  const std::vector<std::string>& ChildTables(sql::Database& verfahren, const std::string& tableName);
  // Whether the application definition has a table of that name.
  bool HasTable(sql::Database& verfahren, const std::string& tableName);

 private:
  std::map<std::pair<int32_t, std::string>, std::vector<std::string>> attributes_;
  std::map<std::string, std::vector<std::string>> children_;
  std::optional<std::set<std::string>> tables_;
};

}  // namespace kx::jobbridge
