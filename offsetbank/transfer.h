#pragma once
// Carrying records between partial and whole areas: the records to copy are
// read as a tree of keys first (so that nothing is deleted before every list
// was read), then copied with their children under the current record of
// the active object, and duplicates merged.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "offsetbank/tables.h"

namespace kx::offsetbank {

// A source record with its children, per child table in the table's order.
struct SourceRecord {
  int32_t pkey = 0;
  std::vector<std::vector<SourceRecord>> children;
};

// The records of the table's source table (TF2GF) below the parent key, with
// their children, in the host's order. Throws TransferError when a key list
// cannot be read.
std::vector<SourceRecord> readSourceRecords(const std::string& table, int32_t parentKey);

class Transfer {
 public:
  // partialArea: the object named when a value cannot be written (0: the
  // object of the source record).
  explicit Transfer(int32_t partialArea = 0) : partialArea_(partialArea) {}

  // CopyTableRecords: copies the records and, after each, its children. The
  // host links each copy to the current record of its parent table.
  void copyRecords(const std::string& table, const std::vector<SourceRecord>& records);
  // Copies one record into a record appended to the table; its new key.
  int32_t copyRecord(const std::string& sourceTable, const TableDef& table, int32_t sourceKey);
  // RemoveDuplicates: records below the parent key with the same duplicate
  // key are merged into the first (their children move to it; a record is
  // deleted only when all its children moved), then the same for the
  // children of each record that stays.
  void removeDuplicates(const std::string& table, int32_t parentKey);

  // Shows one message naming every decimal that was not written, if any.
  void reportRejectedValues() const;

 private:
  struct Rejected {
    std::string table, field, kennung, value;
  };
  // Writes the value unless it is empty; a decimal that is no number is
  // not written but noted.
  void writeValue(int32_t key, const std::string& table, const std::string& field, FieldType type,
                  const std::string& value, int32_t sourceObject);
  void setAdditionalFields(const std::string& table, int32_t key, int32_t sourceObject);
  const std::string& kennungOf(int32_t object);
  // What the copies of one source object get besides their fields, read
  // once per object and run.
  struct ObjectFields {
    std::string kennung;   // KENNUNG of LINFOS
    std::string area;      // FLAECHE of LINFOS, comma to point
    std::string official;  // first OffFlaech of LINFOS2, comma to point
  };
  const ObjectFields& objectFields(int32_t object);

  int32_t partialArea_;
  std::vector<Rejected> rejected_;
  std::map<int32_t, std::string> kennungen_;
  std::map<int32_t, ObjectFields> objectFields_;
};

}  // namespace kx::offsetbank
