/*
 * Reads colour schemes and classifications out of the mapping database for the dialog and the
 * visualizer. The constructor tries to open the connection, and the readers then send their SQL
 * through prepare, which counts it. A failure to open ends in an error box and a closed
 * connection, whereas a failure to read reaches the caller as an exception built by tableFailed,
 * be it raised while preparing or while stepping.
 */
#include "habitatpaint/datamodule_vis.h"

#include <stdexcept>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"

namespace kx::habitatpaint {
namespace {

bool isClassificationTable(const std::string& name) {
  for (const char* fixed : {kTableBiotoptypListe, kTableOekotypListe, kTableErhaltungszustandListe, kTableVBBewertung})
    if (name == fixed) return true;
  return false;
}

[[noreturn]] void tableFailed(const char* table, const std::string& why) {
  throw std::runtime_error(std::string("Die Tabelle ") + table + " der Mapping-Datenbank kann nicht gelesen werden: " +
                           why);
}

}  // namespace

int32_t colorValue(const sql::Statement& row, int column) {
  // The detour through unsigned types makes the cut to 32 bits explicit: 4294967295 becomes -1 and
  // 4294967297 becomes 1.
  const auto v = row.integer(column);
  return v ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*v) & 0xFFFFFFFFu)) : 0;
}

TDataModuleVis::TDataModuleVis() { openDBs(); }

TDataModuleVis::~TDataModuleVis() { ADOConnectionMappingDB.close(); }

bool TDataModuleVis::openDBs() {
  if (isOpen()) return true;
  try {
    const std::string dir = MyGetVerfahrenDir();
    if (dir.empty()) throw std::runtime_error("kein Verfahrensverzeichnis");
    ADOConnectionMappingDB.open(dir + kMappingDbName, sql::OpenMode::ReadOnly);
    // Connecting reads the catalogue: a file that is no database fails here.
    ADOConnectionMappingDB.tables();
  } catch (...) {
    // Closing matters when the open itself worked but the catalogue read failed, so that isOpen
    // reports the failure.
    ADOConnectionMappingDB.close();
    showErrorBox(kOpenFailedText);
  }
  return isOpen();
}

sql::Statement TDataModuleVis::prepare(const char* table, const std::string& text) {
  ++statements_;
  try {
    return ADOConnectionMappingDB.prepare(text);
  } catch (const std::exception& e) {
    tableFailed(table, e.what());
  }
}

std::vector<TSchemeName> TDataModuleVis::GetFarbschemata() {
  std::vector<TSchemeName> schemes;
  try {
    auto q = prepare(kTableFarbschema, "SELECT ID, FSName FROM visFarbschema");
    while (q.step()) {
      const auto id = q.integer(0);
      if (!id) continue;
      schemes.push_back({q.text(1), static_cast<int32_t>(*id)});
    }
  } catch (const sql::Error& e) {
    tableFailed(kTableFarbschema, e.what());
  }
  return schemes;
}

void TDataModuleVis::FillColorScheme(int32_t pSchemaID, std::vector<TSchemaEntry>& pColorSchema, int32_t& p62Color,
                                     int32_t& pNot62Color) {
  pColorSchema.clear();
  try {
    auto q = prepare(kTableFarbschemaColors,
                     "SELECT Klasse, ColorBT, ColorOE, ColorBW, ColorVB FROM visFarbschemaColors WHERE Schema = ?");
    q.bind(1, int64_t{pSchemaID});
    while (q.step()) {
      const auto klasse = q.integer(0);
      if (!klasse) continue;
      // The colours go in by position, in the order BT, OE, BW, VB of the SELECT; a change to one
      // order needs the same change to the other.
      pColorSchema.emplace_back(static_cast<int32_t>(*klasse), colorValue(q, 1), colorValue(q, 2), colorValue(q, 3),
                                colorValue(q, 4));
    }
  } catch (const sql::Error& e) {
    tableFailed(kTableFarbschemaColors, e.what());
  }
  try {
    auto q = prepare(kTableFarbschema, "SELECT LineColorP62, LineColorNotP62 FROM visFarbschema WHERE ID = ?");
    q.bind(1, int64_t{pSchemaID});
    // Without a row both colours keep the caller's values, unlike the entries, which were cleared
    // above.
    if (q.step()) {
      p62Color = colorValue(q, 0);
      pNot62Color = colorValue(q, 1);
    }
  } catch (const sql::Error& e) {
    tableFailed(kTableFarbschema, e.what());
  }
}

void TDataModuleVis::Readclassification(const std::string& pTableName, TClassificationList& pClassList) {
  pClassList.Clear();
  // The name becomes part of the SQL text, where a table name cannot be bound, so only the four
  // fixed names pass.
  if (!isClassificationTable(pTableName)) throw std::invalid_argument("Keine Klassifizierungstabelle: " + pTableName);
  const char* table = pTableName.c_str();
  std::vector<std::pair<std::string, int32_t>> rows;
  try {
    auto q = prepare(table, "SELECT ShortName, Klasse FROM " + ADOConnectionMappingDB.quoteName(pTableName));
    while (q.step()) {
      const auto klasse = q.integer(1);
      // A class beyond 32 bits is dropped rather than wrapped: 4294967297 would otherwise turn
      // into class 1.
      if (!klasse || *klasse < INT32_MIN || *klasse > INT32_MAX) continue;
      rows.emplace_back(q.text(0), static_cast<int32_t>(*klasse));
    }
  } catch (const sql::Error& e) {
    tableFailed(table, e.what());
  }
  pClassList.Assign(std::move(rows));
}

}  // namespace kx::habitatpaint
