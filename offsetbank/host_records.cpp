/*
 * Reads and writes host records by primary key, by object or by query, converting between UTF-8
 * and the host's ANSI on the way. Values arrive as text, so keys are parsed, and texts that are no
 * integer are dropped. Single-value calls turn failures into empty results, while keysByParent
 * throws, because a transfer based on an incomplete list would lose records.
 */
#include "offsetbank/host_records.h"

#include "foundation/helpers/host_buffer.h"
#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"

namespace kx::offsetbank {
namespace {

// Rows of a query result, split at CR LF.
std::vector<std::string> rowsOf(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  // The <= keeps the empty row after a final CR LF: "7\r\n9\r\n" has 6 characters, start reaches
  // 6, and the rows are "7", "9" and "". keysByParent drops the last one as no integer.
  while (start <= text.size()) {
    const size_t end = text.find("\r\n", start);
    rows.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return rows;
}

}  // namespace

std::string MyGetValueByPKEY(int32_t pkey, const std::string& table, const std::string& field) {
  return silentGuard(std::string(), [&] {
    const std::string t = cp::ansi(table);
    const std::string f = cp::ansi(field);
    // The lambda can be called more than once with a larger buffer, so the converted names are
    // kept outside it.
    auto bytes = readGrowing(kxTextCapacity, [&](HostBuffer& buffer) {
      return kxGetValueByPKEY(pkey, t.c_str(), f.c_str(), buffer.data(), buffer.capacity()) != 0;
    });
    return bytes ? cp::fromAnsi(*bytes) : std::string();
  });
}

bool MySetValueByPKEY(int32_t pkey, const std::string& table, const std::string& field, const std::string& value) {
  return silentGuard(false, [&] {
    return kxSetValueByPKEY(pkey, cp::ansi(table).c_str(), cp::ansi(field).c_str(), cp::ansi(value).c_str()) != 0;
  });
}

std::optional<std::string> MyGetValueByKARTIXID(int32_t id, const std::string& table, const std::string& field) {
  return silentGuard(std::optional<std::string>(), [&]() -> std::optional<std::string> {
    const std::string t = cp::ansi(table);
    const std::string f = cp::ansi(field);
    auto bytes = readGrowing(kxTextCapacity, [&](HostBuffer& buffer) {
      return kxGetValueByKARTIXID(id, t.c_str(), f.c_str(), buffer.data(), buffer.capacity()) != 0;
    });
    // Unlike MyGetValueByPKEY, a failed read stays distinguishable from an empty field.
    if (!bytes) return std::nullopt;
    return cp::fromAnsi(*bytes);
  });
}

std::optional<int32_t> keyOfObject(int32_t id, const std::string& table) {
  auto text = MyGetValueByKARTIXID(id, table, "PKEY");
  if (!text) return std::nullopt;
  auto key = platform::parseInt32(*text);
  // Only positive keys count as a record; a text such as "0" is treated like a missing one.
  if (!key || *key <= 0) return std::nullopt;
  return key;
}

std::vector<int32_t> keysByParent(const std::string& table, int32_t parentKey) {
  // Only the integer enters the statement; the table name is one of ours.
  auto text = MyReadSimpleQueryResult("SELECT PKEY FROM " + table + " WHERE FKEY = " + std::to_string(parentKey));
  // No result means a failed read and stops the transfer; an empty text means that the parent has
  // no records.
  if (!text)
    throw TransferError("Die Datensätze der Tabelle " + table +
                        " konnten nicht vollständig gelesen werden. Die Übertragung wurde abgebrochen.");
  std::vector<int32_t> keys;
  if (text->empty()) return keys;
  for (const auto& row : rowsOf(*text))
    if (auto key = platform::parseInt32(row)) keys.push_back(*key);
  return keys;
}

std::string firstValueOfObject(const std::string& table, const std::string& field, int32_t id) {
  const std::string text =
      MyGetSimpleQueryResult("SELECT DISTINCT " + field + " FROM " + table + " WHERE KARTIXID = " + std::to_string(id));
  // With a single row find gives npos, and substr then returns the whole text.
  return text.substr(0, text.find("\r\n"));
}

std::vector<int32_t> keysOfActiveObject(const std::string& table) {
  std::vector<int32_t> keys;
  const std::string t = cp::ansi(table);
  // Moves the host's own cursor and leaves it at the end; a caller's position in this table is
  // lost.
  kxTableFirst(t.c_str());
  while (!kxTableEOF(t.c_str())) {
    if (auto key = platform::parseInt32(MyGetValueByName(table, "PKEY"))) keys.push_back(*key);
    kxTableNext(t.c_str());
  }
  return keys;
}

bool writeForObject(int32_t id, const std::string& table, const std::string& field, const std::string& value) {
  // As a consequence, this function cannot clear a field.
  if (value.empty()) return false;
  auto key = keyOfObject(id, table);
  if (!key) {
    // kxAppendRecord takes only a table and no object id, so for an object that is not active the
    // new record could not be directed to it.
    if (id <= 0 || id != kxGetActiveGeoObject()) return false;
    const int32_t appended = kxAppendRecord(cp::ansi(table).c_str());
    if (appended <= 0) return false;
    key = appended;
  }
  return MySetValueByPKEY(*key, table, field, value);
}

}  // namespace kx::offsetbank
