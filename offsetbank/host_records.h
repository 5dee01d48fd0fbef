#pragma once
// OffsetBank's access to the host's records: by primary key, by object
// (KARTIXID), key lists by query, records appended and written for an
// object. Texts are UTF-8; values are read whole (a value that fills the
// buffer is read again larger, never passed on cut).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::offsetbank {

// A failure that stops a transfer: its text is shown to the user.
class TransferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One field of the record with that primary key; empty when the host fails.
std::string MyGetValueByPKEY(int32_t pkey, const std::string& table, const std::string& field);
// kxSetValueByPKEY; false when the host refuses.
bool MySetValueByPKEY(int32_t pkey, const std::string& table, const std::string& field, const std::string& value);
// One field of the object's record in the table; nullopt when the host fails.
std::optional<std::string> MyGetValueByKARTIXID(int32_t id, const std::string& table, const std::string& field);

// PKEY of the object's record in the table; nullopt when it has none.
std::optional<int32_t> keyOfObject(int32_t id, const std::string& table);

// PKEY of the records of the table whose FKEY is the parent key, in the
// order the host returns them (rows that are no integer are skipped). Throws
// TransferError when the list cannot be read whole.
std::vector<int32_t> keysByParent(const std::string& table, int32_t parentKey);

// The first value of the field among the object's records in the table
// (distinct values, the first row); empty when none.
std::string firstValueOfObject(const std::string& table, const std::string& field, int32_t id);

// PKEY of the records of the active object in the table, walked with the
// table's cursor from first to last.
std::vector<int32_t> keysOfActiveObject(const std::string& table);

// Writes the value into the object's record in the table. An object without
// such a record gets one appended when it is the active object; any other
// is not written. An empty value is not written. True when written.
bool writeForObject(int32_t id, const std::string& table, const std::string& field, const std::string& value);

}  // namespace kx::offsetbank
