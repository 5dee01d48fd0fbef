#pragma once
// The photo rows the exchange reads and writes: table Fotos of the project
// database and the links of the host's table Objektphotos. A photo's
// metadata travel in TFotoMetadaten; pictures lie in the project's folder
// KXPhotos under PicFileName.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/platform/date.h"
#include "foundation/storage/sql/database.h"

namespace kx::editledger {

// Photo states (IsNew): from the back office, taken in the field.
constexpr int32_t cFotoFromVelano = 2;
constexpr int32_t cFotoLocal = 3;

// One photo's metadata; null numbers read as 0, a null date as the zero date.
struct TFotoMetadaten {
  int32_t Status = 0;
  int32_t FotoID = 0;
  std::string Kurzname;
  int32_t Rechtswert = 0;
  int32_t Hochwert = 0;
  int32_t Blickrichtung = 0;
  platform::Date Aufnahmedatum{1899, 12, 30};
  std::string Quelle;
  std::string Beschreibung;
  std::string Dateiname;
};

// The date a missing photo date is written as.
inline constexpr platform::Date kZeroDate{1899, 12, 30};

class TFotoRows {
 public:
  // Opens the project database (MyGetProjectDB); throws sql::Error.
  TFotoRows();
  explicit TFotoRows(const std::string& databasePath);

  // The local photos (IsNew 3) linked to the object, one per link, in link order.
  std::vector<TFotoMetadaten> LocalFotosOfObject(int32_t kartixId);
  bool FotoExists(int32_t fotoId);
  // PicFileName (case-folded) -> FotoID of every photo that names a picture.
  std::map<std::string, int32_t> PictureOwners();
  // Inserts the photo with IsNew := Status.
  void InsertFoto(const TFotoMetadaten& foto);

  sql::Database& db() { return db_; }

 private:
  void ensureTable();
  sql::Database db_;
};

}  // namespace kx::editledger
