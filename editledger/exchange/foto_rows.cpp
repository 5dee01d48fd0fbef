#include "editledger/exchange/foto_rows.h"

#include "foundation/helpers/host_values.h"
#include "foundation/platform/text.h"
#include "foundation/storage/sql/project_schema.h"

namespace kx::editledger {

namespace {

int32_t intOr0(const sql::Statement& q, const char* column) {
  return static_cast<int32_t>(q.integer(column).value_or(0));
}

}  // namespace

TFotoRows::TFotoRows() : TFotoRows(MyGetProjectDB()) {}

TFotoRows::TFotoRows(const std::string& databasePath) : db_(databasePath, sql::OpenMode::ReadWrite) { ensureTable(); }

void TFotoRows::ensureTable() {
  if (db_.hasTable("Fotos")) return;
  db_.exec(sql::schema::kCreateFotos);
  db_.exec(sql::schema::kCreateFotosPrimaryKey);
}

std::vector<TFotoMetadaten> TFotoRows::LocalFotosOfObject(int32_t kartixId) {
  std::vector<TFotoMetadaten> out;
  if (!db_.hasTable("Objektphotos")) return out;
  auto q = db_.prepare(
      "SELECT f.IsNew, f.FotoID, f.Kurzname, f.RW, f.HW, f.Blickrichtung, f.Aufnahmedatum, f.Quelle, "
      "f.Bildbeschreibung, f.PicFileName FROM Objektphotos o JOIN Fotos f ON f.FotoID = o.PhotoID "
      "WHERE o.KARTIXID = ? AND f.IsNew = ? ORDER BY o.PKEY");
  q.bindAll({int64_t{kartixId}, int64_t{cFotoLocal}});
  while (q.step()) {
    TFotoMetadaten m;
    m.Status = intOr0(q, "IsNew");
    m.FotoID = intOr0(q, "FotoID");
    m.Kurzname = q.text("Kurzname");
    m.Rechtswert = intOr0(q, "RW");
    m.Hochwert = intOr0(q, "HW");
    m.Blickrichtung = intOr0(q, "Blickrichtung");
    const std::string date = q.text("Aufnahmedatum");
    m.Aufnahmedatum = platform::parseIsoDate(date.substr(0, 10)).value_or(kZeroDate);
    m.Quelle = q.text("Quelle");
    m.Beschreibung = q.text("Bildbeschreibung");
    m.Dateiname = q.text("PicFileName");
    out.push_back(std::move(m));
  }
  return out;
}

bool TFotoRows::FotoExists(int32_t fotoId) {
  const auto n = db_.scalar("SELECT COUNT(*) FROM Fotos WHERE FotoID = ?", {int64_t{fotoId}});
  return n && sql::toInteger(*n).value_or(0) > 0;
}

std::map<std::string, int32_t> TFotoRows::PictureOwners() {
  std::map<std::string, int32_t> out;
  auto q = db_.prepare("SELECT FotoID, PicFileName FROM Fotos WHERE PicFileName IS NOT NULL");
  while (q.step()) out.emplace(platform::foldCase(q.text(1)), static_cast<int32_t>(q.integer(0).value_or(0)));
  return out;
}

void TFotoRows::InsertFoto(const TFotoMetadaten& f) {
  db_.execute(
      "INSERT INTO Fotos (FotoID, Kurzname, RW, HW, Blickrichtung, Aufnahmedatum, Quelle, IsNew, PicFileName, "
      "Bildbeschreibung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {int64_t{f.FotoID}, f.Kurzname, int64_t{f.Rechtswert}, int64_t{f.Hochwert}, int64_t{f.Blickrichtung},
       platform::isoDate(f.Aufnahmedatum), f.Quelle, int64_t{f.Status}, f.Dateiname, f.Beschreibung});
}

}  // namespace kx::editledger
