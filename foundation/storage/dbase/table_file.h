#pragma once
// The open file of a table with its memo file: the reads and writes that
// every table operation is made of, in the order that keeps a crash harmless
// (see table.h). The header's layout is read once; its record count, date and
// the file size are re-read by refresh(), which every operation calls first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/storage/dbase/byte_file.h"
#include "foundation/storage/dbase/header.h"
#include "foundation/storage/dbase/memo.h"

namespace kx::dbase {

class TableFile {
 public:
  // Reads the header of file.
  TableFile(std::unique_ptr<ByteFile> file, std::string path);
  // For a table with memo fields: opens its memo file. A failure there leaves
  // the memo texts unreadable, not the table.
  void attachMemo(std::string memoPath, const std::function<std::unique_ptr<ByteFile>()>& open);

  const Header& header() const { return header_; }
  // Reads texts in this code page rather than the one of the language byte
  // (a .cpg beside the table names it); warning says when it is a guess.
  void useCodePage(cp::CodePage codePage, std::string warning);
  const std::string& codePageWarning() const { return codePageWarning_; }
  const std::string& path() const { return path_; }
  const std::string& memoPath() const { return memoPath_; }
  void requireWritable() const;

  // Re-reads count and date from the header; throws when the file was
  // replaced by one of another layout.
  void refresh();
  // Whole records as of the last refresh, deleted ones included.
  uint32_t count() const { return count_; }
  Date lastUpdate() const;
  // The disagreement of header and file size found by the last refresh.
  const std::string& damage() const { return damage_; }

  // Throws Error unless recno names a record (as of the last refresh).
  void requireRecord(uint32_t recno) const;
  std::string record(uint32_t recno) const;
  // Calls fn with each record in file order, read in large chunks; fn
  // returns false to stop.
  void scan(const std::function<bool(const char*, uint32_t)>& fn) const;

  // Writes bytes at an offset inside a record.
  void writeInRecord(uint32_t recno, int offset, std::string_view bytes);
  // Writes whole records behind the last one with the end-of-file marker in
  // one write, then the header's count.
  void appendRecords(std::string records);
  // Puts today's date and the count into the header after a write.
  void finishWrite();

  // The bytes of a value for a field; a memo text goes into the memo file
  // first and the bytes are its pointer.
  std::string encode(const Field& field, const Value& value);
  // The memo a pointer names, in the table's code page; "" for a blank
  // pointer. Throws Error when the memo file is missing or the pointer leads
  // nowhere.
  std::string memoBytes(std::string_view pointer) const;

 private:
  void writeHeaderCount(uint32_t newCount);

  std::unique_ptr<ByteFile> file_;
  std::string path_;
  Header header_;
  std::string memoPath_;
  std::unique_ptr<MemoFile> memo_;
  std::string memoProblem_;  // why memo texts cannot be read, when memo_ is missing
  std::string codePageWarning_;

  // The file size is asked again whenever the header differs from the one
  // seen last (another writer appended or updated); while it is byte for byte
  // the same, the size seen with it still holds.
  unsigned char lastHead_[12] = {};
  uint64_t lastSize_ = 0;
  bool haveLast_ = false;
  uint32_t headerCount_ = 0;
  uint32_t count_ = 0;
  unsigned char date_[3] = {};
  std::string damage_;
};

// A file beside a table: same stem, the given extension (".dbt", ".mdx") in
// the case of the table's extension; with mustExist, one in any case found in
// the directory.
std::string companionPathOf(const std::string& tablePath, std::string_view extension, bool mustExist);
// The memo file beside a table (.dbt).
inline std::string memoPathOf(const std::string& tablePath, bool mustExist) {
  return companionPathOf(tablePath, ".dbt", mustExist);
}
// The table's file name without its extension, as memo and index headers name it.
std::string tableStemOf(const std::string& tablePath);

}  // namespace kx::dbase
