/*
 * Answers the report's lookups with seven fixed SELECT statements on one database connection.
 * OpenVerfahren has to succeed first; after that each lookup hands its ids to Run, which takes the
 * statement from a cache, and then steps it and converts the columns. Database errors in a lookup
 * end in Failed, whose flags last until CloseVerfahren clears them together with the cache. Since
 * a cached statement is used again by the next lookup of its kind, the methods copy what they need
 * out of the rows before they return.
 */
#include "reports/local/verfahren_queries.h"

#include <limits>

#include "foundation/hostapi/guards.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/ui/backend.h"

namespace kx::reportlocal {

namespace {

// The statements, in the order of TdmVerfahren3X::Query.
constexpr const char* kStatements[] = {
    // GetMasterTableIDByOKLID
    "select MasterTable from ObjectClass where OKL_ID = :P1\n"
    "and Type = 'd'",
    // GetTableName
    "select Name from Tabelle where Tabelle_ID = :P1",
    // GetViewAttribute
    "select attribute.attribute_id, attribute.name, attribute.title, attribute.DataType\n"
    "from attribute, views\n"
    "where attribute.tabelle_id = :P1\n"
    "and attribute.attribute_id = views.attribute_id\n"
    "and views.okl_id = :P2\n"
    "and views.type = 'd'",
    // GetDepTables
    "SELECT distinct tabelle.tabelle_ID, tabelle.Name\n"
    "FROM tabelle, attribute, views\n"
    "WHERE \n"
    "tabelle.vater = :P1 and\n"
    "views.type = 'd' and\n"
    "views.OKL_ID = :P2 and\n"
    "views.Attribute_ID = attribute.attribute_ID and\n"
    "attribute.Tabelle_ID = tabelle.Tabelle_ID;",
    // GetAttributDetails
    "select DataType, Title from Attribute where Attribute_ID = :P1",
    // GetAttributeRefList
    "SELECT List_ID \n"
    "FROM attribute\n"
    "WHERE \n"
    "Attribute_ID = :P1;",
    // GetZInfoRefs
    "SELECT Name, strValue\n"
    "FROM zInfoRun where \n"
    "atom_ID = :P1\n"
    "and List_ID = :P2\n"
    "order by sort_id;",
};
// The Query enumerators index this array directly, so a new statement needs its enumerator at the
// same position. This check catches a wrong count, but not a wrong order.
static_assert(std::size(kStatements) == 7);

// The two tables the report cannot do without: a database lacking them is no
// application definition.
constexpr const char* kRequiredTables[] = {"Tabelle", "ObjectClass"};

// An id column as a 32-bit id; null, text or a value out of range is -1.
int32_t idOf(const sql::Statement& row, int column) {
  // 4294967297 is above 2147483647 and gives -1; the cast alone would turn it into 1, the id of
  // another row.
  const auto v = row.integer(column);
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(*v);
}

}  // namespace

TdmVerfahren3X::TdmVerfahren3X() = default;

TdmVerfahren3X::~TdmVerfahren3X() { CloseVerfahren(); }

bool TdmVerfahren3X::OpenVerfahren(const std::string& strVerfahrensDB) {
  // Closing first also drops the statements prepared on the former database and its error flags,
  // so nothing of it remains even when the new file is refused.
  CloseVerfahren();
  FLastError.clear();
  const std::string failure = "Die Verfahrensdatenbank \"" + strVerfahrensDB + "\" kann nicht geöffnet werden";
  // Opened read only, so that a wrong path never leaves a new, empty file.
  if (strVerfahrensDB.empty() || !platform::fileExists(strVerfahrensDB)) {
    FLastError = failure + ": Die Datei existiert nicht.";
    return false;
  }
  try {
    DBVerfahren.open(strVerfahrensDB, sql::OpenMode::ReadOnly);
    for (const char* table : kRequiredTables)
      if (!DBVerfahren.hasTable(table)) {
        FLastError = failure + ": Die Tabelle " + table + " fehlt.";
        CloseVerfahren();
        return false;
      }
  } catch (const std::exception& e) {
    // An exception from the opening or from the table check ends here, and the close makes sure
    // that a false result leaves no half-checked database open.
    FLastError = failure + ": " + e.what();
    CloseVerfahren();
    return false;
  }
  return true;
}

void TdmVerfahren3X::CloseVerfahren() {
  for (auto& q : FQueries) q.reset();  // statements go before their connection
  FErrorShown = {};
  DBVerfahren.close();
}

// The reference points into FQueries: running the same query again rebinds the very statement a
// caller may still be stepping. A loop over one query must therefore not start that query again,
// while other queries can run inside it.
sql::Statement& TdmVerfahren3X::Run(Query query, std::initializer_list<sql::Value> params) {
  auto& q = FQueries[query];
  // Preparing waits for the first use, so a missing table outside kRequiredTables, such as
  // zInfoRun, shows up at its first lookup and not at opening.
  if (!q) q = DBVerfahren.prepare(kStatements[query]);
  // The single-row lookups stop after one step and leave the statement in mid-result; the reset
  // takes it back to its start before new values are bound.
  q->reset();
  int position = 1;
  for (const auto& p : params) q->bind(position++, p);
  return *q;
}

// A lookup may be repeated for many objects. If one query fails 50 times, the first failure opens
// a box and the other 49 only give the empty result; a different query still shows its own error.
void TdmVerfahren3X::Failed(Query query, const sql::Error& error) {
  if (FErrorShown[query]) return;
  FErrorShown[query] = true;
  showErrorBox(error.what());
}

int32_t TdmVerfahren3X::GetMasterTableIDByOKLID(int32_t OKLID) {
  try {
    auto& q = Run(qMasterTable, {int64_t{OKLID}});
    // Only the first row counts. No row and an unusable id both give -1, so the caller cannot tell
    // them apart.
    return q.step() ? idOf(q, 0) : -1;
  } catch (const sql::Error& e) {
    Failed(qMasterTable, e);
    return -1;
  }
}

std::string TdmVerfahren3X::GetTableName(int32_t TabID) {
  try {
    auto& q = Run(qTableName, {int64_t{TabID}});
    return q.step() ? q.text(0) : std::string();
  } catch (const sql::Error& e) {
    Failed(qTableName, e);
    return {};
  }
}

int32_t TdmVerfahren3X::GetViewAttribute(int32_t OKLID, int32_t TableID, TIntegerlist& ilstAttIDs,
                                         std::vector<std::string>& strLstAttributeNames,
                                         std::vector<std::string>& strLstAttributeTitles,
                                         std::vector<std::string>& strLstAttributDatentypen) {
  int32_t rows = 0;
  try {
    // The table id is bound first, as :P1, and the class id second, the reverse of this method's
    // own parameters. Both are integers, so a swap would compile and find the wrong rows.
    auto& q = Run(qViewAttribute, {int64_t{TableID}, int64_t{OKLID}});
    while (q.step()) {
      std::string name = q.text(1);
      std::string title = q.text(2);
      // Only the test trims: a title of nothing but spaces is replaced by the name, while other
      // titles keep their outer spaces.
      if (platform::trimText(title).empty()) title = name;
      ilstAttIDs.add(idOf(q, 0));
      strLstAttributeNames.push_back(std::move(name));
      strLstAttributeTitles.push_back(std::move(title));
      strLstAttributDatentypen.push_back(q.text(3));
      ++rows;
    }
  } catch (const sql::Error& e) {
    // Rows read before the error stay in the lists and are counted in the result.
    Failed(qViewAttribute, e);
  }
  return rows;
}

int32_t TdmVerfahren3X::GetDepTables(int32_t MasterTableID, int32_t OKLID, TIntegerlist& ilstTableIDs,
                                     std::vector<std::string>& strlstTableNames) {
  int32_t rows = 0;
  try {
    // The join gives one row per shown attribute; "distinct" folds them, so a child table with
    // three shown attributes is appended once.
    auto& q = Run(qDepTables, {int64_t{MasterTableID}, int64_t{OKLID}});
    while (q.step()) {
      ilstTableIDs.add(idOf(q, 0));
      strlstTableNames.push_back(q.text(1));
      ++rows;
    }
  } catch (const sql::Error& e) {
    Failed(qDepTables, e);
  }
  return rows;
}

bool TdmVerfahren3X::GetAttributDetails(int32_t AttID, std::string& DataType, std::string& Titel) {
  try {
    auto& q = Run(qAttributDetails, {int64_t{AttID}});
    // Without a row, both output texts keep what the caller had in them.
    if (!q.step()) return false;
    DataType = q.text(0);
    Titel = q.text(1);
    return true;
  } catch (const sql::Error& e) {
    Failed(qAttributDetails, e);
    return false;
  }
}

int32_t TdmVerfahren3X::GetAttributeRefList(int32_t pAttID) {
  try {
    auto& q = Run(qAttributeRefList, {int64_t{pAttID}});
    if (!q.step()) return -1;
    // Null has to be tested before idOf, which would turn it into -1 and make an attribute without
    // a list look like a missing attribute.
    return q.isNull(0) ? 0 : idOf(q, 0);
  } catch (const sql::Error& e) {
    Failed(qAttributeRefList, e);
    return -1;
  }
}

// The target list is not cleared, so the texts of several codes can be gathered in it; the result
// counts only the rows of this call.
int32_t TdmVerfahren3X::GetZInfoRefs(int32_t pAtomID, int32_t pLIstID, std::vector<std::string>& pZielliste) {
  int32_t rows = 0;
  try {
    auto& q = Run(qZInfoRefs, {int64_t{pAtomID}, int64_t{pLIstID}});
    while (q.step()) {
      pZielliste.push_back(q.text(0) + ": " + q.text(1));
      ++rows;
    }
  } catch (const sql::Error& e) {
    Failed(qZInfoRefs, e);
  }
  return rows;
}

}  // namespace kx::reportlocal
