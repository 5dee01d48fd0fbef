#pragma once
// The project the host holds: objects with identifier, class and geometry in
// OBJ_MASTER, their attribute records in the tables of the application
// definition (each record with PKEY, FKEY = parent record, KARTIXID), and the
// state of the user interface: active object, active class, selection, the
// object whose records are current, and the current record of every table.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/storage/sql/database.h"
#include "host/model/appdef.h"
#include "host/model/geometry.h"

namespace kx::host {

// File names of a project and of an application definition.
inline constexpr const char* kProjectFile = "KXProjekt.kxp";
inline constexpr const char* kProjectDbFile = "Projekt.mdb";
inline constexpr const char* kVerfahrenDbFile = "Verfahren.mdb";
inline constexpr const char* kMappingDbFile = "Velano2Mapping.mdb";
inline constexpr const char* kApplicatIni = "applicat.ini";
inline constexpr const char* kEventBindingFile = "KXEvents.cfg";

// What names an object and how it is drawn, read without its geometry.
struct ObjectData {
  int32_t id = 0;
  std::string kennung;
  int32_t classId = 0;
  int drawType = 0;  // the host's geometry type (TDrawTyp)
};

// An object with its geometry.
struct ObjectInfo : ObjectData {
  Geometry geometry;
};

// Whether a project is opened as it is, or its database made first.
enum class ProjectOpening { Existing, New };

// Post codes of OnTablePost.
enum PostCode : int { kPostDeleted = 0, kPostChanged = 1, kPostAppended = 2 };

class Project {
 public:
  // Opens the project in projectDir with the application definition in
  // verfahrenDir and completes it (attribute tables and columns of the
  // application definition are added when missing). An existing project
  // needs its database: a missing file, or one without OBJ_MASTER, throws
  // "... ist keine Projektdatenbank" and nothing is created. New creates the
  // database. Throws on a missing Verfahren database.
  Project(const std::string& projectDir, const std::string& verfahrenDir,
          ProjectOpening opening = ProjectOpening::Existing);

  const std::string& projectDir() const { return projectDir_; }
  const std::string& verfahrenDir() const { return verfahrenDir_; }
  std::string projectDbPath() const;
  std::string verfahrenDbPath() const;
  const AppDefinition& appdef() const { return appdef_; }
  sql::Database& db() { return db_; }

  // ---- objects ----
  // Identifier, class and geometry type; the geometry is not read.
  std::optional<ObjectData> objectData(int32_t id) const;
  // The object with its geometry (parsed once and kept until it changes);
  // throws GeometryError when the stored GML cannot be read.
  std::optional<ObjectInfo> object(int32_t id) const;
  bool exists(int32_t id) const;
  std::vector<int32_t> objectIds() const;  // in id order
  int32_t idOfKennung(const std::string& kennung) const;  // 0 when none
  // Adds an object and its master record; returns its id.
  int32_t addObject(const std::string& kennung, int32_t classId, const Geometry& geometry);
  void setKennung(int32_t id, const std::string& kennung);
  void setGeometry(int32_t id, const Geometry& geometry);
  // Removes the object and all its records.
  void removeObject(int32_t id);
  // Makes sure the object has its master record.
  void ensureMasterRecord(int32_t id);

  // ---- user interface state ----
  int32_t activeObject() const { return active_; }
  void setActiveObject(int32_t id);  // also makes its records current
  int32_t dataObject() const { return dataObject_; }
  void setDataObject(int32_t id);
  int32_t activeClass() const { return activeClass_; }
  void setActiveClass(int32_t classId) { activeClass_ = classId; }
  const std::vector<int32_t>& selection() const { return selection_; }
  void select(int32_t id);
  void deselectAll() { selection_.clear(); }

  // ---- records of the data object ----
  // The table by name (case-insensitive); throws when unknown.
  const TableDef& table(const std::string& name) const;
  const AttributeDef& attribute(const TableDef& table, const std::string& name) const;
  // The records of the data object in a table, in key order; for a child
  // table those linked to the parent table's current record.
  std::vector<int64_t> records(const TableDef& table);
  int64_t currentRecord(const TableDef& table);  // 0: none
  void first(const TableDef& table);
  void next(const TableDef& table);
  void last(const TableDef& table);
  bool eof(const TableDef& table);
  void refresh(const TableDef& table);
  void setCurrentRecord(const TableDef& table, int64_t pkey);
  // Appends a record for the data object, linked to the current record of
  // the parent table; it becomes current. Returns its PKEY.
  int64_t appendRecord(const TableDef& table);
  // Deletes a record and its dependent records.
  void deleteRecord(const TableDef& table, int64_t pkey);
  // The first record of an object in a table, 0 when none.
  int64_t recordOfObject(int32_t id, const TableDef& table) const;
  bool recordExists(const TableDef& table, int64_t pkey) const;
  int32_t objectOfRecord(const TableDef& table, int64_t pkey) const;

  // Values as text: coded attributes give their short text; PKEY, FKEY and
  // KARTIXID can be read too. nullopt when the record does not exist.
  std::optional<std::string> value(const TableDef& table, int64_t pkey, const std::string& attribute) const;
  // The code entry of a coded value (nullopt when not coded, empty or unknown).
  std::optional<CodeEntry> codedValue(const TableDef& table, int64_t pkey, const std::string& attribute) const;
  // Stores a value given as text (coded attributes by short text or atom id;
  // empty text stores null). False when the record does not exist or the value
  // does not fit the attribute.
  bool setValue(const TableDef& table, int64_t pkey, const std::string& attribute, const std::string& text);
  // Moves a record to another parent record (its FKEY). Only a record of
  // the table's parent table that belongs to the same object is accepted;
  // false for anything else.
  bool setParent(const TableDef& table, int64_t pkey, int64_t parentKey);

  // Pending posts: records appended or changed since their last post.
  void markChanged(const TableDef& table, int64_t pkey, PostCode code);
  // Takes the pending code of a record (kPostChanged when none was pending).
  PostCode takePending(const TableDef& table, int64_t pkey);

  // A query on the project database; rows separated by CR LF, columns by tabs.
  std::string query(const std::string& statement);

 private:
  struct Cursor {
    bool valid = false;
    int64_t pkey = 0;
    bool eof = true;
  };
  // The keys a table's cursor walks, kept until the table changes: a list
  // serves while the database counts no change since it was read (stamp) and
  // the parent record is the same. The project's own writes adjust the
  // lists they touch and keep the others; any other write makes them stale.
  struct KeyList {
    bool known = false;
    int64_t parentKey = 0;
    int64_t stamp = -1;
    std::vector<int64_t> keys;  // ascending
  };
  void createSchema();
  Cursor& cursor(const TableDef& table);
  const std::vector<int64_t>& keyList(const TableDef& table);
  int64_t changeCount();
  // After a write of the project's own that began at change count `before`:
  // adjust(tableId, list) on every list that was current then, which stays
  // current.
  template <class Adjust>
  void keepKeyLists(int64_t before, Adjust&& adjust);
  void removeRecordTree(const TableDef& table, int64_t pkey, std::map<int32_t, std::set<int64_t>>& removed);
  void invalidateChildren(const TableDef& table);
  void resetCursors() {
    cursors_.clear();
    keyLists_.clear();
  }

  std::string projectDir_;
  std::string verfahrenDir_;
  sql::Database db_;
  AppDefinition appdef_;
  int32_t active_ = 0;
  int32_t dataObject_ = 0;
  int32_t activeClass_ = 0;
  std::vector<int32_t> selection_;
  std::map<int32_t, Cursor> cursors_;  // by table id
  std::map<int32_t, KeyList> keyLists_;  // by table id, for the data object
  // Tables whose key lists are being read: a parent chain that leads back to
  // one of them (a `vater` cycle in the definition) has no records.
  std::set<int32_t> readingKeys_;
  std::map<std::pair<int32_t, int64_t>, PostCode> pending_;
  // Parsed geometries by object, with the GML text each was read from: an
  // entry serves only while the stored text is the same.
  struct ParsedGeometry {
    std::string gml;
    Geometry geometry;
  };
  mutable std::map<int32_t, ParsedGeometry> geometries_;
};

// Joins a directory and a file name with one separator.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace kx::host
