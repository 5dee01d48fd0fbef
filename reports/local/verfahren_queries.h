#pragma once
// TdmVerfahren3X: the report's queries on the application-definition
// ("Verfahren") database: object classes and their master tables, tables and
// their child tables, the attributes a class shows, code lists and the
// additional information ("zInfo") of codes. The database is opened read
// only and never created. Every query takes its values as bound parameters;
// a query that fails shows the database's error text once (per connection)
// and gives its empty result (-1, empty text, no rows, false).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/intlist/integerlist.h"
#include "foundation/storage/sql/database.h"

namespace kx::reportlocal {

class TdmVerfahren3X {
 public:
  TdmVerfahren3X();
  ~TdmVerfahren3X();
  TdmVerfahren3X(const TdmVerfahren3X&) = delete;
  TdmVerfahren3X& operator=(const TdmVerfahren3X&) = delete;

  // Opens the database file (closing one that is open) and checks that it
  // holds the tables Tabelle and ObjectClass. False when it is missing, is no
  // database or lacks them; LastError() then says so in German.
  bool OpenVerfahren(const std::string& strVerfahrensDB);
  void CloseVerfahren();
  bool IsOpen() const { return DBVerfahren.isOpen(); }
  const std::string& LastError() const { return FLastError; }

  // The master table id of a class shown in the definition ('d'), -1 without one.
  int32_t GetMasterTableIDByOKLID(int32_t OKLID);
  // The name of a table, empty without one.
  std::string GetTableName(int32_t TabID);
  // Appends the attributes of a table that the class shows, in row order: id,
  // name, title (the name when the title is blank) and data type. Returns the
  // number of rows.
  int32_t GetViewAttribute(int32_t OKLID, int32_t TableID, TIntegerlist& ilstAttIDs,
                           std::vector<std::string>& strLstAttributeNames,
                           std::vector<std::string>& strLstAttributeTitles,
                           std::vector<std::string>& strLstAttributDatentypen);
  // Appends the child tables of a table that the class shows at least one
  // attribute of: ids and names. Returns the number of rows.
  int32_t GetDepTables(int32_t MasterTableID, int32_t OKLID, TIntegerlist& ilstTableIDs,
                       std::vector<std::string>& strlstTableNames);
  // Data type and title of an attribute; false without one.
  bool GetAttributDetails(int32_t AttID, std::string& DataType, std::string& Titel);
  // The code list of an attribute (0 when it names none, -1 without the attribute).
  int32_t GetAttributeRefList(int32_t pAttID);
  // Appends the zInfo texts of a code, "Name: value", in their sort order.
  // Returns the number of rows.
  int32_t GetZInfoRefs(int32_t pAtomID, int32_t pLIstID, std::vector<std::string>& pZielliste);

 private:
  enum Query : size_t {
    qMasterTable,
    qTableName,
    qViewAttribute,
    qDepTables,
    qAttributDetails,
    qAttributeRefList,
    qZInfoRefs,
    qCount
  };
  // The prepared statement of a query with its parameters bound, ready to step.
  sql::Statement& Run(Query query, std::initializer_list<sql::Value> params);
  // Shows the error of a failed query (once per query and connection).
  void Failed(Query query, const sql::Error& error);

  sql::Database DBVerfahren;
  std::array<std::optional<sql::Statement>, qCount> FQueries;
  std::array<bool, qCount> FErrorShown{};
  std::string FLastError;
};

}  // namespace kx::reportlocal
