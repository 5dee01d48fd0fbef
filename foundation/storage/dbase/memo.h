#pragma once
// Memo files (.dbt) of dBase III and dBase IV tables.
//
// dBase III: 512-byte blocks; the header holds the next free block; a memo is
// its text followed by two 0x1A bytes. dBase IV: the block size is in the
// header (bytes 20-21); a memo starts with FF FF 08 00 and its length
// including those 8 bytes. New memos are always written at the end of the file
// (as dBase III does), then the header's next free block: a crash leaves at
// worst unused blocks, never a memo that points into half-written text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/storage/dbase/byte_file.h"

namespace kx::dbase {

enum class MemoFormat { DBase3, DBase4 };

class MemoFile {
 public:
  MemoFile(std::unique_ptr<ByteFile> file, MemoFormat format);

  // Writes the header of an empty memo file (dBase IV: with the table's name
  // in upper case).
  static void initialise(ByteFile& file, MemoFormat format, std::string_view tableName);

  // The bytes of the memo starting at block (code page of the table); "" for block 0.
  // Throws Error for a block past the end of the file or a length that runs past it.
  std::string read(uint32_t block) const;
  // Writes a memo at the end of the file; returns its first block.
  uint32_t append(std::string_view bytes);

  MemoFormat format() const { return format_; }
  uint32_t blockSize() const { return blockSize_; }
  const std::string& name() const { return file_->name(); }

 private:
  std::unique_ptr<ByteFile> file_;
  MemoFormat format_;
  uint32_t blockSize_ = 512;
};

}  // namespace kx::dbase
