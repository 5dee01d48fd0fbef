/*
 * Copies records in two phases and then merges duplicates. readSourceRecords collects a tree of
 * source keys; copyRecords walks it depth first, and copyRecord appends one row per key and fills
 * it. A Transfer object gathers rejected decimals and caches object texts across calls, so one
 * instance has to serve the whole run, with reportRejectedValues called at the end.
 * removeDuplicates works on the destination tables themselves, not on the tree.
 */
#include "offsetbank/transfer.h"

#include <strings.h>

#include <unordered_map>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"
#include "foundation/ui/backend.h"
#include "offsetbank/host_records.h"
#include "offsetbank/values.h"

namespace kx::offsetbank {
namespace {

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Tables whose copies name the partial area they came from.
bool namesPartialArea(const std::string& table) {
  for (const char* t : {"OEKSchutz", "OEKMassn", "OEKZielBTyp", "TFAbnahme", "OEKEntwicklungsziele"})
    if (sameName(table, t)) return true;
  return false;
}

void refresh(const std::string& table) { kxTableRefresh(cp::ansi(table).c_str()); }

}  // namespace

std::vector<SourceRecord> readSourceRecords(const std::string& table, int32_t parentKey) {
  const TableDef& def = tableDef(table);
  std::vector<SourceRecord> records;
  if (def.name.empty()) return records;  // a table outside the list: nothing is copied
  for (int32_t key : keysByParent(TF2GF(def.name), parentKey)) {
    SourceRecord record{key, {}};
    // Adds a list for each child table even when it has no records, so that index i in
    // record.children and in def.children mean the same table; copyRecords relies on this. The
    // recursion ends because no table in the catalogue is its own descendant.
    for (const auto& child : def.children) record.children.push_back(readSourceRecords(child, key));
    records.push_back(std::move(record));
  }
  return records;
}

void Transfer::copyRecords(const std::string& table, const std::vector<SourceRecord>& records) {
  const TableDef& def = tableDef(table);
  if (def.name.empty()) return;
  const std::string source = TF2GF(def.name);
  for (const auto& record : records) {
    // Each record is followed at once by its children, since the host links them to the parent
    // table's current record. If two Kreise records were copied first, the Gemeinde records of
    // both would end up under the second.
    copyRecord(source, def, record.pkey);
    for (size_t i = 0; i < def.children.size() && i < record.children.size(); ++i)
      copyRecords(def.children[i], record.children[i]);
  }
}

int32_t Transfer::copyRecord(const std::string& sourceTable, const TableDef& table, int32_t sourceKey) {
  // A KARTIXID that is no number becomes 0, for which setAdditionalFields writes nothing.
  const auto sourceObject = platform::parseInt32(MyGetValueByPKEY(sourceKey, sourceTable, "KARTIXID")).value_or(0);
  std::vector<std::string> values;
  values.reserve(table.fields.size());
  for (const auto& field : table.fields)
    values.push_back(convertValue(field.type, MyGetValueByPKEY(sourceKey, sourceTable, field.name)));

  const std::string t = cp::ansi(table.name);
  const int32_t appended = kxAppendRecord(t.c_str());
  kxTableRefresh(t.c_str());
  kxTableLast(t.c_str());
  // After the refresh and the jump to the last record, the table's current PKEY is taken as the
  // new key. The result of kxAppendRecord serves only when that gives no positive number.
  int32_t key = platform::parseInt32(MyGetValueByName(table.name, "PKEY")).value_or(0);
  if (key <= 0) key = appended;
  if (key <= 0) throw TransferError("Der Tabelle " + table.name + " konnte kein Datensatz angefügt werden.");

  for (size_t i = 0; i < table.fields.size(); ++i)
    writeValue(key, table.name, table.fields[i].name, table.fields[i].type, values[i], sourceObject);
  setAdditionalFields(table.name, key, sourceObject);
  return key;
}

void Transfer::writeValue(int32_t key, const std::string& table, const std::string& field, FieldType type,
                          const std::string& value, int32_t sourceObject) {
  if (value.empty()) return;
  // Only decimals are checked. "1,5" arrives here as "1.5" and is written; "1.234,5" arrives as
  // "1.234.5", fails because of its second point and is noted for the final message.
  if (type == FieldType::Decimal && !isDecimalNumber(value)) {
    rejected_.push_back({table, field, kennungOf(partialArea_ > 0 ? partialArea_ : sourceObject), value});
    return;
  }
  MySetValueByPKEY(key, table, field, value);
}

void Transfer::setAdditionalFields(const std::string& table, int32_t key, int32_t sourceObject) {
  if (sourceObject <= 0) return;
  if (sameName(table, "OEK_TF")) {
    const ObjectFields& fields = objectFields(sourceObject);
    writeValue(key, table, "GesFlBer", FieldType::Decimal, fields.area, sourceObject);
    writeValue(key, table, "GesFlOff", FieldType::Decimal, fields.official, sourceObject);
    // TFKartixID is also the duplicate key of OEK_TF, so copies made from the same object are
    // later merged into one.
    MySetValueByPKEY(key, table, "TFKartixID", std::to_string(sourceObject));
  } else if (namesPartialArea(table)) {
    const std::string& kennung = objectFields(sourceObject).kennung;
    if (!kennung.empty()) MySetValueByPKEY(key, table, "TFKen", kennung);
  }
}

const Transfer::ObjectFields& Transfer::objectFields(int32_t object) {
  auto it = objectFields_.find(object);
  if (it != objectFields_.end()) return it->second;
  ObjectFields fields;
  fields.kennung = MyGetValueByKARTIXID(object, "LINFOS", "KENNUNG").value_or("");
  fields.area = commaToPoint(MyGetValueByKARTIXID(object, "LINFOS", "FLAECHE").value_or(""));
  fields.official = commaToPoint(firstValueOfObject("LINFOS2", "OffFlaech", object));
  // Missing values are cached as empty texts too. The returned reference survives later
  // insertions, because std::map does not move its elements.
  return objectFields_.emplace(object, std::move(fields)).first->second;
}

const std::string& Transfer::kennungOf(int32_t object) {
  auto it = kennungen_.find(object);
  if (it == kennungen_.end()) it = kennungen_.emplace(object, MyGetKennungOfID(object)).first;
  return it->second;
}

void Transfer::removeDuplicates(const std::string& table, int32_t parentKey) {
  const TableDef& def = tableDef(table);
  if (def.duplicateKey.empty()) return;
  // Records are grouped by their key text: the first of each group stays.
  std::unordered_map<std::string, int32_t> firstOfKey;
  std::vector<int32_t> kept;
  std::vector<int32_t> merged;
  for (int32_t key : keysByParent(def.name, parentKey)) {
    // emplace leaves an existing entry alone, so first->second is the earliest key with this text.
    // With keys 5, 8, 9 and texts A, B, A, records 5 and 8 are kept and the children of 9 move to
    // 5.
    auto [first, isNew] = firstOfKey.emplace(MyGetValueByPKEY(key, def.name, def.duplicateKey), key);
    if (isNew) {
      kept.push_back(key);
      continue;
    }
    bool allMoved = true;
    const std::string target = std::to_string(first->second);
    for (const auto& child : def.children) {
      // &= does not short-circuit, so the remaining children are still moved after one has failed.
      // The record then stays, but in neither list, and its remaining children are not merged
      // among themselves.
      for (int32_t childKey : keysByParent(child, key)) allMoved &= MySetValueByPKEY(childKey, child, "FKEY", target);
      refresh(child);
    }
    // Deleting a record deletes its children: only one left empty goes.
    if (allMoved) merged.push_back(key);
  }
  // Has to follow the moves above: only now do equal children of former duplicates share a parent
  // and can be merged with each other.
  for (int32_t key : kept)
    for (const auto& child : def.children) removeDuplicates(child, key);
  refresh(def.name);
  const std::string t = cp::ansi(def.name);
  for (int32_t key : merged) kxDeleteRecord(t.c_str(), key);
}

void Transfer::reportRejectedValues() const {
  if (rejected_.empty()) return;
  std::string text = "Folgende Werte sind keine Zahl und wurden nicht übernommen:";
  for (const auto& r : rejected_)
    text += "\nTabelle " + r.table + ", Feld " + r.field + ", Teilfläche " + r.kennung + ": \"" + r.value + "\"";
  ui::showWarning(text);
}

}  // namespace kx::offsetbank
