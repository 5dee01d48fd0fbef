/*
 * Reads object classes, tables, attributes and code lists from the database into vectors, and
 * answers look-ups from these without further queries. Classes, tables and attributes are found by
 * walking their vector, codes through two index maps that load builds last. The look-ups return
 * pointers into the vectors, so a further load leaves pointers handed out earlier invalid.
 */
#include "host/model/appdef.h"

#include "foundation/platform/text.h"

namespace kx::host {

bool equalsNoCase(const std::string& a, const std::string& b) { return platform::equalsIgnoreCase(a, b); }

void AppDefinition::load(sql::Database& db) {
  // The maps hold positions in codes_, so they are emptied together with it.
  classes_.clear();
  tables_.clear();
  attributes_.clear();
  codes_.clear();
  codeOfAtom_.clear();
  codeOfShortText_.clear();
  auto q = db.prepare("SELECT OKL_ID, Shortname, Longname, MasterTable, GeoType FROM ObjectClass "
                      "WHERE Type = 'd' ORDER BY OKL_ID");
  // A NULL id or master table becomes 0, a NULL GeoType becomes 3, the same default as in
  // ObjectClassDef.
  while (q.step())
    classes_.push_back({static_cast<int32_t>(q.integer(0).value_or(0)), q.text(1), q.text(2),
                        static_cast<int32_t>(q.integer(3).value_or(0)),
                        static_cast<int>(q.integer(4).value_or(3))});
  auto t = db.prepare("SELECT Tabelle_ID, Name, vater FROM Tabelle ORDER BY Tabelle_ID");
  while (t.step())
    tables_.push_back({static_cast<int32_t>(t.integer(0).value_or(0)), t.text(1),
                       static_cast<int32_t>(t.integer(2).value_or(0))});
  auto a = db.prepare("SELECT Attribute_ID, Name, Title, DataType, Tabelle_ID, List_ID FROM attribute "
                      "ORDER BY Tabelle_ID, Attribute_ID");
  while (a.step())
    attributes_.push_back({static_cast<int32_t>(a.integer(0).value_or(0)), a.text(1), a.text(2), a.text(3),
                           static_cast<int32_t>(a.integer(4).value_or(0)),
                           static_cast<int32_t>(a.integer(5).value_or(0))});
  // The order matters beyond display: it decides which of two equal short texts in a list comes
  // first and so wins in the index below.
  auto c = db.prepare("SELECT atom_ID, List_ID, ShortText, LongText FROM CodeList ORDER BY List_ID, sort_id, atom_ID");
  while (c.step())
    codes_.push_back({static_cast<int32_t>(c.integer(0).value_or(0)), static_cast<int32_t>(c.integer(1).value_or(0)),
                      c.text(2), c.text(3)});
  // emplace leaves an existing key alone: with the same list and short text at positions 2 and 7,
  // the map keeps 2.
  for (size_t i = 0; i < codes_.size(); ++i) {
    codeOfAtom_.emplace(std::make_pair(codes_[i].listId, codes_[i].atomId), i);
    codeOfShortText_.emplace(std::make_pair(codes_[i].listId, codes_[i].shortText), i);
  }
}

const ObjectClassDef* AppDefinition::objectClass(int32_t id) const {
  for (const auto& c : classes_)
    if (c.id == id) return &c;
  return nullptr;
}

const TableDef* AppDefinition::table(int32_t id) const {
  for (const auto& t : tables_)
    if (t.id == id) return &t;
  return nullptr;
}

const TableDef* AppDefinition::table(const std::string& name) const {
  for (const auto& t : tables_)
    if (equalsNoCase(t.name, name)) return &t;
  return nullptr;
}

std::vector<const AttributeDef*> AppDefinition::attributes(int32_t tableId) const {
  std::vector<const AttributeDef*> out;
  for (const auto& a : attributes_)
    if (a.tableId == tableId) out.push_back(&a);
  return out;
}

const AttributeDef* AppDefinition::attribute(int32_t tableId, const std::string& name) const {
  for (const auto& a : attributes_)
    if (a.tableId == tableId && equalsNoCase(a.name, name)) return &a;
  return nullptr;
}

// The parent id 0 marks a master table, so asking for the children of 0 gives an empty result
// rather than the master tables.
std::vector<const TableDef*> AppDefinition::childTables(int32_t tableId) const {
  std::vector<const TableDef*> out;
  for (const auto& t : tables_)
    if (t.parentId == tableId && tableId != 0) out.push_back(&t);
  return out;
}

const TableDef* AppDefinition::masterTable(int32_t classId) const {
  const auto* c = objectClass(classId);
  return c ? table(c->masterTableId) : nullptr;
}

const CodeEntry* AppDefinition::codeByAtom(int32_t listId, int32_t atomId) const {
  auto it = codeOfAtom_.find({listId, atomId});
  return it == codeOfAtom_.end() ? nullptr : &codes_[it->second];
}

// The short text must match exactly, case included, unlike table and attribute names.
const CodeEntry* AppDefinition::codeByShortText(int32_t listId, const std::string& shortText) const {
  auto it = codeOfShortText_.find({listId, shortText});
  return it == codeOfShortText_.end() ? nullptr : &codes_[it->second];
}

}  // namespace kx::host
