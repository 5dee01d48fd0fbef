#pragma once
// Random access to the bytes of a table or memo file: a real file (kept open
// by descriptor, positioned reads and writes) or bytes in memory (read-only;
// tests and fuzzing).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kx::dbase {

class ByteFile {
 public:
  virtual ~ByteFile() = default;
  // Reads up to n bytes at offset; returns how many were read (short at the end).
  virtual size_t readAt(uint64_t offset, void* buf, size_t n) const = 0;
  // Writes all n bytes at offset or throws.
  virtual void writeAt(uint64_t offset, const void* buf, size_t n) = 0;
  virtual uint64_t size() const = 0;
  virtual bool writable() const = 0;
  const std::string& name() const { return name_; }

 protected:
  std::string name_;
};

enum class FileMode { ReadOnly, ReadWrite, CreateNew, CreateOrReplace };

std::unique_ptr<ByteFile> openFile(const std::string& path, FileMode mode);
std::unique_ptr<ByteFile> memoryFile(std::string bytes, std::string name);

// Reads exactly n bytes at offset or throws "zu kurz" with the file's name.
void readExact(const ByteFile& f, uint64_t offset, void* buf, size_t n);

}  // namespace kx::dbase
