#pragma once
// The header of a table file: 32 fixed bytes (version, date of the last
// write, record count, header and record length, language driver), one
// 32-byte descriptor per field and the terminator 0x0D. Reading one, with the
// checks a damaged or foreign file needs, and building the bytes of a new
// empty table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/storage/dbase/byte_file.h"
#include "foundation/storage/dbase/table.h"

namespace kx::dbase {

// The fixed part: bytes 0 to 31.
constexpr size_t kHeaderSize = 32;
// Written after the last record.
constexpr char kEndOfFile = 0x1A;

struct Header {
  uint8_t version = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  uint8_t languageDriver = 0;
  cp::CodePage codePage = cp::CodePage::Windows1252;
  std::vector<Field> fields;

  // Position of a field by name, case-insensitive; -1 when absent.
  int fieldIndex(std::string_view name) const;
  // The same, throwing Error naming the table at path when absent.
  int requireField(std::string_view name, const std::string& path) const;
  bool hasMemoFields() const;
  // The dialect of the memo file: DBase4 for version 0x8B.
  Version dialect() const;

  std::unordered_map<std::string, int> byName;  // upper-case name -> first position
};

// Reads and checks the header of a table file; throws Error naming path.
Header readHeader(const ByteFile& file, const std::string& path);

// Checks a field list for a new table and completes it (names in upper case,
// the fixed widths of D, L and M, offsets); returns the bytes of the empty
// table: header, terminator and end-of-file marker.
std::string newTableBytes(std::vector<Field>& fields, const CreateOptions& options);

// Today's date as bytes 1 to 3 of the header store it: years since 1900, month, day.
void stampToday(unsigned char out[3]);

}  // namespace kx::dbase
