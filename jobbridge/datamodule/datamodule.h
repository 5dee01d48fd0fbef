#pragma once
// TDataModuleVl2Taskmanager: everything JobBridge's imports and export keep
// in the project. Its connections (the dBase tables of the project directory,
// the project database, the Verfahren database and the mapping database
// Velano2Mapping.mdb of the Verfahren directory), the transaction tables
// TA_ID, TA_LIST (ten columns) and TA_KL with their check and upgrade, the
// operations on transactions and on the transaction list, and the lookups in
// the mapping and the Verfahren databases.
//
// One module per project: DataModuleVl2Taskmanager() creates it on first use
// (opening the connections), ReleaseDataModuleVl2Taskmanager() (or
// kx::releaseProjectState() at BeforeCloseProject) ends it.
//
// Failures are shown as the operations describe and never leave them; none
// of the databases is ever created when missing. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/storage/dbase/table.h"
#include "foundation/storage/sql/database.h"
#include "jobbridge/datamodule/mapping_lookup.h"
#include "jobbridge/datamodule/table_layouts.h"
#include "jobbridge/datamodule/transaction_list_index.h"
#include "jobbridge/datamodule/transaction_list_upgrade.h"
#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

// Where the module's connections lead.
struct TTaskPaths {
  std::string projectDir;    // ends with a separator
  std::string projectDB;     // the project database file
  std::string verfahrenDir;  // ends with a separator; holds Velano2Mapping.mdb
  std::string verfahrenDB;   // the Verfahren database file
  // The paths of the project the host has open.
  static TTaskPaths ofHost();
};

constexpr const char* kMappingDatabaseFile = "Velano2Mapping.mdb";

// A transaction as the choice lists show it: "TID - NAME (OWNER)".
struct TTaskListEntry {
  std::string text;
  int32_t TID = -1;
};

// What TA_LIST says about one object (GetObjectInfo).
struct TObjectInfo {
  int32_t TID = -1;
  std::string Changed;
  int32_t DomainObjectId = 0;
  bool GeometryChanged = false;
  bool AttributesChanged = false;
};

// The host-side data type and id of a mapped attribute.
struct TDomainAttribute {
  int32_t Id = -1;
  std::string VL1DataType;
};

class TDataModuleVl2Taskmanager {
 public:
  // Opens the connections of the host's project (OpenTaskConnections).
  TDataModuleVl2Taskmanager();
  explicit TDataModuleVl2Taskmanager(TTaskPaths paths);
  ~TDataModuleVl2Taskmanager();
  TDataModuleVl2Taskmanager(const TDataModuleVl2Taskmanager&) = delete;
  TDataModuleVl2Taskmanager& operator=(const TDataModuleVl2Taskmanager&) = delete;

  const TTaskPaths& Paths() const { return paths_; }
  // Which connections are open. An import or export stops (once) when the
  // mapping or the Verfahren database is missing.
  bool DBaseConnected() const { return dbaseConnected_; }
  bool ProjectConnected() const { return ConnectionProject.isOpen(); }
  bool MappingConnected() const { return ConnectionMappingDB.isOpen(); }
  bool VerfahrenConnected() const { return ConnectionVerfahren.isOpen(); }

  // ---- the transaction tables
  // EnsureTransactionList, EnsureTransactionIdTable, EnsureKennungList; stops
  // at the first that fails. A damaged table or one of an unknown layout
  // fails with the opening message and is left as it is.
  bool EnsureTransactionTables();
  bool EnsureTransactionList();
  bool EnsureTransactionIdTable();
  bool EnsureKennungList();
  // Tests stand for a crash in the upgrade of TA_LIST with this.
  void SetUpgradeFaultHook(UpgradeFaultHook hook) { upgradeFaultHook_ = std::move(hook); }

  // ---- transactions (TA_ID)
  int32_t GetNewTransactionID();
  // Appends the transaction; a known name (TID > 0) is replaced after the
  // user said Yes, and, when the old one holds field work not yet exported,
  // Yes to a second question naming those objects. A name or owner too long for its column, or not writable
  // in the table's code page, is reported and nothing is written.
  bool EnsureTransaction(int32_t newTid, const std::string& name, const std::string& owner);
  // The TID of the first row with the name; -1 when none.
  int32_t FindTransactionByName(const std::string& name);
  // Kennungen of the transaction's rows that hold field work not yet sent
  // back: any marker but IGNORED, or a geometry or attribute change flag.
  std::vector<std::string> UnexportedFieldWork(int32_t tid);
  // Deletes the transaction's objects in the host, its TA_LIST rows and its TA_ID row.
  void RemoveTransaction(int32_t tid);
  std::vector<TTaskListEntry> GetLocalTaskList();
  std::string GetVl1TransactionName(int32_t tid);

  // ---- objects (TA_LIST)
  // Appends a row; false (reported) when the Kennung is too long for its
  // column or not writable in the table's code page, or the write fails.
  bool InsertObjectDataset(int32_t tid, int32_t id, int32_t schreibend, const std::string& kennung,
                           const std::string& action, int64_t domainObjectId, bool geometryChanged,
                           bool attributesChanged);
  void SetObjectTransactionChangedValue(int32_t id, const std::string& value);
  void NewKXObjectCorrection(int32_t id);
  void WriteGeometryChangedFlag(int32_t id);
  void DeleteObjectFromTransactionList(int32_t id);
  bool ObjectDatasetExists(int32_t id, const std::string& tableName);
  std::string GetKennungFromTAList(int32_t id, const std::string& action);
  std::string GetKennungOfListEntry(int32_t id);
  // The first id below `last` that no TA_LIST row uses (placeholders of
  // objects deleted in another project: -1001, -1002, ... from last = -1000).
  int32_t NextFreePlaceholderId(int32_t last);
  std::vector<int32_t> GetObjectIDsOfTransaction(int32_t tid, const std::string& changed);
  std::vector<int32_t> GetObjectIDsOfTransactionWithChangeFlag(int32_t tid, const std::string& changed);
  // Fills info from the first row with the id and Kennung and returns true.
  // Without such a row: false, the domain object id is the next negative one
  // (logged), the other fields keep their values.
  bool GetObjectInfo(int32_t id, const std::string& kennung, TObjectInfo& info);
  void CorrectUpdatedObjectsInTransactionList(int32_t tid);

  // ---- the project
  bool ObjectExistsInProject(int32_t id);
  bool ObjectIDInObjMaster(int32_t id, const std::string& kennung);

  // ---- the mapping database (read once, then from memory)
  int32_t GetVL2DOCId(int32_t objectClassId);
  int32_t GetKxOklId(int32_t domainObjectClassId);
  int32_t GetDomainTableId(int32_t domainObjectClassId, const std::string& tableName);
  TDomainAttribute GetDomainAttributeID(int32_t domainObjectClassId, int32_t domainTableId,
                                        const std::string& columnName);
  std::string GetDomainAttributeDataType(int32_t domainAttributeId);
  std::string GetDomainAttributeName(int32_t domainAttributeId);

  // ---- the Verfahren database (each question asked once)
  bool GetVL1TableAttributes(int32_t objectClassId, const std::string& tableName, std::vector<std::string>& list);
  bool GetVL1ChildTables(const std::string& tableName, std::vector<std::string>& list);

  // Whether the application definition has a table of that name.
  bool IsApplicationTable(const std::string& tableName);

  // Writes a reference-list key into the column of the record with the
  // primary key, by one statement through the host. Only a table of the
  // application definition, a column the mapping names for it, and a key of
  // an optional minus sign and digits are written; anything else is
  // reported (naming table, column and value) and skipped: false.
  bool UpdateReferenceListValue(const std::string& tableName, const std::string& columnName, int32_t pkey,
                                const std::string& value);

  // ---- connections (members as the module describes them)
  sql::Database ConnectionMappingDB;
  sql::Database ConnectionProject;
  sql::Database ConnectionVerfahren;

  // The document being imported (a back-office task document or another
  // project's transaction document) and the one being written.
  std::variant<std::monostate, TaskDocument, TransactionDocument> ImportDocument;
  std::optional<TransactionDocument> ExportDocument;

  // How often TA_LIST was scanned to build its index (tests of its reuse).
  int TransactionListScans() const { return index_.builds(); }

 private:
  void OpenTaskConnections();
  void EnsureMappingObjRef();
  bool CreateTransactionListTable(const std::string& tableName);
  bool InsertTransactionRecord(int32_t tid, const std::string& name, const std::string& owner);
  // The open TA_LIST / TA_ID, opened when needed; nullptr when the file is
  // missing. Throws dbase::Error for a damaged table or an unknown layout.
  dbase::Table* list();
  dbase::Table* ids();
  bool mappingReady();
  // Sets the columns of every row of the id.
  void updateRowsOf(int32_t id, const dbase::FieldValues& set);

  TTaskPaths paths_;
  bool dbaseConnected_ = false;
  std::optional<dbase::Table> TA_ID_;
  std::optional<dbase::Table> TA_LIST_;
  TTransactionListIndex index_;
  TMappingLookup mapping_;
  bool mappingFailed_ = false;
  TVerfahrenLookup verfahren_;
  UpgradeFaultHook upgradeFaultHook_;
};

// The module of the open project, created on first use.
TDataModuleVl2Taskmanager& DataModuleVl2Taskmanager();
// Whether it exists (never creates it).
bool DataModuleVl2TaskmanagerExists();
// Ends it: connections closed; the next use creates a new one.
void ReleaseDataModuleVl2Taskmanager();

// The domain object ids an export hands out for objects the back office does
// not know yet: reset to 0 when an export starts, then -1, -2, ...
void ResetNegativeDomainObjectIds();
int32_t NextNegativeDomainObjectId();

}  // namespace kx::jobbridge
