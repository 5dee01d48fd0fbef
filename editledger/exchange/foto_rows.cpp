/*
 * Converts between rows of the photo store and the metadata the exchange carries, and tells which
 * photo owns which picture. The export takes photos out through LocalFotosOfObject; the import
 * asks PictureOwners about name clashes and stores new photos through FotoRowOf.
 */
#include "editledger/exchange/foto_rows.h"

#include "foundation/platform/text.h"

namespace kx::editledger {

std::vector<TFotoMetadaten> LocalFotosOfObject(TdmFotoverwaltung& dm, int32_t kartixId) {
  std::vector<int32_t> ids;
  sql::Database& db = dm.ADOConnectionProjekt();
  if (!db.hasTable(cLinkTable)) return {};
  auto q = db.prepare("SELECT PhotoID FROM Objektphotos WHERE KARTIXID = ? ORDER BY PKEY");
  q.bindAll({int64_t{kartixId}});
  // Links with a null or zero PhotoID are passed over; a photo linked twice comes out twice.
  while (q.step())
    if (const auto id = q.integer(0); id && *id != 0) ids.push_back(static_cast<int32_t>(*id));
  std::vector<TFotoMetadaten> out;
  for (int32_t id : ids) {
    const auto row = dm.FindFoto(id);
    if (!row || row->IsNew.value_or(0) != cFotoLocal) continue;
    TFotoMetadaten m = MetadatenOf(*row);
    if (!row->Aufnahmedatum) m.Aufnahmedatum = kZeroDate;
    out.push_back(std::move(m));
  }
  return out;
}

std::map<std::string, int32_t> PictureOwners(TdmFotoverwaltung& dm) {
  std::map<std::string, int32_t> out;
  // emplace keeps the first owner when two photos name the same picture.
  for (const TFotoRow& row : dm.AllFotos())
    if (!row.PicFileName.empty()) out.emplace(platform::foldCase(row.PicFileName), row.FotoID);
  return out;
}

TFotoRow FotoRowOf(const TFotoMetadaten& f) {
  TFotoRow row;
  row.FotoID = f.FotoID;
  row.Kurzname = f.Kurzname;
  row.RW = f.Rechtswert;
  row.HW = f.Hochwert;
  row.Blickrichtung = f.Blickrichtung;
  // An invalid date leaves the column unset.
  if (f.Aufnahmedatum.valid()) row.Aufnahmedatum = f.Aufnahmedatum;
  row.Quelle = f.Quelle;
  row.IsNew = f.Status;
  row.PicFileName = f.Dateiname;
  row.Bildbeschreibung = f.Beschreibung;
  return row;
}

}  // namespace kx::editledger
