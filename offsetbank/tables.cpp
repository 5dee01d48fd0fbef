/*
 * Holds the catalogue of eco-account tables as one constant list and answers two lookups: a
 * table's entry by name, and the name of the table its records are read from. Children are listed
 * by name only, so a caller walks the hierarchy by passing each child name back to tableDef, for
 * example from Kreise through Gemeinde and Gemarkung to Flurstueck. The field names serve both for
 * reading the source record and for writing its copy.
 */
#include "offsetbank/tables.h"

#include <strings.h>

#include "foundation/ui/backend.h"

namespace kx::offsetbank {
namespace {

using enum FieldType;

const std::vector<TableDef>& catalog() {
  // Built on the first call and kept until the program ends, so references handed out by tableDef
  // stay valid. Every name in a children list needs an entry of its own, because copying and
  // merging look it up again.
  static const std::vector<TableDef> tables = {
      {"OEK_TF", {{"IDNummer", Integer}}, {}, "TFKartixID"},
      {"Naturraum", {{"Naturraum", Code}, {"Natraoei", Code}}, {}, "Naturraum"},
      {"Kreise", {{"KREIS", Code}}, {"Gemeinde"}, "KREIS"},
      {"Gemeinde", {{"Gemeinde", Code}}, {"Gemarkung"}, "Gemeinde"},
      {"Gemarkung", {{"Gemarkung", Code}}, {"Flurstueck"}, "Gemarkung"},
      {"Flurstueck",
       {{"Flur", Text}, {"Flurstueck", Text}, {"vollst", Boolean}, {"schnitt", Decimal}, {"nachweis", Boolean}},
       {},
       ""},
      {"OEKSchutz", {{"Name", Text}, {"Flaeche", Decimal}}, {}, ""},
      {"BtypHtyp", {{"Biotoptyp", Code}}, {"OEKZielBTyp"}, "Biotoptyp"},
      {"OEKZielBTyp", {{"BTyp", Code}, {"Bemerkung", Text}}, {"OEKMassn"}, "BTyp"},
      {"OEKMassn", {{"Massnahme", Code}}, {}, ""},
      {"OEKEntwicklungsziele", {{"Typ", Code}, {"Art", Code}, {"Bemerkung", Text}}, {}, ""},
      {"TFAbnahme", {{"Datum", Date}, {"Typ", Code}, {"Maengel", Boolean}, {"zusMassn", Boolean}}, {}, ""},
      {"OEK",
       {{"Traeger", Code},
        {"Rest", Integer},
        {"Bescheid", Text},
        {"DatBescheid", Date},
        {"GesVol", Integer},
        {"freig", Integer},
        {"freigProz", Integer},
        {"MassnErst", Integer},
        {"MassnDauer", Integer},
        {"MassnLaufz", Integer},
        {"Neubilanz", Code}},
       {"OEKAenderungen", "OEKAbnahme", "OEKNeubilanz", "OEKVerwendung"},
       ""},
      {"OEKAenderungen",
       {{"Antrag", Text}, {"Bescheid", Text}, {"DatAntrag", Date}, {"DatBescheid", Date}, {"freigegeben", Integer}},
       {},
       ""},
      {"OEKAbnahme", {{"Datum", Date}, {"MitMaengel", Boolean}, {"Freig", Integer}, {"FreigProz", Integer}}, {}, ""},
      {"OEKNeubilanz", {{"Datum", Date}, {"Wert", Integer}}, {}, ""},
      {"OEKVerwendung",
       {{"Verwend", Text}, {"Vormerkung", Text}, {"abgebucht", Integer}, {"Datum", Date}, {"Art", Text}},
       {},
       ""},
  };
  return tables;
}

bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

const TableDef& tableDef(const std::string& table) {
  for (const auto& t : catalog())
    if (sameName(t.name, table)) return t;
  ui::showError("Tabelle " + table + " wird nicht verarbeitet!");
  // Callers still get a valid reference: readSourceRecords and copyRecords stop at its empty name,
  // removeDuplicates at its empty duplicate key.
  static const TableDef kNone{};
  return kNone;
}

// Three destination tables read from a source with another name; any other name comes back spelled
// as it was given.
std::string TF2GF(const std::string& table) {
  if (sameName(table, "OEKSchutz")) return "SchGeb";
  if (sameName(table, "OEKEntwicklungsziele")) return "Entwicklungsziele";
  if (sameName(table, "TFAbnahme")) return "OEKTFAbnahme";
  return table;
}

}  // namespace kx::offsetbank
