/*
 * Writes the records of the selected objects to an XML file and reads such a file back into the
 * project. Export follows the table tree from the master table down, so Record elements nest as
 * their tables do; import gives each row a new PKEY and takes its FKEY from the nesting. Import
 * matches objects by kennung and replaces their records inside one transaction.
 */
#include "host/api/exchange.h"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "foundation/helpers/text_values.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "host/api/session.h"

namespace kx::host {

int kartixVersion(Session& session) {
  std::string dir;
  try {
    dir = session.verfahrenDir();
  } catch (const std::exception&) {
    return kDefaultKartixVersion;
  }
  const platform::IniFile applicat(joinPath(dir, kApplicatIni));
  return applicat.readInt("Config", "KartixVersion", kDefaultKartixVersion);
}

// Version 40 itself already has the longer length: 39 gives 30, 40 gives 128.
int kennungCopyLength(Session& session) { return kartixVersion(session) < 40 ? 30 : 128; }

std::string memberPath(const std::string& path) {
  return platform::entryInDirectory(platform::directoryPart(path), platform::fileName(path));
}

namespace {

// Recurses into the child tables with this record's key as their FKEY; the master table starts
// with 0.
void writeRecords(Project& p, pugi::xml_node parent, const TableDef& t, int32_t id, int64_t fkey,
                  const BoolTexts& texts) {
  auto q = p.db().prepare("SELECT PKEY FROM " + sql::quoteIdentifier(t.name) +
                          " WHERE KARTIXID = ? AND FKEY = ? ORDER BY PKEY");
  q.bindAll({int64_t{id}, fkey});
  std::vector<int64_t> keys;
  while (q.step()) keys.push_back(q.integer(0).value_or(0));
  for (int64_t pkey : keys) {
    auto rec = parent.append_child("Record");
    rec.append_attribute("table") = t.name.c_str();
    for (const auto* a : p.appdef().attributes(t.id)) {
      auto v = p.value(t, pkey, a->name);
      // Null and empty values are left out, and import then sets nothing for that column.
      if (!v || v->empty()) continue;
      auto value = rec.append_child("Value");
      value.append_attribute("name") = a->name.c_str();
      std::string text = *v;
      if (a->dataType == "L") text = MyStrToBool(text) ? texts.trueText : texts.falseText;
      // The atom id goes beside the readable text; import prefers it, so a value with atom 12 is
      // set as 12 whatever its text says.
      if (a->coded())
        if (auto code = p.codedValue(t, pkey, a->name)) value.append_attribute("atom") = code->atomId;
      value.text() = text.c_str();
    }
    for (const auto* child : p.appdef().childTables(t.id)) writeRecords(p, rec, *child, id, pkey, texts);
  }
}

// The records of an object, nested as their tables are; walked with a list of
// its own rather than by recursion, so that no depth of nesting exhausts the stack.
void readRecords(Project& p, pugi::xml_node object, int32_t id) {
  std::vector<std::pair<pugi::xml_node, int64_t>> pending;  // a record and its parent's key
  for (auto rec : object.children("Record")) pending.emplace_back(rec, 0);
  // The list is popped at the back, hence the reversal: for A with children A1 and A2, followed by
  // B, the rows are inserted as A, A1, A2, B.
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    // A copy, not a reference, since pop_back destroys the element.
    const auto [rec, fkey] = pending.back();
    pending.pop_back();
    const TableDef& t = p.table(rec.attribute("table").as_string());
    // The bare row comes first because its new key is needed to set the values and serves as FKEY
    // of the children.
    p.db().execute("INSERT INTO " + sql::quoteIdentifier(t.name) + " (FKEY, KARTIXID) VALUES (?, ?)",
                   {fkey, int64_t{id}});
    const int64_t pkey = p.db().lastInsertId();
    for (auto value : rec.children("Value")) {
      std::string text = value.text().as_string();
      if (auto atom = value.attribute("atom")) text = std::to_string(atom.as_int());
      if (!p.setValue(t, pkey, value.attribute("name").as_string(), text))
        throw std::runtime_error("Wert " + text + " passt nicht in " + t.name + "." + value.attribute("name").as_string());
    }
    p.takePending(t, pkey);
    const size_t mark = pending.size();
    for (auto child : rec.children("Record")) pending.emplace_back(child, pkey);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
}

}  // namespace

bool exportDataXml(Session& session, const std::string& path, const BoolTexts& texts) {
  Project& p = session.project();
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto root = doc.append_child("KartixData");
  root.append_attribute("version") = 1;
  for (int32_t id : p.selection()) {
    auto o = p.object(id);
    if (!o) continue;
    auto obj = root.append_child("Object");
    obj.append_attribute("kennung") = o->kennung.c_str();
    obj.append_attribute("class") = o->classId;
    if (const TableDef* master = p.appdef().masterTable(o->classId)) writeRecords(p, obj, *master, id, 0, texts);
  }
  std::ostringstream xml;
  doc.save(xml, "  ", pugi::format_default, pugi::encoding_utf8);
  return platform::writeFileAtomic(path, xml.str());
}

bool importDataXml(Session& session, const std::string& path) {
  Project& p = session.project();
  pugi::xml_document doc;
  const std::optional<std::string> xml = platform::readFile(memberPath(path));
  if (!xml || !doc.load_buffer(xml->data(), xml->size())) return false;
  auto root = doc.child("KartixData");
  if (!root) return false;
  // Begun only after the file has been parsed, so the early returns change nothing. An exception
  // from readRecords skips the commit, which covers the objects of the whole file.
  sql::Database::Transaction tx(p.db());
  for (auto obj : root.children("Object")) {
    const int32_t id = p.idOfKennung(obj.attribute("kennung").as_string());
    // An unknown kennung is skipped; import creates no objects.
    if (id <= 0) continue;
    // The tables are emptied for this object first, so importing a file twice doubles nothing, and
    // an Object without Record elements loses the records it had.
    for (const auto& t : p.appdef().tables())
      p.db().execute("DELETE FROM " + sql::quoteIdentifier(t.name) + " WHERE KARTIXID = ?", {int64_t{id}});
    readRecords(p, obj, id);
  }
  tx.commit();
  p.setDataObject(p.dataObject());
  return true;
}

}  // namespace kx::host
