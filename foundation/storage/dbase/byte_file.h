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

// Little-endian numbers inside headers and binary memo pointers.
inline uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void putLe16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace kx::dbase
