/*
 * Keeps a project's photos: metadata rows in the project database and picture files in the photo
 * folder. Statements run through a TdmFotoverwaltung, whose shared instance is made on first
 * demand and must be freed before another project's database can be reached. Rows travel as
 * TFotoRow, read by rowOf and written by PostFoto, with null kept apart from 0. When a link row
 * goes, DeleteFoto combines the link count, the photo's state and the file name check to decide
 * whether row and file go too.
 */
#include "editledger/photos/photo_store.h"

#include <memory>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/storage/sql/project_schema.h"

namespace kx::editledger {
namespace {

// The slot of the shared module; freed with the library at the latest.
LibraryState<std::unique_ptr<TdmFotoverwaltung>> g_dmFotoverwaltung;

// rowOf reads these columns by position, 0 to 9, so a change of order or number has to be made in
// both places.
constexpr const char* kSelectColumns =
    "SELECT FotoID, Kurzname, RW, HW, Blickrichtung, Aufnahmedatum, Quelle, IsNew, PicFileName, "
    "Bildbeschreibung FROM Fotos";

std::optional<int64_t> integerOf(const sql::Statement& st, int column) {
  if (st.isNull(column)) return std::nullopt;
  return st.integer(column);
}

// Dates are stored as ISO text, possibly with a time after the day.
std::optional<platform::Date> dateOf(const sql::Statement& st, int column) {
  const std::string text = st.text(column);
  // Cuts "2021-05-04 10:30" to "2021-05-04". A start of 0 is valid for a shorter or empty text
  // too, so substr does not throw.
  return platform::parseIsoDate(std::string_view(text).substr(0, 10));
}

TFotoRow rowOf(const sql::Statement& st) {
  TFotoRow r;
  r.FotoID = static_cast<int32_t>(st.integer(0).value_or(0));
  r.Kurzname = st.text(1);
  r.RW = integerOf(st, 2);
  r.HW = integerOf(st, 3);
  r.Blickrichtung = integerOf(st, 4);
  r.Aufnahmedatum = dateOf(st, 5);
  r.Quelle = st.text(6);
  r.IsNew = integerOf(st, 7);
  r.PicFileName = st.text(8);
  r.Bildbeschreibung = st.text(9);
  return r;
}

sql::Value valueOf(const std::optional<int64_t>& v) { return v ? sql::Value{*v} : sql::null(); }

int32_t int32Of(const std::optional<int64_t>& v) { return v ? static_cast<int32_t>(*v) : 0; }

}  // namespace

TFotoMetadaten MetadatenOf(const TFotoRow& row) {
  TFotoMetadaten m;
  m.Status = int32Of(row.IsNew);
  m.FotoID = row.FotoID;
  m.Kurzname = row.Kurzname;
  m.Rechtswert = int32Of(row.RW);
  m.Hochwert = int32Of(row.HW);
  m.Blickrichtung = int32Of(row.Blickrichtung);
  // An absent date turns into a default Date here, so the metadata no longer tells that it was
  // null.
  m.Aufnahmedatum = row.Aufnahmedatum.value_or(platform::Date{});
  m.Quelle = row.Quelle;
  m.Beschreibung = row.Bildbeschreibung;
  m.Dateiname = row.PicFileName;
  return m;
}

// ---------------------------------------------------------------- TdmFotoverwaltung

TdmFotoverwaltung::~TdmFotoverwaltung() { ClosePrjDatabase(); }

bool TdmFotoverwaltung::OpenPrjDatabase(const std::string& strDBName) {
  // The error is swallowed, so callers learn of a failure from the result, from isOpen, or from
  // the exception open() throws at the first statement.
  silentGuard([&] { connection_.open(strDBName, sql::OpenMode::ReadWrite); });
  return connection_.isOpen();
}

void TdmFotoverwaltung::ClosePrjDatabase() noexcept { connection_.close(); }

sql::Database& TdmFotoverwaltung::open() {
  if (!connection_.isOpen()) throw sql::Error("Keine Verbindung zur Projektdatenbank");
  return connection_;
}

void TdmFotoverwaltung::OpenTables() {
  if (!open().hasTable(cFotoTable)) CreateTableFotos();
}

void TdmFotoverwaltung::CreateTableFotos() {
  sql::Database& db = open();
  // Table and index are committed together. OpenTables looks only for the table, so one left
  // without its index would not be completed later.
  sql::Database::Transaction t(db);
  db.exec(sql::schema::kCreateFotos);
  db.exec(sql::schema::kCreateFotosPrimaryKey);
  t.commit();
}

// Local identifiers count downwards from -1: an empty table or a smallest FotoID of 12 gives -1, a
// smallest of -3 gives -4. The number is not reserved, so a second call before PostFoto returns
// the same one.
int32_t TdmFotoverwaltung::GetFotoID() {
  sql::Database& db = open();
  int64_t candidate = -1;
  if (auto first = db.scalar("SELECT FotoID FROM Fotos WHERE FotoID IS NOT NULL ORDER BY FotoID LIMIT 1"))
    candidate = sql::toInteger(*first).value_or(0) - 1;
  if (candidate >= 0) candidate = -1;
  // A smallest value that cannot be read as an integer counts as 0 and yields -1 unchecked, so the
  // candidate is looked up and lowered until it is free.
  sql::Statement exists = db.prepare("SELECT 1 FROM Fotos WHERE FotoID = ?");
  for (;;) {
    exists.reset();
    exists.bind(1, candidate);
    if (!exists.step()) break;
    --candidate;
  }
  return static_cast<int32_t>(candidate);
}

// Counts every link row, including one that is current or about to be deleted, so callers treat 2
// or more as shared.
int32_t TdmFotoverwaltung::FotoWirdVerwendet(int32_t FotoID) {
  sql::Statement ADOQueryFindFoto = open().prepare("SELECT COUNT(*) FROM Objektphotos WHERE PhotoID = ?");
  ADOQueryFindFoto.bind(1, int64_t{FotoID});
  if (!ADOQueryFindFoto.step()) return 0;
  return static_cast<int32_t>(ADOQueryFindFoto.integer(0).value_or(0));
}

std::optional<TFotoRow> TdmFotoverwaltung::FindFoto(int32_t FotoID) {
  sql::Statement st = open().prepare(std::string(kSelectColumns) + " WHERE FotoID = ?");
  st.bind(1, int64_t{FotoID});
  if (!st.step()) return std::nullopt;
  return rowOf(st);
}

void TdmFotoverwaltung::PostFoto(const TFotoRow& r) {
  sql::Database& db = open();
  // One list serves both statements: FotoID stands last because it is the WHERE parameter of the
  // UPDATE and the last column of the INSERT. The order has to match both texts.
  const std::initializer_list<sql::Value> values{
      r.Kurzname,
      valueOf(r.RW),
      valueOf(r.HW),
      valueOf(r.Blickrichtung),
      r.Aufnahmedatum ? sql::Value{platform::isoDate(*r.Aufnahmedatum)} : sql::null(),
      r.Quelle,
      valueOf(r.IsNew),
      r.PicFileName,
      r.Bildbeschreibung,
      int64_t{r.FotoID}};
  const bool present = db.scalar("SELECT 1 FROM Fotos WHERE FotoID = ?", {int64_t{r.FotoID}}).has_value();
  if (present)
    db.execute(
        "UPDATE Fotos SET Kurzname = ?, RW = ?, HW = ?, Blickrichtung = ?, Aufnahmedatum = ?, Quelle = ?, "
        "IsNew = ?, PicFileName = ?, Bildbeschreibung = ? WHERE FotoID = ?",
        values);
  else
    db.execute(
        "INSERT INTO Fotos (Kurzname, RW, HW, Blickrichtung, Aufnahmedatum, Quelle, IsNew, PicFileName, "
        "Bildbeschreibung, FotoID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
}

void TdmFotoverwaltung::DeleteFotoRow(int32_t FotoID) {
  open().execute("DELETE FROM Fotos WHERE FotoID = ?", {int64_t{FotoID}});
}

// Counts the photo's own row as well while it exists; DeleteFoto therefore asks only after
// deleting it.
int32_t TdmFotoverwaltung::RowsNamingFile(const std::string& picFileName) {
  auto n = open().scalar("SELECT COUNT(*) FROM Fotos WHERE PicFileName = ? COLLATE NOCASE", {picFileName});
  return n ? static_cast<int32_t>(sql::toInteger(*n).value_or(0)) : 0;
}

std::vector<TFotoRow> TdmFotoverwaltung::AllFotos() {
  std::vector<TFotoRow> rows;
  sql::Statement st = open().prepare(std::string(kSelectColumns) + " ORDER BY FotoID");
  while (st.step()) rows.push_back(rowOf(st));
  return rows;
}

// ---------------------------------------------------------------- the shared module

TdmFotoverwaltung* GlobaldmFotoverwaltung() {
  auto* slot = g_dmFotoverwaltung.find();
  return slot ? slot->get() : nullptr;
}

TdmFotoverwaltung& EnsureDmFotoverwaltung() {
  std::unique_ptr<TdmFotoverwaltung>& slot = g_dmFotoverwaltung.get();
  if (!slot) {
    // The module reaches the slot only after its tables are open. If OpenTables throws, the slot
    // stays empty and the next call tries again.
    auto dm = std::make_unique<TdmFotoverwaltung>();
    dm->OpenPrjDatabase(MyGetProjectDB());
    dm->OpenTables();
    slot = std::move(dm);
  }
  return *slot;
}

void FreeDmFotoverwaltung() noexcept {
  auto* slot = g_dmFotoverwaltung.find();
  if (!slot || !*slot) return;
  // Emptying the slot first means that no one can get the module while it closes, and the next
  // demand builds a new one for the project open then.
  std::unique_ptr<TdmFotoverwaltung> gone = std::move(*slot);
  silentGuard([&] { gone->ClosePrjDatabase(); });
}

// ---------------------------------------------------------------- folder and names

std::string PhotoDirectory() {
  const std::string projectDir = MyGetProjectDir();
  if (projectDir.empty()) return {};
  // No separator is put between the two parts, so this relies on the project directory ending with
  // one.
  return projectDir + cPhotoDir + platform::kPathSeparator;
}

std::optional<std::string> PhotoPath(const std::string& photoDir, const std::string& picFileName) {
  if (photoDir.empty() || !platform::isBareFileName(picFileName)) return std::nullopt;
  return photoDir + picFileName;
}

// Compares whole names in folded case. With KXFoto1.jpg in the folder and kxfoto2.JPG in taken,
// the result is KXFoto3.jpg. Nothing is created, so the name stays free until the caller uses it.
std::string NextFotoFileName(const std::string& photoDir, const std::vector<std::string>& taken) {
  std::vector<std::string> names = platform::listDirectory(photoDir, std::string(cFotoFilePrefix) + "*");
  names.insert(names.end(), taken.begin(), taken.end());
  for (auto& n : names) n = platform::foldCase(n);
  for (int64_t n = 1;; ++n) {
    const std::string name = cFotoFilePrefix + std::to_string(n) + cFotoFileExt;
    const std::string folded = platform::foldCase(name);
    bool free = true;
    for (const auto& t : names)
      if (t == folded) {
        free = false;
        break;
      }
    if (free) return name;
  }
}

// Rounds to eight sectors of 45 degrees: 0 to 21 give 0, 22 to 66 give 45, 67 to 111 give 90. From
// 337 to 381 the sector is 8, which the remainder turns back into 0, so 359 and 360 both show 0.
int32_t DirectionOf(int64_t stored) {
  if (stored < 0 || stored >= 382) return -1;
  const int64_t sector = stored < 22 ? 0 : (stored - 22) / 45 + 1;
  return static_cast<int32_t>((sector % 8) * 45);
}

// ---------------------------------------------------------------- project events

void EnsureTableFotos() {
  // A module of its own for the check, freed again when done.
  std::unique_ptr<TdmFotoverwaltung> dm = std::make_unique<TdmFotoverwaltung>();
  dm->OpenPrjDatabase(MyGetProjectDB());
  // Without a connection the check ends quietly, whereas CreateTableFotos would throw.
  if (!dm->ADOConnectionProjekt().isOpen()) return;
  const std::vector<std::string> tables = dm->ADOConnectionProjekt().tables();
  bool present = false;
  for (const auto& t : tables)
    if (platform::foldCase(t) == platform::foldCase(cFotoTable)) present = true;
  if (!present) dm->CreateTableFotos();
  dm->ClosePrjDatabase();
}

void EnsureSubDirFotos() {
  const std::string dir = PhotoDirectory();
  if (!dir.empty() && !platform::dirExists(dir)) platform::createDirectory(dir);
}

void DeleteFoto() {
  int32_t photoId = 0;
  if (!MyGetIntValueByNameEx(cLinkTable, "PhotoID", photoId)) photoId = 0;
  if (photoId == 0) return;
  TdmFotoverwaltung& dm = EnsureDmFotoverwaltung();
  // The row being deleted still counts.
  if (dm.FotoWirdVerwendet(photoId) > 1) return;
  const std::optional<TFotoRow> row = dm.FindFoto(photoId);
  // Only photos in the local state are removed; a null IsNew reads as 0 and keeps row and file.
  if (!row || row->IsNew.value_or(0) != cFotoLocal) return;
  // The row goes first, so that the file count below sees only other photos. The file name is
  // still at hand in the copy read before.
  dm.DeleteFotoRow(photoId);
  // The file only when its name stays in the photo folder and no other row names it.
  const std::optional<std::string> path = PhotoPath(PhotoDirectory(), row->PicFileName);
  if (path && dm.RowsNamingFile(row->PicFileName) == 0 && platform::fileExists(*path)) platform::removeFile(*path);
}

}  // namespace kx::editledger
