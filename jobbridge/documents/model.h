#pragma once
// The content of the exchange documents as plain structures: the task
// document of the back office (root VelanoIIExport, read only) and the
// transaction document (root VelanoIIImport, written here and read in another
// project). Texts are UTF-8. `line` is where an element stood in the file it
// was read from (0 for structures built in code).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::jobbridge {

// One Property: a value of one column.
struct Property {
  std::string name;                     // Name: the host column (written, not read)
  int32_t domainAttributeId = -1;       // DomainAttributeId; -1 when missing
  std::string xsiType;                  // xsi:type (task documents only)
  std::optional<std::string> stringValue;
  std::optional<int32_t> entityId;      // reference lists: key of the entry
  std::optional<std::string> defaultTerm;  // reference lists: text of the entry
  std::optional<std::string> dateValue;    // dates: year-month-day
  int line = 0;
};

struct DependentTable;

// One record (DataSet): its properties and the tables below it.
struct DataSet {
  std::vector<Property> properties;
  std::vector<DependentTable> dependentTables;  // DependentTables; written only when not empty
  int line = 0;
};

// A child table (DependentTable) with one DataSet per record.
struct DependentTable {
  std::string baseTableName;  // the host table
  int32_t domainTableId = -1;
  std::vector<DataSet> dataSets;
  int line = 0;
};

// TechnicalData/MainDomainTable: the object's record of LINFOS.
struct MainDomainTable {
  int32_t domainTableId = -1;
  std::string baseTableName = "LINFOS";
  DataSet dataSet;  // the first (written: the only) DataSet
};

// The geometry element inside Geometry/GML2, serialised as XML text; empty
// when the object has none.
struct Geometry {
  std::string qualifiedName;  // as written, e.g. "gml:MultiPolygon"
  std::string xml;
  bool empty() const { return xml.empty(); }
};

// A domain object, UpdatedObject, AddedObject or DeletedObject.
struct DomainObject {
  std::string elementName;  // as read; the writer takes it from the list it is in
  int32_t domainObjectId = -1;
  std::string localId;      // the Kennung
  int32_t domainObjectClassId = -1;
  int32_t hostGeometryType = 0;    // written as geometrytype; not read
  std::string observationDate;     // written (today when empty); not read
  bool geometryChanged = false;    // UpdatedObject
  bool technicalDataChanged = false;  // UpdatedObject
  Geometry geometry;
  // Present when the object carries TechnicalData/MainDomainTable/DataSets/DataSet.
  std::optional<MainDomainTable> mainDomainTable;
  int line = 0;
};

// A child of EditTasks or of ObjectSets in a task document.
struct DocumentTask {
  std::string elementName;                 // "EditTask" or another name
  std::optional<std::string> taskName;     // EditTask: taskname
  std::optional<int32_t> taskId;           // EditTask: taskid
  std::optional<std::string> contractor;   // EditTask: contractor
  std::optional<std::string> name;         // object sets and other tasks: name
  std::vector<DomainObject> domainObjects;
  int line = 0;
  bool isEditTask() const { return elementName == "EditTask"; }
};

// VelanoIIExport.
struct TaskDocument {
  std::vector<DocumentTask> editTasks;
  std::vector<DocumentTask> objectSets;
};

// One UpdateTask: an exported transaction.
struct UpdateTask {
  std::optional<std::string> taskName;
  std::optional<int32_t> taskId;
  std::optional<std::string> contractor;  // read when present; never written
  std::vector<DomainObject> deletedObjects;
  std::vector<DomainObject> updatedObjects;
  std::vector<DomainObject> addedObjects;
  int line = 0;
};

// VelanoIIImport.
struct TransactionDocument {
  std::vector<UpdateTask> updateTasks;
};

// Longest task name and Kennung, in characters; longer ones are reported, never cut.
inline constexpr size_t kMaxTaskNameLength = 75;
inline constexpr size_t kMaxLocalIdLength = 50;
// Deepest nesting of dependent tables below the main table that a document may hold.
inline constexpr int kMaxTableDepth = 32;

}  // namespace kx::jobbridge
