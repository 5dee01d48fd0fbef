/*
 * Reads and writes the three dBase tables that record a project's transactions, their objects and
 * their free identifiers. Each operation opens its table through open(), which picks plain or
 * indexed access by the edition's rules, works on it through TTransactionTable, and lets it go on
 * return, so no table stays open between calls. The work runs inside reportingGuard, whose first
 * argument, where there is one, is the result after a failure. Missing tables are handled inside
 * each operation, mostly by returning the same value as for a missing row. Single-row lookups in
 * TA_LIST share firstListRow.
 */
#include "editledger/transactions/transaction_tables.h"

#include <algorithm>
#include <utility>

#include "editledger/transactions/edition.h"
#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

using dbase::Access;
using dbase::Field;
using dbase::FieldValues;
using dbase::Row;
using dbase::Table;
using dbase::Value;

namespace {

// Field names.
constexpr const char* fTID = "TID";
constexpr const char* fNAME = "NAME";
constexpr const char* fOWNER = "OWNER";
constexpr const char* fKARTIXID = "KARTIXID";
constexpr const char* fVGNR = "VGNR";
constexpr const char* fSCHREIBEND = "SCHREIBEND";
constexpr const char* fKENNUNG = "KENNUNG";
constexpr const char* fCHANGED = "CHANGED";
constexpr const char* fKENNUNGO = "KENNUNGO";

// Integers are widened to the 64-bit type that a Value is built from here.
Value num(int32_t v) { return Value{static_cast<int64_t>(v)}; }
Value text(const std::string& v) { return Value{v}; }

// An absent value becomes -1, the same "none" that the metadata structs start with, so callers
// need one test for both.
int32_t intOf(const Row& row, const char* field) {
  const auto v = row.integer(field);
  return v ? static_cast<int32_t>(*v) : -1;
}

// An identifier longer than the field that must hold it would be cut into
// another identifier, and its object lost to its transaction: it is refused.
void requireFits(const Table& t, const char* field, const std::string& kennung) {
  // A table without the field passes unchecked, as there is no width to compare with.
  const int i = t.fieldIndex(field);
  if (i < 0) return;
  const int width = t.fields()[static_cast<size_t>(i)].width;
  // Measured after conversion by cp::ansi, since that length and not the one in memory is compared
  // with the field width. With a width of 50, a converted length of 50 passes and 51 throws.
  if (cp::ansi(kennung).size() > static_cast<size_t>(width))
    throw dbase::Error("Die Kennung " + kennung + " ist länger als " + std::to_string(width) +
                       " Zeichen und passt nicht in " + t.path() + ".");
}

// Copies a row into a struct that no longer depends on the open table, so it can be returned after
// the table is closed.
TObjectMetadata metadataOf(const Row& row) {
  TObjectMetadata m;
  m.TID = intOf(row, fTID);
  m.KartixID = intOf(row, fKARTIXID);
  m.Vorgangsnummer = intOf(row, fVGNR);
  m.Schreibend = intOf(row, fSCHREIBEND);
  m.Kennung = row.text(fKENNUNG);
  m.Changed = row.text(fCHANGED);
  m.Originalkennung = row.text(fKENNUNGO);
  return m;
}

}  // namespace

std::string StatusWord(int32_t status) {
  switch (status) {
    case cObjectReadOnly: return "lesend";
    case cObjectVelano: return "schreibend";
    case cObjectKartix: return "neu";
    case cObjectDeleted: return "gelöscht";
    default: return "Unbekannt";
  }
}

// Sets just the first rule; the others keep their default false, which means plain tables and rows
// matched through KENNUNGO.
TTransactionTables::TTransactionTables(std::string projectDir, bool uniqueFreeKennungen)
    : TTransactionTables(std::move(projectDir), Rules{uniqueFreeKennungen}) {}

TTransactionTables::TTransactionTables(std::string projectDir, Rules rules)
    : dir_(std::move(projectDir)), rules_(rules) {}

TTransactionTables TTransactionTables::ofProject() {
  const Edition& e = thisEdition();
  // Rules is filled by position with four bools. Reordering its members without changing this line
  // would still compile and silently swap the rules.
  return TTransactionTables(MyGetProjectDir(), Rules{e.uniqueFreeKennungen, e.rowsByKennung,
                                                     e.transactionNameOptional, e.usesIndexFiles});
}

std::string TTransactionTables::filePath(const std::string& tableName) const {
  return platform::entryInDirectory(dir_, tableName + ".dbf");
}

bool TTransactionTables::TransactionIDTableExists() const {
  return platform::fileExists(filePath(cTransactionIDTableName));
}
bool TTransactionTables::TransactionListExists() const {
  return platform::fileExists(filePath(cTransActionListName));
}
bool TTransactionTables::KennungListExists() const { return platform::fileExists(filePath(cKennungListName)); }

// ---------------------------------------------------------------- one table

std::optional<Row> TTransactionTable::findFirst(const FieldValues& where) const {
  // Each constructor fills exactly one of the two optionals, so when indexed_ is empty, plain_ can
  // be dereferenced. The forwarding methods below rely on the same rule.
  return indexed_ ? indexed_->findFirst(where) : plain_->findFirst(where);
}
std::vector<Row> TTransactionTable::findAll(const FieldValues& where) const {
  return indexed_ ? indexed_->findAll(where) : plain_->findAll(where);
}
size_t TTransactionTable::count(const FieldValues& where) const {
  return indexed_ ? indexed_->count(where) : plain_->count(where);
}
uint32_t TTransactionTable::insert(const FieldValues& values) {
  return indexed_ ? indexed_->insert(values) : plain_->insert(values);
}
void TTransactionTable::update(uint32_t recno, const FieldValues& set) {
  if (indexed_)
    indexed_->update(recno, set);
  else
    plain_->update(recno, set);
}
size_t TTransactionTable::updateWhere(const FieldValues& where, const FieldValues& set) {
  return indexed_ ? indexed_->updateWhere(where, set) : plain_->updateWhere(where, set);
}
void TTransactionTable::markDeleted(uint32_t recno) {
  if (indexed_)
    indexed_->markDeleted(recno);
  else
    plain_->markDeleted(recno);
}
size_t TTransactionTable::deleteWhere(const FieldValues& where) {
  return indexed_ ? indexed_->deleteWhere(where) : plain_->deleteWhere(where);
}

// The fields named here are the ones the lookups in this file search by. open() and create() both
// take their tags from here, so a table is created and reopened with the same set.
std::vector<dbase::IndexTag> TTransactionTables::IndexTagsOf(const std::string& tableName) {
  if (tableName == cTransactionIDTableName) return {{"idxTID", fTID}};
  if (tableName == cTransActionListName)
    return {{"idxKennung", fKENNUNG}, {"idxTID", fTID}, {"idxSchreib", fSCHREIBEND}, {"idxOKenn", fKENNUNGO}};
  if (tableName == cKennungListName) return {{"idxKennung", fKENNUNG}, {"idxTID", fTID}};
  return {};
}

void TTransactionTables::EnsureIndexFiles() const {
  if (!rules_.indexFiles) return;
  // Opening alone is the purpose; the returned table is dropped at once. Each name has its own
  // guard, so a failure on one table does not keep the next from being opened.
  for (const char* name : {cTransactionIDTableName, cTransActionListName, cKennungListName})
    reportingGuard([&] { open(name, Access::ReadOnly); });
}

// Unlike the other operations this one has no guard: a missing table or a failed opening reaches
// the caller as an exception.
TTransactionTable TTransactionTables::OpenTable(const std::string& tableName) const {
  auto t = open(tableName, Access::ReadWrite);
  if (!t) throw dbase::Error("Die Tabelle " + filePath(tableName) + " gibt es nicht.");
  return std::move(*t);
}

std::optional<TTransactionTable> TTransactionTables::open(const std::string& tableName, Access access) const {
  const std::string path = filePath(tableName);
  // An empty directory counts as "no table", because a bare file name would otherwise be looked up
  // outside any project.
  if (dir_.empty() || !platform::fileExists(path)) return std::nullopt;
  // Opened plain first, as the fields must be known before the index is chosen. In the indexed
  // case the file is then opened again by its path.
  Table table = Table::open(path, access);
  const auto tags = rules_.indexFiles ? IndexTagsOf(tableName) : std::vector<dbase::IndexTag>{};
  // A table written elsewhere without an indexed field is used without index.
  const bool indexable =
      !tags.empty() && std::all_of(tags.begin(), tags.end(), [&](const auto& t) { return table.hasField(t.field); });
  // One missing field is enough to give up all tags: a TA_LIST without KENNUNGO is used plain even
  // though its TID could be indexed.
  if (!indexable) return TTransactionTable(std::move(table));
  return TTransactionTable(dbase::IndexedTable::open(path, tags, access));
}

// ---------------------------------------------------------------- creation

void TTransactionTables::create(const std::string& tableName, std::vector<Field> fields) {
  // An existing file is never overwritten, so calling a Create method again does no harm to the
  // data. The test goes through filePath and thus also finds a name in different case.
  if (dir_.empty() || platform::fileExists(filePath(tableName))) return;
  ui::WaitCursor wait;
  reportingGuard([&] {
    // Tags are known by table name, so a transaction list created under a name other than TA_LIST
    // becomes a plain table even when the rules keep index files.
    const auto tags = rules_.indexFiles ? IndexTagsOf(tableName) : std::vector<dbase::IndexTag>{};
    if (tags.empty())
      Table::create(dir_ + tableName + ".dbf", std::move(fields));
    else
      dbase::IndexedTable::create(dir_ + tableName + ".dbf", std::move(fields), tags);
  });
}

void TTransactionTables::CreateTransactionIDTable() {
  create(cTransactionIDTableName, {Field::integer(fTID), Field::character(fNAME, 75), Field::character(fOWNER, 75)});
}

// The width of 50 for KENNUNG is the limit that requireFits later reads back from the table
// itself, so a table with another width is checked by its own.
void TTransactionTables::CreateTransactionList(const std::string& tableName) {
  create(tableName, {Field::integer(fTID), Field::integer(fKARTIXID), Field::integer(fVGNR),
                     Field::integer(fSCHREIBEND), Field::character(fKENNUNG, 50), Field::character(fCHANGED, 15),
                     Field::character(fKENNUNGO, 50)});
}

void TTransactionTables::CreateKennungList() {
  create(cKennungListName, {Field::integer(fTID), Field::character(fKENNUNG, 50)});
}

// ---------------------------------------------------------------- TA_ID

std::vector<TTransactionMetadata> TTransactionTables::GetTransactions() const {
  return reportingGuard(std::vector<TTransactionMetadata>{}, [&] {
    std::vector<TTransactionMetadata> out;
    auto t = open(cTransactionIDTableName, Access::ReadOnly);
    if (!t) return out;
    // Field presence is tested just under the optional rule. Without it both flags are true and
    // NAME and OWNER are read from each row regardless.
    const bool optional = rules_.transactionNameOptional;
    const bool named = !optional || t->table().hasField(fNAME);
    const bool owned = !optional || t->table().hasField(fOWNER);
    t->table().scan([&](const Row& row) {
      out.push_back({intOf(row, fTID), named ? row.text(fNAME) : std::string("unbekannt"),
                     owned ? row.text(fOWNER) : std::string()});
      return true;
    });
    return out;
  });
}

std::vector<TTransactionEntry> TTransactionTables::GetTransactionNames() const {
  std::vector<TTransactionEntry> out;
  // Transaction 7 named Nord is listed as "7 - Nord". The number travels along separately, so that
  // no caller has to parse it out of the text.
  for (const auto& t : GetTransactions()) out.push_back({std::to_string(t.ID) + " - " + t.Name, t.ID});
  return out;
}

int32_t TTransactionTables::CountTransactions() const {
  return reportingGuard(int32_t{-1}, [&] {
    auto t = open(cTransactionIDTableName, Access::ReadOnly);
    // A missing table gives -1 like a failed read, which keeps it apart from an existing table
    // without rows, which gives 0.
    return t ? static_cast<int32_t>(t->count()) : int32_t{-1};
  });
}

// ---------------------------------------------------------------- TA_LIST, reading

std::optional<TObjectMetadata> TTransactionTables::firstListRow(const char* field,
                                                               const std::string& kennung) const {
  // A missing table, a missing row and a failed read all come back as nullopt. Callers can't tell
  // them apart, and only the last one shows a message.
  return reportingGuard(std::optional<TObjectMetadata>{}, [&]() -> std::optional<TObjectMetadata> {
    auto t = open(cTransActionListName, Access::ReadOnly);
    if (!t) return std::nullopt;
    auto row = t->findFirst({{field, text(kennung)}});
    if (!row) return std::nullopt;
    return metadataOf(*row);
  });
}

bool TTransactionTables::IsKennungInTransactionList(const std::string& kennung) const {
  // A table that can't be read therefore also answers "not in the list".
  return firstListRow(fKENNUNG, kennung).has_value();
}

bool TTransactionTables::IsOriginalKennungInList(const std::string& kennung) const {
  return firstListRow(fKENNUNGO, kennung).has_value();
}

int32_t TTransactionTables::GetObjectStatus(const std::string& kennung) const {
  auto row = firstListRow(fKENNUNG, kennung);
  // -1 lies outside the status constants, so it can't be mistaken for cObjectReadOnly, which is 0.
  return row ? row->Schreibend : -1;
}

int32_t TTransactionTables::GetTIDOfObject(const std::string& kennung) const {
  auto row = firstListRow(fKENNUNG, kennung);
  return row ? row->TID : -1;
}

std::string TTransactionTables::GetChangedOfKennung(const std::string& kennung) const {
  auto row = firstListRow(fKENNUNG, kennung);
  return row ? row->Changed : std::string();
}

std::string TTransactionTables::GetOriginalKennung(const std::string& kennung) const {
  auto row = firstListRow(fKENNUNG, kennung);
  return row ? row->Originalkennung : std::string();
}

void TTransactionTables::ReadObjectMetadata(const std::string& kennung, TObjectMetadata& m) const {
  auto row = firstListRow(fKENNUNG, kennung);
  if (!row) return;
  m = *row;
  // The identifier as the caller passed it replaces the one read from the row.
  m.Kennung = kennung;
}

std::vector<TObjectMetadata> TTransactionTables::GetObjectsByStatus(int32_t status, int32_t tid) const {
  return reportingGuard(std::vector<TObjectMetadata>{}, [&] {
    std::vector<TObjectMetadata> out;
    auto t = open(cTransActionListName, Access::ReadOnly);
    if (!t) return out;
    FieldValues where{{fSCHREIBEND, num(status)}};
    // Zero is still a filter; a negative tid, as in SelectByStatusProc, leaves the condition out
    // and takes rows of any transaction.
    if (tid >= 0) where.emplace_back(fTID, num(tid));
    for (const Row& row : t->findAll(where)) out.push_back(metadataOf(row));
    return out;
  });
}

std::vector<TObjectMetadata> TTransactionTables::GetUpdatedObjects(int32_t tid) const {
  return reportingGuard(std::vector<TObjectMetadata>{}, [&] {
    std::vector<TObjectMetadata> out;
    auto t = open(cTransActionListName, Access::ReadOnly);
    if (!t) return out;
    // Both conditions must hold: status cObjectVelano alone also covers delivered objects that are
    // still unchanged.
    FieldValues where{{fSCHREIBEND, num(cObjectVelano)}, {fCHANGED, text(cActionUpdated)}};
    if (tid >= 0) where.emplace_back(fTID, num(tid));
    for (const Row& row : t->findAll(where)) out.push_back(metadataOf(row));
    return out;
  });
}

int32_t TTransactionTables::CountObjectsByStatus(int32_t status, int32_t tid) const {
  // Failure, missing table and no match all give 0 here, whereas CountTransactions uses -1 for the
  // first two.
  return reportingGuard(int32_t{0}, [&] {
    auto t = open(cTransActionListName, Access::ReadOnly);
    if (!t) return int32_t{0};
    FieldValues where{{fSCHREIBEND, num(status)}};
    if (tid >= 0) where.emplace_back(fTID, num(tid));
    return static_cast<int32_t>(t->count(where));
  });
}

int32_t TTransactionTables::CountUpdatedObjects(int32_t tid) const {
  return reportingGuard(int32_t{0}, [&] {
    auto t = open(cTransActionListName, Access::ReadOnly);
    if (!t) return int32_t{0};
    // These conditions must stay the same as in GetUpdatedObjects, or the count and the list would
    // disagree.
    FieldValues where{{fSCHREIBEND, num(cObjectVelano)}, {fCHANGED, text(cActionUpdated)}};
    if (tid >= 0) where.emplace_back(fTID, num(tid));
    return static_cast<int32_t>(t->count(where));
  });
}

// ---------------------------------------------------------------- TA_LIST, writing

bool TTransactionTables::WriteObjectMetadata(const TObjectMetadata& m) {
  return reportingGuard(false, [&] {
    auto t = open(cTransActionListName, Access::ReadWrite);
    // Writing needs the list to exist: the throw is caught by the surrounding guard, which shows
    // the text and returns false.
    if (!t) throw dbase::Error("Die Transaktionsliste " + filePath(cTransActionListName) + " gibt es nicht.");
    // Checked ahead of both branches, so a refused identifier leaves the table untouched.
    requireFits(t->table(), fKENNUNG, m.Kennung);
    if (rules_.rowsByKennung) {
      // KENNUNGO is left out of the set on purpose of the rule: an update then can't alter it, and
      // a new row gets it empty further down.
      const FieldValues set{{fTID, num(m.TID)},
                            {fKARTIXID, num(m.KartixID)},
                            {fVGNR, num(m.Vorgangsnummer)},
                            {fSCHREIBEND, num(m.Schreibend)},
                            {fCHANGED, text(m.Changed)}};
      // The number of updated rows doubles as the existence test, which saves a separate lookup
      // before the insert.
      if (t->updateWhere({{fKENNUNG, text(m.Kennung)}}, set) > 0) return true;
      FieldValues row = set;
      row.emplace_back(fKENNUNG, text(m.Kennung));
      row.emplace_back(fKENNUNGO, text(""));
      t->insert(row);
      return true;
    }
    // Example: for A1, a row with KENNUNGO A1 and KENNUNG A1 is updated. If that row's KENNUNG has
    // become B2, the test succeeds but the update hits no row, and control falls through to the
    // insert.
    if (t->findFirst({{fKENNUNGO, text(m.Kennung)}})) {
      const size_t updated = t->updateWhere({{fKENNUNG, text(m.Kennung)}},
                                            {{fTID, num(m.TID)},
                                             {fKARTIXID, num(m.KartixID)},
                                             {fVGNR, num(m.Vorgangsnummer)},
                                             {fSCHREIBEND, num(m.Schreibend)},
                                             {fCHANGED, text(m.Changed)},
                                             {fKENNUNGO, text(m.Originalkennung)}});
      if (updated > 0) return true;
      // The back office knows the identifier from a row that now carries
      // another one (its object was switched): the object still needs a row.
    }
    // KENNUNGO receives m.Kennung and not m.Originalkennung. A later write of the same identifier
    // thus passes the KENNUNGO test above and updates this row instead of adding another.
    t->insert({{fTID, num(m.TID)},
               {fKARTIXID, num(m.KartixID)},
               {fVGNR, num(m.Vorgangsnummer)},
               {fSCHREIBEND, num(m.Schreibend)},
               {fKENNUNG, text(m.Kennung)},
               {fCHANGED, text(m.Changed)},
               {fKENNUNGO, text(m.Kennung)}});
    return true;
  });
}

void TTransactionTables::DeleteObjectEntry(const std::string& kennung) {
  reportingGuard([&] {
    // Removes each row with this identifier; without a table or a matching row nothing happens and
    // nothing is reported.
    if (auto t = open(cTransActionListName, Access::ReadWrite)) t->deleteWhere({{fKENNUNG, text(kennung)}});
  });
}

void TTransactionTables::AssignExistingRow(const std::string& kennung, int32_t tid) {
  reportingGuard([&] {
    // KARTIXID, VGNR and KENNUNGO are not in the set and keep their values. An identifier without
    // a row is not added; that is the job of WriteObjectMetadata.
    if (auto t = open(cTransActionListName, Access::ReadWrite))
      t->updateWhere({{fKENNUNG, text(kennung)}},
                     {{fTID, num(tid)}, {fSCHREIBEND, num(cObjectKartix)}, {fCHANGED, text(cActionNew)}});
  });
}

void TTransactionTables::SetObjectState(const std::string& kennung, int32_t status, const std::string& marker) {
  reportingGuard([&] {
    // The two fields are written in one update, so that status and marker change together.
    if (auto t = open(cTransActionListName, Access::ReadWrite))
      t->updateWhere({{fKENNUNG, text(kennung)}}, {{fSCHREIBEND, num(status)}, {fCHANGED, text(marker)}});
  });
}

void TTransactionTables::SetChangedValue(const std::string& kennung, const std::string& marker) {
  reportingGuard([&] {
    if (auto t = open(cTransActionListName, Access::ReadWrite))
      t->updateWhere({{fKENNUNG, text(kennung)}}, {{fCHANGED, text(marker)}});
  });
}

void TTransactionTables::MarkChanged(const std::string& kennung) {
  // One opening of the table for the test and the change: this runs on every
  // edit of an object.
  reportingGuard([&] {
    auto t = open(cTransActionListName, Access::ReadWrite);
    if (!t) return;
    const auto row = t->findFirst({{fKENNUNG, text(kennung)}});
    // After the first edit the marker is UPDATE, so further edits end after the lookup without
    // writing. NEW and DELETE rows are left alone too.
    if (row && row->text(fCHANGED) == cActionIgnored)
      t->updateWhere({{fKENNUNG, text(kennung)}}, {{fCHANGED, text(cActionUpdated)}});
  });
}

bool TTransactionTables::UpdateKennungInTransactionList(const std::string& oldKennung,
                                                        const std::string& newKennung) {
  return reportingGuard(false, [&] {
    auto t = open(cTransActionListName, Access::ReadWrite);
    // Without a list there is nothing to rename, which counts as success; false is kept for a
    // refused identifier or a failed write.
    if (!t) return true;
    requireFits(t->table(), fKENNUNG, newKennung);
    // The rows are collected before the first change, so rewriting KENNUNG, the field searched by,
    // can't disturb the loop.
    for (const Row& row : t->findAll({{fKENNUNG, text(oldKennung)}})) {
      FieldValues set{{fKENNUNG, text(newKennung)}};
      // Decided row by row: a status 1 row marked IGNORED becomes UPDATE, while a status 2 row
      // marked NEW keeps its marker. KENNUNGO is not touched and still holds the earlier value.
      if (intOf(row, fSCHREIBEND) == cObjectVelano) set.emplace_back(fCHANGED, text(cActionUpdated));
      t->update(row.recno(), set);
    }
    return true;
  });
}

// ---------------------------------------------------------------- TA_KL

std::vector<std::string> TTransactionTables::GetKennungenOfTransaction(int32_t tid) const {
  // An empty result can mean no free identifiers, no pool table or a failed read.
  return reportingGuard(std::vector<std::string>{}, [&] {
    std::vector<std::string> out;
    auto t = open(cKennungListName, Access::ReadOnly);
    if (!t) return out;
    for (const Row& row : t->findAll({{fTID, num(tid)}})) out.push_back(row.text(fKENNUNG));
    return out;
  });
}

bool TTransactionTables::KennungListIsEmpty() const {
  // Returns true after a failure and for a missing table as well, so false means that a row was
  // really counted.
  return reportingGuard(true, [&] {
    auto t = open(cKennungListName, Access::ReadOnly);
    return !t || t->count() == 0;
  });
}

void TTransactionTables::SetFreeKennung(int32_t tid, const std::string& kennung) {
  // Covers the -1 that stands for "no transaction"; such an identifier is not put into the pool.
  if (tid <= 0) return;
  reportingGuard([&] {
    // Without a pool (a project whose identifiers are composed) there is nothing to give back to.
    auto t = open(cKennungListName, Access::ReadWrite);
    if (!t) return;
    requireFits(t->table(), fKENNUNG, kennung);
    // The search ignores the transaction: an identifier already free under transaction 3 is not
    // added for transaction 5. Without the rule the pool may hold duplicates.
    if (rules_.uniqueFreeKennungen && t->findFirst({{fKENNUNG, text(kennung)}})) return;
    t->insert({{fTID, num(tid)}, {fKENNUNG, text(kennung)}});
  });
}

void TTransactionTables::DeleteFreeKennung(const std::string& kennung) {
  reportingGuard([&] {
    // Matches by identifier alone, so duplicates and entries of other transactions go as well.
    if (auto t = open(cKennungListName, Access::ReadWrite)) t->deleteWhere({{fKENNUNG, text(kennung)}});
  });
}

}  // namespace kx::editledger
