/*
 * Keeps a project's objects and attribute records in an SQLite database and tracks which object
 * and record are current for the user interface. The constructor opens the database, loads the
 * application definition and then brings the tables in line with it, so later calls can build
 * their SQL from that definition. Record navigation works on the data object: a cursor per table
 * picks a key from a cached key list, and a child table's list depends on the parent table's
 * cursor. Moving a cursor therefore invalidates those below it, and writes to records bring the
 * cached lists up to date through SQLite's change counter.
 */
#include "host/model/project.h"

#include <algorithm>
#include <stdexcept>

#include <sqlite3.h>

#include "foundation/platform/fs.h"

namespace kx::host {

// An empty dir gives the bare name, since adding "/" would turn a relative name into a path from
// the root. Both separators count as an ending, so "a/" and "a\" get no second one.
std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/' || dir.back() == '\\') return dir + name;
  return dir + "/" + name;
}

namespace {

// The type decides what SQLite makes of the text that setValue binds. NUMERIC turns "12.50" into
// the number 12.5, while TEXT keeps "007" as it is. Coded attributes hold the atom id of their
// code entry, hence INTEGER.
std::string columnType(const AttributeDef& a) {
  if (a.coded()) return "INTEGER";
  if (a.dataType == "N") return "NUMERIC";
  return "TEXT";
}

// The columns of OBJ_MASTER: a database without them holds no project.
constexpr const char* kObjectColumns[] = {"KARTIXID", "kennung", "OKL_ID", "GeoType", "GML"};

// These columns are part of every CREATE TABLE in createSchema and are managed by this class. The
// comparison ignores case, as SQLite does for column names.
bool isKeyColumn(const std::string& name) {
  return equalsNoCase(name, "PKEY") || equalsNoCase(name, "FKEY") || equalsNoCase(name, "KARTIXID");
}

// Children are found by their parent's key alone (moving, deleting, key
// lists): an index on FKEY keeps that a look-up, not a scan.
void createParentIndex(sql::Database& db, const TableDef& t) {
  db.exec("CREATE INDEX IF NOT EXISTS " + sql::quoteIdentifier("IX_" + t.name + "_FKEY") + " ON " +
          sql::quoteIdentifier(t.name) + " (FKEY)");
}

}  // namespace

// The order matters: the project database must be open and the definition loaded before
// createSchema, which compares the two. For an existing project nothing is written until the file
// has proved to be a project database.
Project::Project(const std::string& projectDir, const std::string& verfahrenDir, ProjectOpening opening)
    : projectDir_(projectDir), verfahrenDir_(verfahrenDir) {
  const std::string path = projectDbPath();
  if (opening == ProjectOpening::New) {
    db_.open(path, sql::OpenMode::ReadWriteCreate);
  } else {
    bool isProjectDb = false;
    if (platform::fileExists(path)) {
      try {
        // ReadWrite goes without the create flag, so opening an existing project does not make a
        // new file. SQLite may accept a foreign file here and report it only at the first read,
        // which is why the column check sits in the same try block.
        db_.open(path, sql::OpenMode::ReadWrite);
        const auto have = db_.columns("OBJ_MASTER");
        // Every expected column must be present, in any order and any case; additional columns do
        // no harm.
        isProjectDb = std::all_of(std::begin(kObjectColumns), std::end(kObjectColumns), [&](const char* c) {
          return std::any_of(have.begin(), have.end(), [&](const std::string& h) { return equalsNoCase(h, c); });
        });
      } catch (const std::exception&) {
        isProjectDb = false;  // not an SQLite file at all
      }
    }
    if (!isProjectDb) {
      db_.close();
      throw std::runtime_error(path + " ist keine Projektdatenbank");
    }
  }
  if (!platform::fileExists(verfahrenDbPath()))
    throw std::runtime_error("Verfahrensdatenbank " + verfahrenDbPath() + " nicht gefunden");
  // The definition database is needed only while loading: this local connection ends with the
  // constructor, and later look-ups go to appdef_.
  sql::Database verfahren(verfahrenDbPath(), sql::OpenMode::ReadOnly);
  appdef_.load(verfahren);
  createSchema();
}

std::string Project::projectDbPath() const { return joinPath(projectDir_, kProjectDbFile); }
std::string Project::verfahrenDbPath() const { return joinPath(verfahrenDir_, kVerfahrenDbFile); }

// Can run on every opening: what is there already is kept, and only missing tables, columns and
// parent indexes are added. Columns that the definition no longer names stay, and existing columns
// keep their type.
void Project::createSchema() {
  sql::Database::Transaction tx(db_);
  db_.exec("CREATE TABLE IF NOT EXISTS OBJ_MASTER (KARTIXID INTEGER PRIMARY KEY, kennung TEXT NOT NULL, "
           "OKL_ID INTEGER NOT NULL, GeoType INTEGER NOT NULL, GML TEXT NOT NULL)");
  // Objects are looked up by identifier one at a time (kxGetIDFromKennung,
  // kxKennungExists, the imports): without an index each lookup reads them all.
  db_.exec("CREATE INDEX IF NOT EXISTS IX_OBJ_MASTER_kennung ON OBJ_MASTER (kennung)");
  for (const auto& t : appdef_.tables()) {
    if (db_.hasTable(t.name)) {
      createParentIndex(db_, t);
      const auto have = db_.columns(t.name);
      for (const auto* a : appdef_.attributes(t.id)) {
        // The key columns exist since the table was created. If the definition lists them as
        // attributes too, adding them again would fail as duplicate columns.
        if (isKeyColumn(a->name)) continue;
        const bool present = std::any_of(have.begin(), have.end(), [&](const std::string& c) { return equalsNoCase(c, a->name); });
        // The new column has no default, so records that existed before read as null in it.
        if (!present)
          db_.exec("ALTER TABLE " + sql::quoteIdentifier(t.name) + " ADD COLUMN " + sql::quoteIdentifier(a->name) + " " +
                   columnType(*a));
      }
      continue;
    }
    // AUTOINCREMENT keeps SQLite from giving out the key of a deleted record again. New keys thus
    // come after the old ones, which lets appendRecord put them at the end of an ascending key
    // list. FKEY 0 means that there is no parent record.
    std::string ddl = "CREATE TABLE " + sql::quoteIdentifier(t.name) +
                      " (PKEY INTEGER PRIMARY KEY AUTOINCREMENT, FKEY INTEGER NOT NULL DEFAULT 0, KARTIXID INTEGER NOT NULL";
    for (const auto* a : appdef_.attributes(t.id))
      if (!isKeyColumn(a->name)) ddl += ", " + sql::quoteIdentifier(a->name) + " " + columnType(*a);
    ddl += ")";
    db_.exec(ddl);
    // Matches the conditions in keyList: KARTIXID alone for a top table, KARTIXID and FKEY for a
    // child table. The deletion by KARTIXID in removeObject can use it as well.
    db_.exec("CREATE INDEX " + sql::quoteIdentifier("IX_" + t.name + "_KARTIXID") + " ON " + sql::quoteIdentifier(t.name) +
             " (KARTIXID, FKEY)");
    createParentIndex(db_, t);
  }
  tx.commit();
}

// ---- objects ----

std::optional<ObjectData> Project::objectData(int32_t id) const {
  // prepare is not a const member, so the const readers cast the constness away; the statements
  // they run this way are SELECTs and leave the database unchanged.
  auto q = const_cast<sql::Database&>(db_).prepare("SELECT kennung, OKL_ID, GeoType FROM OBJ_MASTER WHERE KARTIXID = ?");
  q.bind(1, int64_t{id});
  if (!q.step()) return std::nullopt;
  return ObjectData{id, q.text(0), static_cast<int32_t>(q.integer(1).value_or(0)),
                    static_cast<int>(q.integer(2).value_or(0))};
}

std::optional<ObjectInfo> Project::object(int32_t id) const {
  auto data = objectData(id);
  if (!data) return std::nullopt;
  // The stored text is read on each call and compared with the text the cached geometry came from.
  // A change to GML made past setGeometry, for example through db(), is therefore noticed, and
  // only the parsing is saved.
  auto stored = const_cast<sql::Database&>(db_).scalar("SELECT GML FROM OBJ_MASTER WHERE KARTIXID = ?", {int64_t{id}});
  std::string gml = stored ? sql::toText(*stored) : std::string();
  auto cached = geometries_.find(id);
  if (cached == geometries_.end() || cached->second.gml != gml) {
    // Parsing comes before gml is moved into the cache entry. If it throws, the cache keeps what
    // it had, and the next call tries again.
    Geometry g = Geometry::fromGml(gml);
    cached = geometries_.insert_or_assign(id, ParsedGeometry{std::move(gml), std::move(g)}).first;
  }
  return ObjectInfo{*data, cached->second.geometry};
}

bool Project::exists(int32_t id) const {
  if (id <= 0) return false;
  return const_cast<sql::Database&>(db_).scalar("SELECT 1 FROM OBJ_MASTER WHERE KARTIXID = ?", {int64_t{id}}).has_value();
}

std::vector<int32_t> Project::objectIds() const {
  std::vector<int32_t> out;
  auto q = const_cast<sql::Database&>(db_).prepare("SELECT KARTIXID FROM OBJ_MASTER ORDER BY KARTIXID");
  while (q.step()) out.push_back(static_cast<int32_t>(q.integer(0).value_or(0)));
  return out;
}

// Identifiers are not unique in the schema. When several objects share one, the order by KARTIXID
// puts the lowest id first. An empty identifier finds nothing, even if an object is stored with
// one.
int32_t Project::idOfKennung(const std::string& kennung) const {
  if (kennung.empty()) return 0;
  auto v = const_cast<sql::Database&>(db_).scalar("SELECT KARTIXID FROM OBJ_MASTER WHERE kennung = ? ORDER BY KARTIXID",
                                                  {kennung});
  return v ? static_cast<int32_t>(sql::toInteger(*v).value_or(0)) : 0;
}

namespace {

// Called before the database or the geometry cache is touched, so a rejected geometry leaves both
// as they were.
void checkFinite(const Geometry& geometry) {
  if (!geometry.finite())
    throw GeometryError("Die Geometrie enthält eine Koordinate, die keine endliche Zahl ist.");
}

}  // namespace

// The class is checked against the definition first, because ensureMasterRecord needs it to find
// the master table. KARTIXID is left out of the INSERT, so SQLite assigns it.
int32_t Project::addObject(const std::string& kennung, int32_t classId, const Geometry& geometry) {
  if (!appdef_.objectClass(classId))
    throw std::runtime_error("Unbekannte Objektklasse " + std::to_string(classId));
  checkFinite(geometry);
  db_.execute("INSERT INTO OBJ_MASTER (kennung, OKL_ID, GeoType, GML) VALUES (?, ?, ?, ?)",
              {kennung, int64_t{classId}, int64_t{geometry.drawType()}, geometry.gmlElement()});
  // Must be read before ensureMasterRecord, whose own INSERT would replace the last inserted id.
  const auto id = static_cast<int32_t>(db_.lastInsertId());
  ensureMasterRecord(id);
  return id;
}

void Project::setKennung(int32_t id, const std::string& kennung) {
  db_.execute("UPDATE OBJ_MASTER SET kennung = ? WHERE KARTIXID = ?", {kennung, int64_t{id}});
}

void Project::setGeometry(int32_t id, const Geometry& geometry) {
  checkFinite(geometry);
  geometries_.erase(id);
  // GeoType repeats what the geometry says about itself so that objectData can do without the GML;
  // both are written in one statement to stay in step.
  db_.execute("UPDATE OBJ_MASTER SET GeoType = ?, GML = ? WHERE KARTIXID = ?",
              {int64_t{geometry.drawType()}, geometry.gmlElement(), int64_t{id}});
}

// The state in memory is cleaned only after the commit, so a failing DELETE leaves selection and
// active object alone. The cleaning is needed because OBJ_MASTER has no AUTOINCREMENT: with
// objects 1, 2 and 3, removing 3 lets the next new object get id 3 again, and it must not inherit
// a selection or a geometry.
void Project::removeObject(int32_t id) {
  sql::Database::Transaction tx(db_);
  for (const auto& t : appdef_.tables())
    db_.execute("DELETE FROM " + sql::quoteIdentifier(t.name) + " WHERE KARTIXID = ?", {int64_t{id}});
  db_.execute("DELETE FROM OBJ_MASTER WHERE KARTIXID = ?", {int64_t{id}});
  tx.commit();
  geometries_.erase(id);
  selection_.erase(std::remove(selection_.begin(), selection_.end(), id), selection_.end());
  if (active_ == id) active_ = 0;
  if (dataObject_ == id) setDataObject(0);
}

// Does nothing when the object is missing, its class has no master table or a record is already
// there, so it can be called repeatedly.
void Project::ensureMasterRecord(int32_t id) {
  auto o = objectData(id);
  if (!o) return;
  const TableDef* master = appdef_.masterTable(o->classId);
  if (!master || recordOfObject(id, *master) > 0) return;
  db_.execute("INSERT INTO " + sql::quoteIdentifier(master->name) + " (FKEY, KARTIXID) VALUES (0, ?)", {int64_t{id}});
  // The cursor may already have been set to "no record" while the table was empty, and a valid
  // cursor is not read again. Resetting lets the next access find the new record.
  if (dataObject_ == id) resetCursors();
}

// ---- user interface state ----

void Project::setActiveObject(int32_t id) {
  active_ = exists(id) ? id : 0;
  setDataObject(active_);
}

// Cursors and key lists hold only for one data object, so they are dropped on each call, even when
// the id stays the same. The active object is not affected.
void Project::setDataObject(int32_t id) {
  dataObject_ = id;
  resetCursors();
}

// Keeps the selection free of duplicates and in the order in which objects were selected.
void Project::select(int32_t id) {
  if (!exists(id)) return;
  if (std::find(selection_.begin(), selection_.end(), id) == selection_.end()) selection_.push_back(id);
}

// ---- records ----

const TableDef& Project::table(const std::string& name) const {
  const TableDef* t = appdef_.table(name);
  if (!t) throw std::runtime_error("Unbekannte Tabelle " + name);
  return *t;
}

const AttributeDef& Project::attribute(const TableDef& t, const std::string& name) const {
  const AttributeDef* a = appdef_.attribute(t.id, name);
  if (!a) throw std::runtime_error("Unbekanntes Attribut " + name + " in Tabelle " + t.name);
  return *a;
}

// The counter covers rows inserted, updated or deleted through this connection and only grows
// while it is open, so an equal value means that no row was changed through it in between.
int64_t Project::changeCount() { return db_.handle() ? sqlite3_total_changes64(db_.handle()) : -1; }

template <class Adjust>
void Project::keepKeyLists(int64_t before, Adjust&& adjust) {
  // For example, with before = 40 and one inserted row, now is 41. A list stamped 40 is adjusted
  // and restamped 41; a list stamped 37 was stale already and keeps its stamp, so keyList reads it
  // anew. For this to hold, before must be taken directly ahead of the write.
  const int64_t now = changeCount();
  for (auto& [tableId, list] : keyLists_) {
    if (!list.known || list.stamp != before) continue;
    adjust(tableId, list);
    list.stamp = now;
  }
}

// Returns a reference into the cache, whose content changes when the list is read again or
// adjusted after a write. The result is empty without a data object, or when the parent table has
// no current record.
const std::vector<int64_t>& Project::keyList(const TableDef& t) {
  static const std::vector<int64_t> kNone;
  if (dataObject_ <= 0) return kNone;
  const TableDef* parent = t.parentId ? appdef_.table(t.parentId) : nullptr;
  int64_t parentKey = 0;
  if (parent) {
    if (!readingKeys_.insert(t.id).second) return kNone;  // the parent chain came back to this table
    // Goes up the parent chain: currentRecord may need the parent's cursor, which calls keyList
    // for the parent table, and so on up to a table without a parent. The id in readingKeys_ ends
    // this when the chain is circular.
    parentKey = currentRecord(*parent);
    readingKeys_.erase(t.id);
    if (parentKey <= 0) return kNone;
  }
  const int64_t stamp = changeCount();
  KeyList& list = keyLists_[t.id];
  // The parent key is compared as well as the stamp, because moving the parent's cursor changes no
  // row and so leaves the counter as it is.
  if (list.known && list.parentKey == parentKey && list.stamp == stamp) return list.keys;
  std::string sql = "SELECT PKEY FROM " + sql::quoteIdentifier(t.name) + " WHERE KARTIXID = ?";
  if (parent) sql += " AND FKEY = ?";
  // The ascending order is required by the binary searches in next and refresh, and by the check
  // in appendRecord.
  auto q = db_.prepare(sql + " ORDER BY PKEY");
  q.bind(1, int64_t{dataObject_});
  if (parent) q.bind(2, parentKey);
  list.keys.clear();
  while (q.step()) list.keys.push_back(q.integer(0).value_or(0));
  list.known = true;
  list.parentKey = parentKey;
  list.stamp = stamp;
  return list.keys;
}

// Hands out a copy, so a caller can append or delete records while walking the result.
std::vector<int64_t> Project::records(const TableDef& t) { return keyList(t); }

// Cursors are placed on demand: an invalid one goes to the first record of the current list, or to
// key 0 with eof set when the list is empty. The reference stays good while keyList adds cursors
// for parent tables, since inserting into a std::map does not move its elements.
Project::Cursor& Project::cursor(const TableDef& t) {
  Cursor& c = cursors_[t.id];
  if (!c.valid) {
    const auto& recs = keyList(t);
    c.valid = true;
    c.pkey = recs.empty() ? 0 : recs.front();
    c.eof = recs.empty();
  }
  return c;
}

// The lists of the tables below depend on the current record of t, so their cursors must start
// again. Only the flag is cleared here; cursor() finds the new position when it is next asked.
void Project::invalidateChildren(const TableDef& t) {
  // Every table below t, each once: a `vater` cycle does not lead round again.
  std::set<int32_t> seen{t.id};
  std::vector<int32_t> open{t.id};
  while (!open.empty()) {
    const int32_t id = open.back();
    open.pop_back();
    for (const auto* child : appdef_.childTables(id)) {
      cursors_[child->id].valid = false;
      if (seen.insert(child->id).second) open.push_back(child->id);
    }
  }
}

int64_t Project::currentRecord(const TableDef& t) { return cursor(t).pkey; }

// The key is taken as given, without a look at the key list. A key of 0 or less means no record
// and sets eof.
void Project::setCurrentRecord(const TableDef& t, int64_t pkey) {
  Cursor& c = cursors_[t.id];
  c.valid = true;
  c.pkey = pkey;
  c.eof = pkey <= 0;
  invalidateChildren(t);
}

void Project::first(const TableDef& t) {
  cursors_[t.id].valid = false;
  cursor(t);
  invalidateChildren(t);
}

// Searches for the next greater key instead of counting positions, so it still works when the list
// has changed since the last step. With keys 3, 7 and 9, a cursor on 3 goes to 7; on 9 it stays at
// 9 and sets eof.
void Project::next(const TableDef& t) {
  Cursor& c = cursor(t);
  const auto& recs = keyList(t);
  auto it = std::upper_bound(recs.begin(), recs.end(), c.pkey);
  if (it == recs.end()) {
    c.eof = true;
  } else {
    c.pkey = *it;
    c.eof = false;
  }
  invalidateChildren(t);
}

void Project::last(const TableDef& t) {
  const auto& recs = keyList(t);
  Cursor& c = cursors_[t.id];
  c.valid = true;
  c.pkey = recs.empty() ? 0 : recs.back();
  c.eof = true;  // as a data set is after moving to its last record
  invalidateChildren(t);
}

bool Project::eof(const TableDef& t) { return cursor(t).eof; }

// Stays on the same record if it is still in the list, and otherwise falls back to the first. An
// eof set by next or last is cleared when the list has a record.
void Project::refresh(const TableDef& t) {
  Cursor& c = cursor(t);
  const int64_t keep = c.pkey;
  const auto& recs = keyList(t);
  if (std::binary_search(recs.begin(), recs.end(), keep)) {
    c.pkey = keep;
    c.eof = false;
  } else {
    c.pkey = recs.empty() ? 0 : recs.front();
    c.eof = recs.empty();
  }
  invalidateChildren(t);
}

// A record in a child table needs a current parent record, so the parents must be appended or
// selected first.
int64_t Project::appendRecord(const TableDef& t) {
  if (dataObject_ <= 0) throw std::runtime_error("Kein aktives Objekt");
  int64_t fkey = 0;
  if (t.parentId) {
    const TableDef* parent = appdef_.table(t.parentId);
    fkey = parent ? currentRecord(*parent) : 0;
    if (fkey <= 0) throw std::runtime_error("Kein aktueller Datensatz in der übergeordneten Tabelle von " + t.name);
  }
  // Taken after currentRecord and directly before the INSERT, as keepKeyLists requires.
  const int64_t before = changeCount();
  db_.execute("INSERT INTO " + sql::quoteIdentifier(t.name) + " (FKEY, KARTIXID) VALUES (?, ?)", {fkey, int64_t{dataObject_}});
  const int64_t pkey = db_.lastInsertId();
  keepKeyLists(before, [&](int32_t tableId, KeyList& list) {
    if (tableId != t.id || list.parentKey != fkey) return;
    // Only the list under the same parent gains the key. If the key would not come last, the list
    // is marked unknown and read again, which keeps it ascending.
    if (list.keys.empty() || list.keys.back() < pkey)
      list.keys.push_back(pkey);
    else
      list.known = false;
  });
  setCurrentRecord(t, pkey);
  markChanged(t, pkey, kPostAppended);
  return pkey;
}

// Works depth first: dependent records go before the record itself. The set removed both stops a
// circular walk and tells deleteRecord which keys to take out of the lists.
void Project::removeRecordTree(const TableDef& t, int64_t pkey, std::map<int32_t, std::set<int64_t>>& removed) {
  if (!removed[t.id].insert(pkey).second) return;  // reached again through a `vater` cycle
  for (const auto* child : appdef_.childTables(t.id)) {
    std::vector<int64_t> keys;
    auto q = db_.prepare("SELECT PKEY FROM " + sql::quoteIdentifier(child->name) + " WHERE FKEY = ?");
    q.bind(1, pkey);
    while (q.step()) keys.push_back(q.integer(0).value_or(0));
    // The child keys are all collected before the first deletion, so the SELECT is not stepping
    // through a table that the recursion is changing.
    for (auto k : keys) removeRecordTree(*child, k, removed);
  }
  db_.execute("DELETE FROM " + sql::quoteIdentifier(t.name) + " WHERE PKEY = ?", {pkey});
  pending_.erase({t.id, pkey});
  // A cursor on the deleted record becomes invalid and next lands on the first remaining record; a
  // cursor on another record of this table stays where it is.
  if (cursors_[t.id].pkey == pkey) cursors_[t.id].valid = false;
  invalidateChildren(t);
}

void Project::deleteRecord(const TableDef& t, int64_t pkey) {
  const int64_t before = changeCount();
  std::map<int32_t, std::set<int64_t>> removed;
  removeRecordTree(t, pkey, removed);
  // Runs once for the whole tree, so one adjustment covers the deletions in all tables involved.
  keepKeyLists(before, [&](int32_t tableId, KeyList& list) {
    auto gone = removed.find(tableId);
    if (gone == removed.end()) return;
    std::erase_if(list.keys, [&](int64_t k) { return gone->second.count(k) > 0; });
  });
}

int64_t Project::recordOfObject(int32_t id, const TableDef& t) const {
  auto v = const_cast<sql::Database&>(db_).scalar(
      "SELECT PKEY FROM " + sql::quoteIdentifier(t.name) + " WHERE KARTIXID = ? ORDER BY PKEY", {int64_t{id}});
  return v ? sql::toInteger(*v).value_or(0) : 0;
}

// Looks at records of any object, not just the data object; a positive owner id is what counts as
// existing.
bool Project::recordExists(const TableDef& t, int64_t pkey) const {
  return objectOfRecord(t, pkey) > 0;
}

int32_t Project::objectOfRecord(const TableDef& t, int64_t pkey) const {
  if (pkey <= 0) return 0;
  auto v = const_cast<sql::Database&>(db_).scalar(
      "SELECT KARTIXID FROM " + sql::quoteIdentifier(t.name) + " WHERE PKEY = ?", {pkey});
  return v ? static_cast<int32_t>(sql::toInteger(*v).value_or(0)) : 0;
}

// Key columns are read directly, since the definition need not list them. For another name that
// the definition does not know, attribute() throws.
std::optional<std::string> Project::value(const TableDef& t, int64_t pkey, const std::string& attribute) const {
  if (pkey <= 0) return std::nullopt;
  std::string column;
  const AttributeDef* a = nullptr;
  if (isKeyColumn(attribute)) {
    column = attribute;
  } else {
    a = &this->attribute(t, attribute);
    column = a->name;
  }
  auto q = const_cast<sql::Database&>(db_).prepare("SELECT " + sql::quoteIdentifier(column) + " FROM " +
                                                   sql::quoteIdentifier(t.name) + " WHERE PKEY = ?");
  q.bind(1, pkey);
  if (!q.step()) return std::nullopt;
  sql::Value v = q.value(0);
  if (a && a->coded() && !sql::isNull(v)) {
    auto atom = sql::toInteger(v);
    const CodeEntry* c = atom ? appdef_.codeByAtom(a->listId, static_cast<int32_t>(*atom)) : nullptr;
    // An atom that the code list does not know is given as its stored text, so the value remains
    // visible; codedValue returns nullopt in that case.
    return c ? c->shortText : sql::toText(v);
  }
  return sql::toText(v);
}

std::optional<CodeEntry> Project::codedValue(const TableDef& t, int64_t pkey, const std::string& attribute) const {
  if (pkey <= 0) return std::nullopt;
  const AttributeDef& a = this->attribute(t, attribute);
  if (!a.coded()) return std::nullopt;
  auto v = const_cast<sql::Database&>(db_).scalar(
      "SELECT " + sql::quoteIdentifier(a.name) + " FROM " + sql::quoteIdentifier(t.name) + " WHERE PKEY = ?", {pkey});
  if (!v || sql::isNull(*v)) return std::nullopt;
  auto atom = sql::toInteger(*v);
  const CodeEntry* c = atom ? appdef_.codeByAtom(a.listId, static_cast<int32_t>(*atom)) : nullptr;
  if (!c) return std::nullopt;
  return *c;
}

bool Project::setValue(const TableDef& t, int64_t pkey, const std::string& attribute, const std::string& text) {
  if (!recordExists(t, pkey)) return false;
  if (isKeyColumn(attribute)) return false;  // keys belong to the host
  const AttributeDef& a = this->attribute(t, attribute);
  sql::Value v;
  if (text.empty()) {
    v = sql::null();
  } else if (a.coded()) {
    // The short text takes precedence over the atom id. If one entry has the short text "12" and
    // another the atom id 12, the text "12" selects the first. Text that matches neither is
    // refused before anything is written.
    const CodeEntry* c = appdef_.codeByShortText(a.listId, text);
    if (!c) {
      auto atom = sql::toInteger(sql::Value{text});
      if (atom) c = appdef_.codeByAtom(a.listId, static_cast<int32_t>(*atom));
    }
    if (!c) return false;
    v = int64_t{c->atomId};
  } else {
    v = text;
  }
  const int64_t before = changeCount();
  db_.execute("UPDATE " + sql::quoteIdentifier(t.name) + " SET " + sql::quoteIdentifier(a.name) + " = ? WHERE PKEY = ?",
              {v, pkey});
  // The call is still needed, because the UPDATE raised the change counter: without the new
  // stamps, each list would be read again after every stored value.
  keepKeyLists(before, [](int32_t, KeyList&) {});  // no key changed
  markChanged(t, pkey, kPostChanged);
  return true;
}

bool Project::setParent(const TableDef& t, int64_t pkey, int64_t parentKey) {
  const TableDef* parent = t.parentId ? appdef_.table(t.parentId) : nullptr;
  if (!parent) return false;
  const int32_t owner = objectOfRecord(t, pkey);
  // objectOfRecord gives 0 for a missing parent record or a key of 0 or less. As owner is positive
  // here, that one comparison refuses these along with parents of other objects.
  if (owner <= 0 || objectOfRecord(*parent, parentKey) != owner) return false;
  const int64_t before = changeCount();
  db_.execute("UPDATE " + sql::quoteIdentifier(t.name) + " SET FKEY = ? WHERE PKEY = ?", {parentKey, pkey});
  keepKeyLists(before, [&](int32_t tableId, KeyList& list) {
    // The record leaves one parent's list and may join another's, so the cached list of this table
    // is read again rather than adjusted.
    if (tableId == t.id) list.known = false;
  });
  markChanged(t, pkey, kPostChanged);
  return true;
}

// Appended outranks changed: a record that is appended and then filled by setValue keeps
// kPostAppended, so its post still reports a new record.
void Project::markChanged(const TableDef& t, int64_t pkey, PostCode code) {
  auto key = std::make_pair(t.id, pkey);
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_[key] = code;
  else if (code == kPostAppended)
    it->second = code;
}

PostCode Project::takePending(const TableDef& t, int64_t pkey) {
  auto it = pending_.find({t.id, pkey});
  if (it == pending_.end()) return kPostChanged;
  PostCode code = it->second;
  pending_.erase(it);
  return code;
}

// The separators stand only between rows and columns, so there is none at the end, and a result
// without rows gives an empty string.
std::string Project::query(const std::string& statement) {
  auto q = db_.prepare(statement);
  std::string out;
  bool firstRow = true;
  while (q.step()) {
    if (!firstRow) out += "\r\n";
    firstRow = false;
    for (int i = 0; i < q.columnCount(); ++i) {
      if (i) out += '\t';
      out += q.text(i);
    }
  }
  return out;
}

}  // namespace kx::host
