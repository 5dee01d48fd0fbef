#pragma once
// The application definition, read from the Verfahren database: object
// classes, attribute tables, attributes, views and code lists.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/sql/database.h"

namespace kx::host {

struct ObjectClassDef {
  int32_t id = 0;
  std::string shortName;
  std::string longName;
  int32_t masterTableId = 0;
  int geoType = 3;  // TDrawTyp of the class's objects
};

struct TableDef {
  int32_t id = 0;
  std::string name;
  int32_t parentId = 0;  // 0: a master table
};

struct AttributeDef {
  int32_t id = 0;
  std::string name;
  std::string title;
  std::string dataType;  // "K" coded, "M" memo, "N" number, "D" date, "L" logical, "C" text
  int32_t tableId = 0;
  int32_t listId = 0;
  bool coded() const { return dataType == "K"; }
};

struct CodeEntry {
  int32_t atomId = -1;
  int32_t listId = 0;
  std::string shortText;
  std::string longText;
};

class AppDefinition {
 public:
  // Reads the definition; throws sql::Error when a table is missing.
  void load(sql::Database& verfahren);

  const std::vector<ObjectClassDef>& classes() const { return classes_; }
  const std::vector<TableDef>& tables() const { return tables_; }
  const ObjectClassDef* objectClass(int32_t id) const;
  const TableDef* table(int32_t id) const;
  const TableDef* table(const std::string& name) const;  // case-insensitive
  std::vector<const AttributeDef*> attributes(int32_t tableId) const;
  const AttributeDef* attribute(int32_t tableId, const std::string& name) const;  // case-insensitive
  std::vector<const TableDef*> childTables(int32_t tableId) const;
  // The master table of a class, or null.
  const TableDef* masterTable(int32_t classId) const;

  const CodeEntry* codeByAtom(int32_t listId, int32_t atomId) const;
  const CodeEntry* codeByShortText(int32_t listId, const std::string& shortText) const;

 private:
  std::vector<ObjectClassDef> classes_;
  std::vector<TableDef> tables_;
  std::vector<AttributeDef> attributes_;
  std::vector<CodeEntry> codes_;
  // Positions in codes_ by list and atom id, by list and short text (the
  // first entry where two are equal): a look-up does not walk every list.
  std::map<std::pair<int32_t, int32_t>, size_t> codeOfAtom_;
  std::map<std::pair<int32_t, std::string>, size_t> codeOfShortText_;
};

bool equalsNoCase(const std::string& a, const std::string& b);

}  // namespace kx::host
