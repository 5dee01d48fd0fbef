/*
 * Walks the nested tables of each object and throws at the first one that the application
 * definition does not know or that sits under the wrong parent. The walk starts below LINFOS and
 * goes down through each data set, so a table is judged by its direct parent only.
 */
#include "jobbridge/exchange/table_tree_check.h"

#include <algorithm>
#include <cctype>

#include "jobbridge/datamodule/datamodule.h"
#include "jobbridge/documents/errors.h"

namespace kx::jobbridge {

namespace {

// Ignores case, so "Linfos" equals "LINFOS"; names of different length are unequal. The unsigned
// char parameters keep negative values away from std::tolower.
bool sameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

void checkDataSet(TDataModuleVl2Taskmanager& module, const std::string& parent, const DataSet& dataSet,
                  const std::string& file) {
  for (const DependentTable& child : dataSet.dependentTables) {
    if (!module.IsApplicationTable(child.baseTableName))
      throw ReadError(file, child.line,
                      "Die Tabelle \"" + child.baseTableName + "\" gehört nicht zur Anwendungsdefinition.");
    std::vector<std::string> children;
    module.GetVL1ChildTables(parent, children);
    if (std::none_of(children.begin(), children.end(), [&](const auto& c) { return sameName(c, child.baseTableName); }))
      throw ReadError(file, child.line,
                      "Die Tabelle \"" + child.baseTableName + "\" ist keine Untertabelle von \"" + parent + "\".");
    // This table becomes the parent for the next level; a data set without dependent tables ends
    // the recursion.
    for (const DataSet& record : child.dataSets) checkDataSet(module, child.baseTableName, record, file);
  }
}

}  // namespace

void CheckTableTree(TDataModuleVl2Taskmanager& module, const std::vector<const DomainObject*>& objects,
                    const std::string& file) {
  for (const DomainObject* object : objects)
    if (object->mainDomainTable) checkDataSet(module, "LINFOS", object->mainDomainTable->dataSet, file);
}

}  // namespace kx::jobbridge
