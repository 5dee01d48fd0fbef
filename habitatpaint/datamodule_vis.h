#pragma once
// TDataModuleVis: read-only access to the colour schemes and classifications
// of the mapping database Velano2Mapping.mdb in the Verfahren directory.
// Every statement binds its values; table names are the fixed vis* names.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/storage/sql/database.h"
#include "habitatpaint/classification_list.h"

namespace kx::habitatpaint {

inline constexpr const char* kMappingDbName = "Velano2Mapping.mdb";
inline constexpr const char* kOpenFailedText = "Fehler beim Öffnen der Mapping-Datenbank";

// The tables read.
inline constexpr const char* kTableFarbschema = "visFarbschema";
inline constexpr const char* kTableFarbschemaColors = "visFarbschemaColors";
inline constexpr const char* kTableBiotoptypListe = "visBiotoptypListe";
inline constexpr const char* kTableOekotypListe = "visOekotypListe";
inline constexpr const char* kTableErhaltungszustandListe = "visErhaltungszustandListe";
inline constexpr const char* kTableVBBewertung = "visVBBewertung";

// One row of a colour scheme: the fill colours of a class for each kind of
// classification (ColorEZ holds the column ColorBW).
class TSchemaEntry {
 public:
  TSchemaEntry(int32_t pClassID, int32_t pColorBT, int32_t pColorOE, int32_t pColorEZ, int32_t pColorVB)
      : FClassID(pClassID), FColorVB(pColorVB), FColorEZ(pColorEZ), FColorBT(pColorBT), FColorOE(pColorOE) {}
  int32_t ClassID() const { return FClassID; }
  int32_t ColorBT() const { return FColorBT; }
  int32_t ColorOE() const { return FColorOE; }
  int32_t ColorEZ() const { return FColorEZ; }
  int32_t ColorVB() const { return FColorVB; }

 private:
  int32_t FClassID;
  int32_t FColorVB;
  int32_t FColorEZ;
  int32_t FColorBT;
  int32_t FColorOE;
};

// A colour scheme's name with its id, as the dialog lists it.
struct TSchemeName {
  std::string name;
  int32_t id = 0;
};

class TDataModuleVis {
 public:
  // Opens the database (openDBs); a failure has been shown when isOpen() is false.
  TDataModuleVis();
  ~TDataModuleVis();  // closes the connection
  TDataModuleVis(const TDataModuleVis&) = delete;
  TDataModuleVis& operator=(const TDataModuleVis&) = delete;

  // Opens the database read-only unless it is open; on failure shows
  // "Fehler beim Öffnen der Mapping-Datenbank". Whether it is open.
  bool openDBs();
  bool isOpen() const { return ADOConnectionMappingDB.isOpen(); }

  // The failures of the four readers below are exceptions whose text names
  // the table that could not be read.

  // The schemes in database order.
  std::vector<TSchemeName> GetFarbschemata();
  // Replaces pColorSchema by the entries of the scheme in database order;
  // sets the two outline colours when the scheme has a row in visFarbschema.
  void FillColorScheme(int32_t pSchemaID, std::vector<TSchemaEntry>& pColorSchema, int32_t& p62Color,
                       int32_t& pNot62Color);
  // Replaces the list by the codes and classes of one of the four
  // classification tables; rows without an integer class are left out.
  void Readclassification(const std::string& pTableName, TClassificationList& pClassList);

  // How many statements have run on this connection.
  int64_t StatementCount() const { return statements_; }

 private:
  sql::Statement prepare(const char* table, const std::string& text);
  sql::Database ADOConnectionMappingDB;
  int64_t statements_ = 0;
};

// A colour value of the database: the low 32 bits of an integer, 0 for
// null or anything that is no integer.
int32_t colorValue(const sql::Statement& row, int column);

}  // namespace kx::habitatpaint
