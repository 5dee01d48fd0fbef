#pragma once
// The photo store of a project: the table Fotos in the project database (one
// row of metadata per photo), the folder KXPhotos in the project directory
// (the picture files) and the host's link table Objektphotos (one row per
// object and photo). The data module TdmFotoverwaltung reaches the table; the
// free routines make sure of table and folder when a project is loaded and
// remove a local photo with its last link.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/platform/date.h"
#include "foundation/storage/sql/database.h"

namespace kx::editledger {

inline constexpr const char* cFotoTable = "Fotos";
inline constexpr const char* cLinkTable = "Objektphotos";
inline constexpr const char* cPhotoDir = "KXPhotos";
// Local pictures are named cFotoFilePrefix, a number and cFotoFileExt.
inline constexpr const char* cFotoFilePrefix = "KXFoto";
inline constexpr const char* cFotoFileExt = ".jpg";

// Photo states (IsNew).
inline constexpr int32_t cFotoNew = 1;        // being added, never stored
inline constexpr int32_t cFotoFromVelano = 2;  // from the back office: read-only, kept
inline constexpr int32_t cFotoLocal = 3;       // added in the field: exported, deleted with its last link

// Lengths the back office takes (the export's photo list holds 254 for the source).
inline constexpr int cKurznameMaxLength = 50;
inline constexpr int cQuelleMaxLength = 254;

// One row of Fotos as stored; absent values are null in the table.
struct TFotoRow {
  int32_t FotoID = 0;
  std::string Kurzname;
  std::optional<int64_t> RW;
  std::optional<int64_t> HW;
  std::optional<int64_t> Blickrichtung;
  std::optional<platform::Date> Aufnahmedatum;
  std::string Quelle;
  std::optional<int64_t> IsNew;
  std::string PicFileName;
  std::string Bildbeschreibung;
};

// One photo's metadata in memory, as the exchange with the back office
// carries it; a null integer column reads as 0.
struct TFotoMetadaten {
  int32_t Status = 0;
  int32_t FotoID = 0;
  std::string Kurzname;
  int32_t Rechtswert = 0;
  int32_t Hochwert = 0;
  int32_t Blickrichtung = 0;
  platform::Date Aufnahmedatum;
  std::string Quelle;
  std::string Beschreibung;
  std::string Dateiname;
};

TFotoMetadaten MetadatenOf(const TFotoRow& row);

// The photo data module: a connection to the project database and the
// statements on Fotos and Objektphotos. Every statement takes its values as
// parameters.
class TdmFotoverwaltung {
 public:
  TdmFotoverwaltung() = default;
  ~TdmFotoverwaltung();  // closes the connection, ignoring any error
  TdmFotoverwaltung(const TdmFotoverwaltung&) = delete;
  TdmFotoverwaltung& operator=(const TdmFotoverwaltung&) = delete;

  // Connects to the database; a failure is swallowed. Whether it is open.
  bool OpenPrjDatabase(const std::string& strDBName);
  void ClosePrjDatabase() noexcept;
  // Makes the table Fotos ready for use; a project loaded without the
  // plug-in's load event gets it here. Throws when there is no connection.
  void OpenTables();
  // The table Fotos and its unique primary index PrimaryKey.
  void CreateTableFotos();

  // A new local photo identifier: one below the smallest stored one, never
  // 0 or above, and not taken (gaps are not filled).
  int32_t GetFotoID();
  // How many link rows of Objektphotos name this photo.
  int32_t FotoWirdVerwendet(int32_t FotoID);

  std::optional<TFotoRow> FindFoto(int32_t FotoID);
  // Edits the row of row.FotoID, or appends it.
  void PostFoto(const TFotoRow& row);
  void DeleteFotoRow(int32_t FotoID);
  // How many rows name this picture file (names compared without regard to case).
  int32_t RowsNamingFile(const std::string& picFileName);
  // Every row, in ascending FotoID order.
  std::vector<TFotoRow> AllFotos();

  sql::Database& ADOConnectionProjekt() { return connection_; }

 private:
  sql::Database& open();
  sql::Database connection_;
};

// The shared module: null while none exists.
TdmFotoverwaltung* GlobaldmFotoverwaltung();
// The shared module, made on demand (connected to the project database, its
// tables opened).
TdmFotoverwaltung& EnsureDmFotoverwaltung();
// Closes and frees the shared module; errors are ignored.
void FreeDmFotoverwaltung() noexcept;

// The photo folder of the open project, ending with the separator; empty
// when the host gives no project directory.
std::string PhotoDirectory();
// The path of a stored picture name in the photo folder; nullopt unless the
// name is a bare file name (names from data never leave the folder).
std::optional<std::string> PhotoPath(const std::string& photoDir, const std::string& picFileName);
// The picture name "KXFoto" n ".jpg" for the smallest n >= 1 that is free both
// in the folder and among the names in `taken` (without regard to case).
std::string NextFotoFileName(const std::string& photoDir, const std::vector<std::string>& taken);

// The direction a stored Blickrichtung shows: 0, 45, ..., 315, or -1 for
// "unbekannt" (negative, 382 and more).
int32_t DirectionOf(int64_t stored);

// Project loaded: the table Fotos (left untouched when present) and the folder.
void EnsureTableFotos();
void EnsureSubDirFotos();
// A link row of Objektphotos is being deleted (it is still the table's
// current row): removes a local photo with its last link, row and file.
void DeleteFoto();

}  // namespace kx::editledger
