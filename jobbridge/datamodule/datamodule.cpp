/*
 * Keeps a project's transactions in two dBase tables, TA_ID for the transactions and TA_LIST for
 * their objects, next to three SQL databases for mapping, project and Verfahren data. The
 * constructor opens the connections; EnsureTransactionTables then creates, checks or upgrades the
 * tables, while list() and ids() open them on demand for the other methods. Lookups by object id
 * go through index_, which has to be told of writes to TA_LIST. Table errors end in a fallback
 * result such as false, -1 or an empty list, so callers must check what they get.
 */
#include "jobbridge/datamodule/datamodule.h"

#include <charconv>
#include <exception>

#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/storage/sql/project_schema.h"
#include "foundation/ui/backend.h"
#include "jobbridge/datamodule/task_log.h"
#include "jobbridge/documents/values.h"

namespace kx::jobbridge {

using dbase::Access;
using dbase::Table;

namespace {

// Message boxes come with the default cursor.
void inform(const std::string& text) {
  ui::messageBoxWithDefaultCursor(ui::MsgKind::Information, text);
}

void showPlainFailure(const std::string& text) {
  ui::messageBoxWithDefaultCursor(ui::MsgKind::Plain, text);
}

bool askWarning(const std::string& text) {
  return ui::messageBoxWithDefaultCursor(ui::MsgKind::Warning, text, ui::kYesNo) == ui::mrYes;
}

// Why a text cannot go into a character column of the given width; empty
// when it can. Texts are reported, never cut or changed.
std::string textFault(const std::string& what, const std::string& text, int width) {
  if (!IsAnsiText(text))
    return what + " „" + text + "“ enthält Zeichen, die in den Transaktionstabellen nicht gespeichert werden können.";
  // A text exactly as long as the column passes; one character more is reported.
  if (CharacterCount(text) > static_cast<size_t>(width))
    return what + " „" + text + "“ ist länger als " + std::to_string(width) + " Zeichen.";
  return {};
}

// An opened table that is sound; throws dbase::Error with a German text for a
// damaged one.
Table openSound(const std::string& path) {
  Table table = Table::open(path, Access::ReadWrite);
  // damage() is read after the record count has been asked for, and its text becomes an exception,
  // so callers handle a damaged file in the same catch as one that cannot be opened.
  table.recordCount();
  if (!table.damage().empty()) throw dbase::Error(platform::fileName(path) + ": " + table.damage());
  return table;
}

std::string errorText(const std::exception& e) { return e.what(); }

// A reference-list key: an optional minus sign and decimal digits, within 32 bits.
std::optional<int32_t> referenceKey(const std::string& value) {
  // The digits are checked by hand before from_chars does the range check. "-12" is scanned from
  // index 1 and gives -12; "-", "+5" and " 7" are refused; "2147483648" passes the digit loop, but
  // from_chars reports it as out of range.
  if (value.empty()) return std::nullopt;
  const size_t start = value[0] == '-' ? 1 : 0;
  if (start == value.size()) return std::nullopt;
  for (size_t i = start; i < value.size(); ++i)
    if (value[i] < '0' || value[i] > '9') return std::nullopt;
  int32_t key = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), key);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return key;
}

ProjectState<TDataModuleVl2Taskmanager> g_module;
// The last provisional id handed out. It lives outside the module, so
// ReleaseDataModuleVl2Taskmanager does not restart the numbering.
LibraryState<int32_t> g_nextNegativeDomainObjectId;

}  // namespace

// ================================================================ connections

TTaskPaths TTaskPaths::ofHost() {
  return {MyGetProjectDir(), MyGetProjectDB(), MyGetVerfahrenDir(), MyGetVerfahrenDB()};
}

TDataModuleVl2Taskmanager::TDataModuleVl2Taskmanager() : TDataModuleVl2Taskmanager(TTaskPaths::ofHost()) {}

// A failed connection is reported in a box and does not stop construction. The object may thus
// exist with nothing open, which is why the methods test dbaseConnected_ or isOpen() before they
// work.
TDataModuleVl2Taskmanager::TDataModuleVl2Taskmanager(TTaskPaths paths) : paths_(std::move(paths)) {
  OpenTaskConnections();
}

TDataModuleVl2Taskmanager::~TDataModuleVl2Taskmanager() = default;

void TDataModuleVl2Taskmanager::OpenTaskConnections() {
  // The dBase "connection" is the project directory itself.
  if (paths_.projectDir.empty() || !platform::dirExists(paths_.projectDir)) {
    // Without the project directory nothing else is attempted: the three databases stay closed,
    // and dbaseConnected_ keeps list() and ids() from looking for tables.
    showErrorBox("Das Projektverzeichnis „" + paths_.projectDir + "“ ist nicht erreichbar.");
    return;
  }
  dbaseConnected_ = true;

  // Each database is opened as it is, never created.
  auto connect = [](sql::Database& db, const std::string& path, sql::OpenMode mode, const char* failure) {
    // A database that is already open is left alone, so calling the method again retries just the
    // ones that failed.
    if (db.isOpen()) return;
    try {
      // This text does not reach the user; the handler below shows the failure message passed in
      // for the database.
      if (path.empty() || !platform::fileExists(path)) throw sql::Error("missing");
      db.open(path, mode);
      db.tables();  // a file that is no database fails here
    } catch (const std::exception&) {
      // Closing makes a half-opened database look like a missing one, so later isOpen() checks
      // skip it.
      db.close();
      showErrorBox(failure);
    }
  };
  // An empty directory gives an empty path, which connect then reports like a missing file.
  const std::string mappingPath =
      paths_.verfahrenDir.empty() ? std::string() : platform::entryInDirectory(paths_.verfahrenDir, kMappingDatabaseFile);
  connect(ConnectionMappingDB, mappingPath, sql::OpenMode::ReadOnly, "Fehler beim Öffnen der Mapping-Datenbank");
  connect(ConnectionProject, paths_.projectDB, sql::OpenMode::ReadWrite, "Fehler beim Öffnen der Projekt-Datenbank");
  // Has to follow the opening of the project database, because it empties or creates a table
  // there.
  EnsureMappingObjRef();
  connect(ConnectionVerfahren, paths_.verfahrenDB, sql::OpenMode::ReadOnly,
          "Fehler beim Öffnen der Verfahrens-Datenbank");
}

// Leaves an empty MappingObjRef behind on success: an existing table is cleared, a missing one
// created. Object references stored earlier therefore do not survive a new opening of the
// connections.
void TDataModuleVl2Taskmanager::EnsureMappingObjRef() {
  bool exists = false;
  try {
    // If the question itself fails, exists stays false and the code goes on to the creation, whose
    // error is then shown to the user.
    exists = ConnectionProject.isOpen() && ConnectionProject.hasTable("MappingObjRef");
  } catch (const std::exception&) {
  }
  try {
    if (exists) {
      ConnectionProject.execute(sql::schema::kEmptyMappingObjRef);
      return;
    }
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Leeren der Mappingtabelle für Objektreferenzen!\r" + errorText(e));
    return;
  }
  try {
    if (!ConnectionProject.isOpen()) throw sql::Error("Keine Verbindung zur Projekt-Datenbank.");
    ConnectionProject.exec(sql::schema::kCreateMappingObjRef);
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Erstellen der Mappingtabelle für Objektreferenzen!\r" + errorText(e));
  }
}

// ================================================================ table check

bool TDataModuleVl2Taskmanager::EnsureTransactionTables() {
  // Stops at the first failure, so a broken TA_LIST leaves the other two tables unchecked. The
  // list comes first because it may need recovery or an upgrade.
  return EnsureTransactionList() && EnsureTransactionIdTable() && EnsureKennungList();
}

bool TDataModuleVl2Taskmanager::CreateTransactionListTable(const std::string& tableName) {
  ui::WaitCursor wait;
  try {
    // The table name is appended directly to the directory, so projectDir has to end with a path
    // separator.
    Table::create(paths_.projectDir + tableName + ".dbf", TransactionListLayout());
    return true;
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Erstellen der Transaktionsliste!\r" + errorText(e));
    return false;
  }
}

bool TDataModuleVl2Taskmanager::EnsureTransactionList() {
  // Shows and logs the failure and returns false, so that each failing step can end the method
  // with one return statement.
  auto openFailure = [](const std::string& text) {
    showErrorBox("Fehler beim Öffnen der Transaktionsliste!\r" + text);
    TaskLog().Write("Fehler beim Öffnen der Transaktionsliste");
    TaskLog().Write(text);
    return false;
  };
  // The open table and its index are dropped first, since the steps below may create or rebuild
  // the file behind them. On failure TA_LIST_ stays empty, and list() will try the file again.
  TA_LIST_.reset();
  index_.invalidate();
  if (!dbaseConnected_) return openFailure("Das Projektverzeichnis ist nicht erreichbar.");
  const std::string& dir = paths_.projectDir;
  try {
    // Must run before the existence check. A list restored from a leftover has to be in place
    // before the code decides that there is none and creates an empty one. A non-empty result is
    // the text for the log.
    const std::string recovered = RecoverTransactionListLeftover(dir);
    if (!recovered.empty()) TaskLog().Write(recovered);
  } catch (const std::exception& e) {
    return openFailure(errorText(e));
  }

  if (!platform::fileExists(TablePath(dir, cTransActionListName))) {
    CreateTransactionListTable(cTransActionListName);
    inform("Es wurden Tabellen für die künftige Verwaltung von Transaktionen angelegt!");
    TaskLog().Write("Transaktionsliste neu angelegt");
  }

  // Declared outside the try because it decides what follows: Unknown throws, Full keeps the table
  // and returns, and the remaining case falls through to the upgrade. The local table has gone out
  // of scope by then, so it no longer holds the file that the upgrade works on.
  ListLayout layout = ListLayout::Unknown;
  try {
    Table table = openSound(TablePath(dir, cTransActionListName));
    layout = TransactionListLayoutOf(table);
    if (layout == ListLayout::Unknown)
      throw dbase::Error("TA_LIST.dbf hat einen unbekannten Aufbau. " + LayoutFault(table, TransactionListLayout()));
    if (layout == ListLayout::Full) {
      TA_LIST_.emplace(std::move(table));
      return true;
    }
  } catch (const std::exception& e) {
    return openFailure(errorText(e));
  }

  // The transaction plug-in's seven columns: rebuilt in the full layout.
  try {
    ui::WaitCursor wait;
    UpgradeTransactionList(dir, upgradeFaultHook_);
    // The rebuilt file goes through openSound again, so a damaged result is reported here instead
    // of being kept as the open list.
    TA_LIST_.emplace(openSound(TablePath(dir, cTransActionListName)));
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Ergänzen der Transaktionsliste!\r" + errorText(e));
    return false;
  }
  inform("Die Struktur der Tabellen für die Verwaltung von Transaktionen wurde aktualisisert!");
  return true;
}

bool TDataModuleVl2Taskmanager::EnsureTransactionIdTable() {
  // A failed creation is remembered but does not end the method. The opening below is still tried
  // and reports its own error, and the method then returns false even if that opening succeeds.
  bool result = true;
  TA_ID_.reset();
  const std::string& dir = paths_.projectDir;
  if (dbaseConnected_ && !platform::fileExists(TablePath(dir, cTransactionIDTableName))) {
    ui::WaitCursor wait;
    try {
      Table::create(dir + cTransactionIDTableName + ".dbf", TransactionIdLayout());
      TaskLog().Write("Transaktionstabelle neu angelegt");
    } catch (const std::exception& e) {
      showErrorBox("Fehler beim Erstellen der Tabelle der Transaktions-IDs!\r" + errorText(e));
      TaskLog().Write("Fehler beim Anlegen der Transaktionstabelle");
      TaskLog().Write(errorText(e));
      result = false;
    }
  }
  try {
    // Thrown so that a missing directory takes the same path to the message box as a damaged or
    // foreign table.
    if (!dbaseConnected_) throw dbase::Error("Das Projektverzeichnis ist nicht erreichbar.");
    Table table = openSound(TablePath(dir, cTransactionIDTableName));
    const std::string fault = LayoutFault(table, TransactionIdLayout());
    if (!fault.empty()) throw dbase::Error("TA_ID.dbf hat einen unbekannten Aufbau. " + fault);
    TA_ID_.emplace(std::move(table));
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Öffnen der Tabelle der Transaktions-IDs!\r" + errorText(e));
    return false;
  }
  return result;
}

// Ensures the existence of the file and no more: a table already there is neither opened nor
// compared with KennungListLayout, and a new one is not kept open.
bool TDataModuleVl2Taskmanager::EnsureKennungList() {
  if (dbaseConnected_ && platform::fileExists(TablePath(paths_.projectDir, cKennungListName))) return true;
  ui::WaitCursor wait;
  try {
    if (!dbaseConnected_) throw dbase::Error("Das Projektverzeichnis ist nicht erreichbar.");
    Table::create(paths_.projectDir + cKennungListName + ".dbf", KennungListLayout());
    return true;
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Erstellen der Kennungsliste!\r" + errorText(e));
    return false;
  }
}

// Returns the open TA_LIST, opening it on first use. Null means that the directory or the file is
// missing; a damaged table or one without the full layout throws, since no upgrade is done here.
// Callers therefore need both a null check and a guard or try. The pointer belongs to TA_LIST_ and
// ends when that is reset.
dbase::Table* TDataModuleVl2Taskmanager::list() {
  if (TA_LIST_) return &*TA_LIST_;
  const std::string path = TablePath(paths_.projectDir, cTransActionListName);
  if (!dbaseConnected_ || !platform::fileExists(path)) return nullptr;
  Table table = openSound(path);
  if (TransactionListLayoutOf(table) != ListLayout::Full)
    throw dbase::Error("TA_LIST.dbf hat nicht den Aufbau der Aufgabenverwaltung. " +
                       LayoutFault(table, TransactionListLayout()));
  // The index may still hold record numbers from a table opened earlier, which need not fit this
  // one.
  index_.invalidate();
  return &TA_LIST_.emplace(std::move(table));
}

// Follows the same contract as list(): null for a missing file, an exception for a damaged table
// or a wrong layout. TA_ID has no index, so its readers search the table itself.
dbase::Table* TDataModuleVl2Taskmanager::ids() {
  if (TA_ID_) return &*TA_ID_;
  const std::string path = TablePath(paths_.projectDir, cTransactionIDTableName);
  if (!dbaseConnected_ || !platform::fileExists(path)) return nullptr;
  Table table = openSound(path);
  const std::string fault = LayoutFault(table, TransactionIdLayout());
  if (!fault.empty()) throw dbase::Error("TA_ID.dbf hat einen unbekannten Aufbau. " + fault);
  return &TA_ID_.emplace(std::move(table));
}

// ================================================================ transactions

int32_t TDataModuleVl2Taskmanager::GetNewTransactionID() {
  // The first argument of reportingGuard is the result when the body throws, here -1. Otherwise
  // the result is the largest TID plus one: 3, 7 and 5 give 8, and an empty or missing table gives
  // 1. The number is not reserved; until a record with it is inserted, another call returns the
  // same one.
  return reportingGuard(int32_t{-1}, [&] {
    int64_t largest = 0;
    if (Table* t = ids()) {
      t->scan([&](const dbase::Row& row) {
        if (auto tid = row.integer(column::TID); tid && *tid > largest) largest = *tid;
        return true;
      });
    }
    return static_cast<int32_t>(largest + 1);
  });
}

// Answers -1 alike for a missing table, an unknown name, an unreadable TID and an error.
// EnsureTransaction takes just values above 0 as a find.
int32_t TDataModuleVl2Taskmanager::FindTransactionByName(const std::string& name) {
  return reportingGuard(int32_t{-1}, [&] {
    Table* t = ids();
    if (!t) return int32_t{-1};
    auto row = t->findFirst({{column::NAME, name}});
    if (!row) return int32_t{-1};
    return static_cast<int32_t>(row->integer(column::TID).value_or(-1));
  });
}

// Creates a transaction and replaces one of the same name if the user agrees. The order is check,
// ask, remove, insert, so a refusal at either question leaves the old transaction untouched. False
// means that nothing was inserted.
bool TDataModuleVl2Taskmanager::EnsureTransaction(int32_t newTid, const std::string& name, const std::string& owner) {
  // Both texts are checked before the old transaction is touched; a name or owner that cannot be
  // stored must not cost the user existing data.
  for (const std::string& fault : {textFault("Der Name der Transaktion", name, kNameWidth),
                                   textFault("Der Bearbeiter der Transaktion", owner, kNameWidth)}) {
    if (!fault.empty()) {
      showErrorBox(fault + " Die Transaktion wird nicht angelegt.");
      return false;
    }
  }
  const int32_t known = FindTransactionByName(name);
  if (known > 0) {
    if (!askWarning("Transaktion " + name + " ist bereits im Projekt vorhanden! Überschreiben?")) return false;
    // Field work of the old transaction would go with it: asked for once more.
    const std::vector<std::string> work = UnexportedFieldWork(known);
    if (!work.empty()) {
      std::string names;
      // Joins the identifiers with commas: A1 and B2 become "A1, B2". The separator is left out
      // while names is still empty.
      for (const auto& kennung : work) names += (names.empty() ? "" : ", ") + kennung;
      if (!askWarning("Die Transaktion " + name + " enthält " + std::to_string(work.size()) +
                      " noch nicht exportierte Objekte (" + names + "). Sollen sie trotzdem gelöscht werden?"))
        return false;
    }
    RemoveTransaction(known);
  }
  return InsertTransactionRecord(newTid, name, owner);
}

bool TDataModuleVl2Taskmanager::InsertTransactionRecord(int32_t tid, const std::string& name,
                                                        const std::string& owner) {
  return reportingGuard(false, [&] {
    Table* t = ids();
    // A missing table is raised as an error so that it goes through the guard like a failed
    // insert, instead of ending in a bare false.
    if (!t) throw dbase::Error("Die Tabelle TA_ID.dbf fehlt.");
    t->insert({{column::TID, int64_t{tid}}, {column::NAME, name}, {column::OWNER, owner}});
    return true;
  });
}

// Deletes in three stages: the objects in the host, their rows in TA_LIST, then the record in
// TA_ID. Each stage handles its own errors, so a failure in one does not keep the next from
// running.
void TDataModuleVl2Taskmanager::RemoveTransaction(int32_t tid) {
  ui::WaitCursor wait;
  // The ids are copied out before the first deletion, because the events raised by kxDeleteObject
  // may change TA_LIST during the loop.
  std::vector<int32_t> objects;
  reportingGuard([&] {
    if (Table* t = list())
      for (const auto& row : t->findAll({{column::TID, int64_t{tid}}}))
        if (auto id = row.integer(column::KARTIXID)) objects.push_back(static_cast<int32_t>(*id));
  });
  // The host's deletions raise the transaction plug-in's events, which may
  // write TA_LIST themselves.
  for (int32_t id : objects) silentGuard([&] { kxDeleteObject(id); });
  try {
    // list() is asked again rather than keeping the pointer from above, as the host's events have
    // run in between. Deleting by TID also catches rows without a readable object id.
    if (Table* t = list()) t->deleteWhere({{column::TID, int64_t{tid}}});
    // The deletion may concern many objects, so the whole index is dropped instead of single
    // entries.
    index_.invalidate();
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Löschen der Transaktionsobjekte: \r" + errorText(e));
  }
  try {
    if (Table* t = ids()) t->deleteWhere({{column::TID, int64_t{tid}}});
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Löschen des Transaktionsdatensatzes: \r" + errorText(e));
  }
}

std::vector<std::string> TDataModuleVl2Taskmanager::UnexportedFieldWork(int32_t tid) {
  return reportingGuard(std::vector<std::string>{}, [&] {
    std::vector<std::string> kennungen;
    if (Table* t = list())
      for (const auto& row : t->findAll({{column::TID, int64_t{tid}}})) {
        // One sign of work is enough: a row whose action is cActionIgnored still counts when
        // GeoChng or AttChng is 1. An empty flag yields no number and so compares unequal to 1.
        const bool marked = row.text(column::CHANGED) != cActionIgnored || row.integer(column::GeoChng) == 1 ||
                            row.integer(column::AttChng) == 1;
        if (marked) kennungen.push_back(row.text(column::KENNUNG));
      }
    return kennungen;
  });
}

bool TDataModuleVl2Taskmanager::IsApplicationTable(const std::string& tableName) {
  // The connection is tested outside the guard, so a closed database simply answers false.
  return ConnectionVerfahren.isOpen() &&
         reportingGuard(false, [&] { return verfahren_.HasTable(ConnectionVerfahren, tableName); });
}

std::vector<TTaskListEntry> TDataModuleVl2Taskmanager::GetLocalTaskList() {
  return reportingGuard(std::vector<TTaskListEntry>{}, [&] {
    std::vector<TTaskListEntry> entries;
    if (Table* t = ids()) {
      t->scan([&](const dbase::Row& row) {
        const auto tid = row.integer(column::TID);
        // TID 12 with the name Nord and the owner Team gives "12 - Nord (Team)". The entries keep
        // the order of the scan, and a row without a readable TID is still listed, with the id -1.
        entries.push_back({row.text(column::TID) + " - " + row.text(column::NAME) + " (" + row.text(column::OWNER) + ")",
                           static_cast<int32_t>(tid.value_or(-1))});
        return true;
      });
    }
    return entries;
  });
}

std::string TDataModuleVl2Taskmanager::GetVl1TransactionName(int32_t tid) {
  return reportingGuard(std::string(), [&] {
    Table* t = ids();
    // A missing table and an unknown TID both give an empty name.
    if (!t) return std::string();
    auto row = t->findFirst({{column::TID, int64_t{tid}}});
    return row ? row->text(column::NAME) : std::string();
  });
}

// ================================================================ objects

bool TDataModuleVl2Taskmanager::InsertObjectDataset(int32_t tid, int32_t id, int32_t schreibend,
                                                    const std::string& kennung, const std::string& action,
                                                    int64_t domainObjectId, bool geometryChanged,
                                                    bool attributesChanged) {
  // A Kennung that does not fit is refused as a whole. Cutting it would break later lookups that
  // compare the full text, such as GetObjectInfo.
  if (const std::string fault = textFault("Die Kennung", kennung, kKennungWidth); !fault.empty()) {
    showErrorBox(fault + " Das Objekt wird nicht in die Transaktionsliste eingetragen.");
    TaskLog().Write(fault);
    return false;
  }
  return reportingGuard(false, [&] {
    Table* t = list();
    if (!t) throw dbase::Error("Die Transaktionsliste TA_LIST.dbf fehlt.");
    // The index is brought up to date before the insert, so that afterwards noteAppended has just
    // the new record to add. Keep this order.
    index_.refresh(*t);
    // KENNUNG and KENNUNGO start out equal. DomObjID is stored as text, and a negative id as null:
    // 815 becomes "815", while a provisional -3 is not kept. The two flags are written as 1 or
    // null, not as 0.
    const uint32_t recno = t->insert({
        {column::TID, int64_t{tid}},
        {column::KARTIXID, int64_t{id}},
        {column::VGNR, int64_t{-1}},
        {column::SCHREIBEND, int64_t{schreibend}},
        {column::KENNUNG, kennung},
        {column::CHANGED, action},
        {column::KENNUNGO, kennung},
        {column::DomObjID, domainObjectId >= 0 ? dbase::Value(std::to_string(domainObjectId)) : dbase::null()},
        {column::GeoChng, geometryChanged ? dbase::Value(int64_t{1}) : dbase::null()},
        {column::AttChng, attributesChanged ? dbase::Value(int64_t{1}) : dbase::null()},
    });
    index_.noteAppended(*t, id, recno);
    return true;
  });
}

// The common path of the setters below. It changes the rows of the object in whatever transaction
// they stand; a missing table or an unknown id does nothing and raises no message.
void TDataModuleVl2Taskmanager::updateRowsOf(int32_t id, const dbase::FieldValues& set) {
  try {
    Table* t = list();
    if (!t) return;
    // A row that already holds the values is left as it is (an import sets
    // the marker of every object it entered once more at its end).
    auto holds = [&](const dbase::Row& row) {
      // Both sides are compared as text, so numbers and strings need no separate handling. One
      // differing column is enough to have the row written.
      for (const auto& [name, value] : set)
        if (row.text(name) != dbase::toText(value)) return false;
      return true;
    };
    bool written = false;
    for (const auto& row : index_.rowsOf(*t, id))
      if (!holds(row)) {
        t->update(row.recno(), set);
        written = true;
      }
    // The index is told once, after the loop, and just when something was written; an unchanged
    // table leaves it as it is.
    if (written) index_.noteWritten(*t);
  } catch (const std::exception& e) {
    showPlainFailure(errorText(e));
  }
}

void TDataModuleVl2Taskmanager::SetObjectTransactionChangedValue(int32_t id, const std::string& value) {
  updateRowsOf(id, {{column::CHANGED, value}});
}

void TDataModuleVl2Taskmanager::NewKXObjectCorrection(int32_t id) {
  // Both columns go into one update, so a row does not end up with the new action and the old
  // SCHREIBEND because a second write failed.
  updateRowsOf(id, {{column::CHANGED, std::string(cActionNew)}, {column::SCHREIBEND, int64_t{cObjectKartix}}});
}

void TDataModuleVl2Taskmanager::WriteGeometryChangedFlag(int32_t id) {
  updateRowsOf(id, {{column::GeoChng, int64_t{1}}});
}

void TDataModuleVl2Taskmanager::DeleteObjectFromTransactionList(int32_t id) {
  try {
    Table* t = list();
    if (!t) return;
    // In dBase a marked record keeps its place, so the record numbers of other rows stay valid. It
    // is then enough to take this id out of the index.
    for (const auto& row : index_.rowsOf(*t, id)) t->markDeleted(row.recno());
    index_.noteRemoved(*t, id);
  } catch (const std::exception& e) {
    showErrorBox("Fehler beim Löschen aus der Transaktionsliste!\r" + errorText(e));
  }
}

bool TDataModuleVl2Taskmanager::ObjectDatasetExists(int32_t id, const std::string& tableName) {
  return reportingGuard(false, [&] {
    // The transaction list is answered from the index, whatever the case of the name. Another
    // table is opened read-only for this one call and searched by KARTIXID, so it must have that
    // column.
    if (platform::equalsIgnoreCase(tableName, cTransActionListName)) {
      Table* t = list();
      return t != nullptr && index_.contains(*t, id);
    }
    const std::string path = TablePath(paths_.projectDir, tableName);
    if (!dbaseConnected_ || !platform::fileExists(path)) return false;
    return Table::open(path, Access::ReadOnly).findFirst({{column::KARTIXID, int64_t{id}}}).has_value();
  });
}

std::string TDataModuleVl2Taskmanager::GetKennungFromTAList(int32_t id, const std::string& action) {
  return reportingGuard(std::string(), [&] {
    Table* t = list();
    if (!t) return std::string();
    // An object may have several rows; the first one with the wanted action decides.
    // GetKennungOfListEntry takes the first row whatever its action.
    for (const auto& row : index_.rowsOf(*t, id))
      if (row.text(column::CHANGED) == action) return row.text(column::KENNUNG);
    return std::string();
  });
}

std::string TDataModuleVl2Taskmanager::GetKennungOfListEntry(int32_t id) {
  return reportingGuard(std::string(), [&] {
    Table* t = list();
    if (!t) return std::string();
    auto rows = index_.rowsOf(*t, id);
    return rows.empty() ? std::string() : rows.front().text(column::KENNUNG);
  });
}

// Counts down from last to the next id without a row in the list: with last -4 and rows for -5 and
// -6 the result is -7. Nothing is reserved, so the caller has to insert the id or pass it as last
// the next time. Without a table the result is last - 1.
int32_t TDataModuleVl2Taskmanager::NextFreePlaceholderId(int32_t last) {
  return reportingGuard(last - 1, [&] {
    Table* t = list();
    int32_t id = last - 1;
    while (t && index_.contains(*t, id)) --id;
    return id;
  });
}

std::vector<int32_t> TDataModuleVl2Taskmanager::GetObjectIDsOfTransaction(int32_t tid, const std::string& changed) {
  return reportingGuard(std::vector<int32_t>{}, [&] {
    std::vector<int32_t> result;
    Table* t = list();
    if (!t) return result;
    dbase::FieldValues where{{column::TID, int64_t{tid}}};
    // An empty changed adds no condition, so the rows of the transaction are taken whatever their
    // action.
    if (!changed.empty()) where.emplace_back(column::CHANGED, changed);
    for (const auto& row : t->findAll(where)) {
      const auto id = row.integer(column::KARTIXID);
      if (!id) continue;
      // The project is asked just for new objects; one that is gone is logged and left out. Other
      // actions return their ids unchecked, which CorrectUpdatedObjectsInTransactionList relies on
      // to find updated objects that are missing.
      if (changed == cActionNew && !ObjectExistsInProject(static_cast<int32_t>(*id))) {
        TaskLog().Write("Objekt " + row.text(column::KENNUNG) + " ist nicht im Projekt enthalten!");
        continue;
      }
      result.push_back(static_cast<int32_t>(*id));
    }
    return result;
  });
}

std::vector<int32_t> TDataModuleVl2Taskmanager::GetObjectIDsOfTransactionWithChangeFlag(int32_t tid,
                                                                                         const std::string& changed) {
  return reportingGuard(std::vector<int32_t>{}, [&] {
    std::vector<int32_t> result;
    Table* t = list();
    if (!t) return result;
    for (const auto& row : t->findAll({{column::TID, int64_t{tid}}, {column::CHANGED, changed}})) {
      // The action alone is not enough here: a row also needs GeoChng or AttChng set to 1.
      const bool flagged = row.integer(column::GeoChng) == 1 || row.integer(column::AttChng) == 1;
      if (auto id = row.integer(column::KARTIXID); id && flagged) result.push_back(static_cast<int32_t>(*id));
    }
    return result;
  });
}

// Fills info from the row that matches both id and Kennung. When there is none the result is
// false, but DomainObjectId still gets a provisional id while the other fields keep what the
// caller had in them.
bool TDataModuleVl2Taskmanager::GetObjectInfo(int32_t id, const std::string& kennung, TObjectInfo& info) {
  std::optional<dbase::Row> found = reportingGuard(std::optional<dbase::Row>{}, [&]() -> std::optional<dbase::Row> {
    Table* t = list();
    if (!t) return std::nullopt;
    for (auto& row : index_.rowsOf(*t, id))
      if (row.text(column::KENNUNG) == kennung) return std::move(row);
    return std::nullopt;
  });
  if (!found) {
    // The provisional id is not stored in the list, so asking again for the same object yields a
    // different number. A caller that needs a stable id must keep the first one.
    info.DomainObjectId = NextNegativeDomainObjectId();
    TaskLog().Write("Objekt " + kennung + " (" + std::to_string(id) +
                    ") ist nicht in der Transaktionsliste eingetragen; vorläufige Domain-Objekt-ID " +
                    std::to_string(info.DomainObjectId));
    return false;
  }
  info.TID = static_cast<int32_t>(found->integer(column::TID).value_or(-1));
  info.Changed = found->text(column::CHANGED);
  const std::string domObjId = found->text(column::DomObjID);
  const auto known = platform::parseInt32(domObjId);
  // A stored id counts just for a row that is not new and holds a number. "815" gives 815 in an
  // updated row, but a provisional id in a row with cActionNew. An empty text or one that does not
  // parse gives a provisional id as well.
  if (domObjId.empty() || info.Changed == cActionNew || !known) {
    info.DomainObjectId = NextNegativeDomainObjectId();
    // Logs just the unexpected case, text that is no number in a row that is not new; an empty id
    // passes silently.
    if (!domObjId.empty() && !known && info.Changed != cActionNew)
      TaskLog().Write("Objekt " + kennung + ": Domain-Objekt-ID „" + domObjId + "“ ist keine Zahl; vorläufige ID " +
                      std::to_string(info.DomainObjectId));
  } else {
    info.DomainObjectId = *known;
  }
  info.GeometryChanged = found->integer(column::GeoChng) == 1;
  info.AttributesChanged = found->integer(column::AttChng) == 1;
  return true;
}

void TDataModuleVl2Taskmanager::CorrectUpdatedObjectsInTransactionList(int32_t tid) {
  ui::WaitCursor wait;
  // The ids are gathered before the loop starts, so changing the action of a row inside it does
  // not disturb the iteration.
  for (int32_t id : GetObjectIDsOfTransaction(tid, cActionUpdated)) {
    if (ObjectExistsInProject(id)) continue;
    const std::string k = GetKennungOfListEntry(id);
    TaskLog().Write("Objekt " + k + " ist nicht im Projekt enthalten!");
    // The default cursor has to be back before the message box comes up.
    wait.restore();
    inform("Das Objekt " + k + " ist nicht im Projekt vorhanden. Es wird als gelöscht gekennzeichnet!");
    if (ObjectIDInObjMaster(id, k)) {
      TaskLog().Write("Das Objekt " + k + "(" + std::to_string(id) + ") ist in der OBJ_Master-Tabelle eingetragen!");
    } else {
      SetObjectTransactionChangedValue(id, cActionDeleted);
      TaskLog().Write("Status von Objekt " + k + " in DELETED geändert");
    }
  }
}

// ================================================================ project

bool TDataModuleVl2Taskmanager::ObjectExistsInProject(int32_t id) {
  // The id is turned into its Kennung and back again. Both steps must agree, so an id whose
  // Kennung now leads to a different object does not count as existing.
  const std::string kennung = MyGetKennungOfID(id);
  return !kennung.empty() && MyGetIDFromKennung(kennung) == id;
}

bool TDataModuleVl2Taskmanager::ObjectIDInObjMaster(int32_t id, const std::string& kennung) {
  if (!ConnectionProject.isOpen()) return false;
  return reportingGuard(false, [&] {
    // Id and Kennung must match in the same row. Both are passed as parameters, so a quotation
    // mark in the Kennung cannot change the query; the selected 1 merely shows that a row exists.
    return ConnectionProject
        .scalar("SELECT 1 FROM OBJ_MASTER WHERE KARTIXID = ? AND kennung = ?", {int64_t{id}, kennung})
        .has_value();
  });
}

// ================================================================ mapping

bool TDataModuleVl2Taskmanager::mappingReady() {
  // The mapping is loaded at the first lookup and then kept in memory. A closed database answers
  // false without a message, since OpenTaskConnections has already reported it.
  if (mapping_.loaded()) return true;
  if (mappingFailed_ || !ConnectionMappingDB.isOpen()) return false;
  try {
    mapping_.load(ConnectionMappingDB);
    return true;
  } catch (const std::exception& e) {
    mappingFailed_ = true;  // said once, not for every object
    showErrorBox(errorText(e));
    return false;
  }
}

int32_t TDataModuleVl2Taskmanager::GetVL2DOCId(int32_t objectClassId) {
  // As in the next two lookups, -1 is the answer while the mapping cannot be used.
  return mappingReady() ? mapping_.GetVL2DOCId(objectClassId) : -1;
}

int32_t TDataModuleVl2Taskmanager::GetKxOklId(int32_t domainObjectClassId) {
  return mappingReady() ? mapping_.GetKxOklId(domainObjectClassId) : -1;
}

int32_t TDataModuleVl2Taskmanager::GetDomainTableId(int32_t domainObjectClassId, const std::string& tableName) {
  return mappingReady() ? mapping_.GetDomainTableId(domainObjectClassId, tableName) : -1;
}

// Returns a default TDomainAttribute when the mapping is not ready or has no matching row. The
// type given here is VL1DataType, whereas GetDomainAttributeDataType returns the separate DataType
// of the row.
TDomainAttribute TDataModuleVl2Taskmanager::GetDomainAttributeID(int32_t domainObjectClassId, int32_t domainTableId,
                                                                 const std::string& columnName) {
  if (!mappingReady()) return {};
  const TMappingRow* row = mapping_.FindAttribute(domainObjectClassId, domainTableId, columnName);
  if (!row) return {};
  return {row->DomainAttributeId, row->VL1DataType};
}

std::string TDataModuleVl2Taskmanager::GetDomainAttributeDataType(int32_t domainAttributeId) {
  if (!mappingReady()) return {};
  const TMappingRow* row = mapping_.FindAttribute(domainAttributeId);
  return row ? row->DataType : std::string();
}

std::string TDataModuleVl2Taskmanager::GetDomainAttributeName(int32_t domainAttributeId) {
  if (!mappingReady()) return {};
  const TMappingRow* row = mapping_.FindAttribute(domainAttributeId);
  return row ? row->AttributeName : std::string();
}

// ================================================================ Verfahren

bool TDataModuleVl2Taskmanager::GetVL1TableAttributes(int32_t objectClassId, const std::string& tableName,
                                                      std::vector<std::string>& list) {
  if (!ConnectionVerfahren.isOpen()) return false;
  return reportingGuard(false, [&] {
    const auto& names = verfahren_.TableAttributes(ConnectionVerfahren, objectClassId, tableName);
    // Names are appended and the caller's list is not cleared, so several tables can be collected
    // in one list. The result tells whether this call found names, not whether the list has
    // entries.
    list.insert(list.end(), names.begin(), names.end());
    return !names.empty();
  });
}

bool TDataModuleVl2Taskmanager::GetVL1ChildTables(const std::string& tableName, std::vector<std::string>& list) {
  if (!ConnectionVerfahren.isOpen()) return false;
  return reportingGuard(false, [&] {
    const auto& names = verfahren_.ChildTables(ConnectionVerfahren, tableName);
    // Appends in the same way as GetVL1TableAttributes.
    list.insert(list.end(), names.begin(), names.end());
    return !names.empty();
  });
}

// Writes a list key into one column of a host table, after checking the table, the column mapping,
// the value and the names in that order. The first check that fails supplies the reason that is
// shown and logged, and nothing is written.
bool TDataModuleVl2Taskmanager::UpdateReferenceListValue(const std::string& tableName, const std::string& columnName,
                                                         int32_t pkey, const std::string& value) {
  std::string reason;
  const bool knownTable = ConnectionVerfahren.isOpen() && reportingGuard(false, [&] {
                            return verfahren_.HasTable(ConnectionVerfahren, tableName);
                          });
  const auto key = referenceKey(value);
  // Table and column names cannot be bound as SQL parameters, so they have to pass MyHostSqlName
  // before they become part of the statement.
  const auto table = MyHostSqlName(tableName), column = MyHostSqlName(columnName);
  if (!knownTable)
    reason = "die Tabelle gehört nicht zur Anwendungsdefinition";
  else if (!mappingReady() || !mapping_.MapsColumn(tableName, columnName))
    reason = "die Spalte ist in der Mapping-Datenbank nicht eingetragen";
  else if (!key)
    reason = "der Wert ist kein Schlüssel eines Listeneintrags";
  else if (!table || !column)
    reason = "der Name der Tabelle oder Spalte kann nicht in einer Abfrage stehen";
  if (!reason.empty()) {
    const std::string text = "Der Listenwert „" + value + "“ für " + tableName + "." + columnName +
                             " wird nicht geschrieben: " + reason + ".";
    showErrorBox(text);
    TaskLog().Write(text);
    return false;
  }
  // The number is written from the parsed key, not from the caller's text: "007" for PKEY 5 ends
  // in "= 7 WHERE PKEY = 5". The query result is not looked at, so true means that the statement
  // was issued, not that a row changed.
  MyGetSimpleQueryResult("UPDATE " + *table + " SET " + *column + " = " + std::to_string(*key) +
                         " WHERE PKEY = " + std::to_string(pkey));
  return true;
}

// ================================================================ module

TDataModuleVl2Taskmanager& DataModuleVl2Taskmanager() { return g_module.get(); }
// Asks through find(), which may return null, instead of get(), which has to yield a module.
bool DataModuleVl2TaskmanagerExists() { return g_module.find() != nullptr; }
void ReleaseDataModuleVl2Taskmanager() { g_module.release(); }

// After a reset the numbering starts again at -1, so ids handed out earlier come up a second time.
void ResetNegativeDomainObjectIds() { *g_nextNegativeDomainObjectId = 0; }
// Decrements before returning: after a reset the calls give -1, -2, -3. Being negative, these ids
// stay apart from the ids of 0 and above that InsertObjectDataset stores.
int32_t NextNegativeDomainObjectId() { return --*g_nextNegativeDomainObjectId; }

}  // namespace kx::jobbridge
