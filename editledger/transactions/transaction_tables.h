#pragma once
// The transaction tables of a project: three dBase tables in the project
// directory. TA_ID holds the transactions, TA_LIST the objects known to a
// transaction with their status and change marker, TA_KL the identifiers
// still free for new objects of each transaction. The presence of
// TA_LIST.dbf means that the project holds transaction data.
//
// Every operation opens the table it needs in the directory given at
// construction and passes all values as values. Reads of a missing table or
// row give their "not found" value; a failing read or write shows its error
// text in a message box (default cursor first) and the caller goes on.
// Texts are compared exactly as stored, without the trailing blanks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/storage/dbase/index_file.h"
#include "foundation/storage/dbase/table.h"

namespace kx::editledger {

constexpr const char* cTransactionIDTableName = "TA_ID";
constexpr const char* cTransActionListName = "TA_LIST";
constexpr const char* cKennungListName = "TA_KL";

// Status of an object in TA_LIST (SCHREIBEND).
constexpr int32_t cObjectReadOnly = 0;  // lesend: delivered read-only
constexpr int32_t cObjectVelano = 1;    // schreibend: delivered for editing
constexpr int32_t cObjectKartix = 2;    // neu: created or assigned in the field
constexpr int32_t cObjectDeleted = 3;   // gelöscht: delivered for editing, deleted in the field

// Change markers in TA_LIST (CHANGED).
constexpr const char* cActionIgnored = "IGNORED";
constexpr const char* cActionUpdated = "UPDATE";
constexpr const char* cActionNew = "NEW";
constexpr const char* cActionDeleted = "DELETE";

// The word of a status in messages: lesend, schreibend, neu, gelöscht, else Unbekannt.
std::string StatusWord(int32_t status);

// One TA_LIST row.
struct TObjectMetadata {
  int32_t TID = -1;
  int32_t KartixID = -1;
  int32_t Vorgangsnummer = -1;
  int32_t Schreibend = -1;
  std::string Kennung;
  std::string Changed;
  std::string Originalkennung;
};

// One TA_ID row.
struct TTransactionMetadata {
  int32_t ID = -1;
  std::string Name;
  std::string Owner;
};

// A transaction as the choice lists show it: "TID - NAME", with its TID.
struct TTransactionEntry {
  std::string text;
  int32_t TID = -1;
};

// One transaction table opened for use: through its index files where the
// edition keeps them (each write keeps them in step, lookups on an indexed
// field go through them), otherwise the plain table.
class TTransactionTable {
 public:
  explicit TTransactionTable(dbase::Table table) : plain_(std::move(table)) {}
  explicit TTransactionTable(dbase::IndexedTable table) : indexed_(std::move(table)) {}

  const dbase::Table& table() const { return indexed_ ? indexed_->table() : *plain_; }
  std::optional<dbase::Row> findFirst(const dbase::FieldValues& where) const;
  std::vector<dbase::Row> findAll(const dbase::FieldValues& where) const;
  size_t count(const dbase::FieldValues& where = {}) const;
  uint32_t insert(const dbase::FieldValues& values);
  void update(uint32_t recno, const dbase::FieldValues& set);
  size_t updateWhere(const dbase::FieldValues& where, const dbase::FieldValues& set);
  void markDeleted(uint32_t recno);
  size_t deleteWhere(const dbase::FieldValues& where);

 private:
  std::optional<dbase::Table> plain_;
  std::optional<dbase::IndexedTable> indexed_;
};

class TTransactionTables {
 public:
  // projectDir ends with a separator (as MyGetProjectDir gives it).
  explicit TTransactionTables(std::string projectDir, bool uniqueFreeKennungen = false);
  // What the editions read and write differently.
  struct Rules {
    // SetFreeKennung inserts only identifiers the pool does not hold.
    bool uniqueFreeKennungen = false;
    // WriteObjectMetadata finds rows by KENNUNG and keeps their KENNUNGO;
    // new rows get an empty KENNUNGO.
    bool rowsByKennung = false;
    // A TA_ID without NAME field lists its transactions as "unbekannt"
    // (and one without OWNER with no owner).
    bool transactionNameOptional = false;
    // TA_ID, TA_LIST and TA_KL have index files: created with the tables,
    // kept in step, rows found through them.
    bool indexFiles = false;
  };
  TTransactionTables(std::string projectDir, Rules rules);
  // The tables of the project the host has open, with this edition's rules.
  static TTransactionTables ofProject();

  const std::string& projectDir() const { return dir_; }
  // The file of a table (name without extension); an existing file whose
  // name differs only in case is found.
  std::string filePath(const std::string& tableName) const;
  bool TransactionIDTableExists() const;
  bool TransactionListExists() const;
  bool KennungListExists() const;
  // A table of the project for reading and writing (throws dbase::Error
  // when it cannot be opened); through its index files by the rules.
  TTransactionTable OpenTable(const std::string& tableName) const;
  // By the rules: the index files of the existing tables, rebuilt where
  // missing, damaged or older than their table.
  void EnsureIndexFiles() const;
  // The index tags a table has when the rules keep index files (none for
  // other tables).
  static std::vector<dbase::IndexTag> IndexTagsOf(const std::string& tableName);

  // ---- creation: nothing happens when the file exists
  void CreateTransactionIDTable();
  void CreateTransactionList(const std::string& tableName = cTransActionListName);
  void CreateKennungList();

  // ---- TA_ID
  std::vector<TTransactionMetadata> GetTransactions() const;
  std::vector<TTransactionEntry> GetTransactionNames() const;
  int32_t CountTransactions() const;  // -1 when the count cannot be read

  // ---- TA_LIST, reading (the first row in file order counts)
  bool IsKennungInTransactionList(const std::string& kennung) const;
  bool IsOriginalKennungInList(const std::string& kennung) const;
  int32_t GetObjectStatus(const std::string& kennung) const;  // -1 none
  int32_t GetTIDOfObject(const std::string& kennung) const;   // -1 none
  std::string GetChangedOfKennung(const std::string& kennung) const;
  std::string GetOriginalKennung(const std::string& kennung) const;
  // Fills m from the row of the identifier (m.Kennung := kennung); m is left
  // unchanged when there is no row.
  void ReadObjectMetadata(const std::string& kennung, TObjectMetadata& m) const;
  // Rows of that status, of that transaction when tid >= 0.
  std::vector<TObjectMetadata> GetObjectsByStatus(int32_t status, int32_t tid) const;
  // Rows of status 1 marked UPDATE, of that transaction when tid >= 0.
  std::vector<TObjectMetadata> GetUpdatedObjects(int32_t tid) const;
  int32_t CountObjectsByStatus(int32_t status, int32_t tid) const;  // 0 when unreadable
  int32_t CountUpdatedObjects(int32_t tid) const;

  // ---- TA_LIST, writing
  // Updates the rows of m.Kennung when the back office knows that identifier
  // (a row with KENNUNGO = m.Kennung), otherwise inserts a row with KENNUNG
  // and KENNUNGO both m.Kennung. By rowsByKennung: updates the rows with
  // KENNUNG = m.Kennung (KENNUNGO stays), otherwise inserts one with an
  // empty KENNUNGO. An identifier longer than KENNUNG is refused (error
  // box): false when nothing was written.
  bool WriteObjectMetadata(const TObjectMetadata& m);
  void DeleteObjectEntry(const std::string& kennung);
  // The row of the identifier goes to transaction tid as status 2, "NEW";
  // its other fields stay.
  void AssignExistingRow(const std::string& kennung, int32_t tid);
  // Sets status and marker of the rows of the identifier.
  void SetObjectState(const std::string& kennung, int32_t status, const std::string& marker);
  void SetChangedValue(const std::string& kennung, const std::string& marker);
  // Marks "IGNORED" rows of the identifier "UPDATE"; other markers stay.
  void MarkChanged(const std::string& kennung);
  // The rows of oldKennung get newKennung; rows of status 1 are marked UPDATE.
  // An identifier longer than KENNUNG is refused (error box): false then.
  bool UpdateKennungInTransactionList(const std::string& oldKennung, const std::string& newKennung);

  // ---- TA_KL
  std::vector<std::string> GetKennungenOfTransaction(int32_t tid) const;
  bool KennungListIsEmpty() const;
  // Inserts (tid, kennung) when tid > 0.
  void SetFreeKennung(int32_t tid, const std::string& kennung);
  void DeleteFreeKennung(const std::string& kennung);

 private:
  // The table, or nullopt when its file does not exist.
  std::optional<TTransactionTable> open(const std::string& tableName, dbase::Access access) const;
  void create(const std::string& tableName, std::vector<dbase::Field> fields);
  std::optional<TObjectMetadata> firstListRow(const char* field, const std::string& kennung) const;

  std::string dir_;
  Rules rules_;
};

}  // namespace kx::editledger
