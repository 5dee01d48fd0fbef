#pragma once
// A file opened for positioned reads and writes (table and memo files):
// reads and writes at an offset without a shared file position.
#include <cstdint>
#include <memory>
#include <string>

namespace kx::platform {

class RandomFile {
 public:
  enum class Mode { ReadOnly, ReadWrite, CreateNew, CreateOrReplace };
  enum class Failure { None, NotFound, Exists, IsDirectory, Other };

  // Opens the file; null on failure, with its kind and the system's text.
  static std::unique_ptr<RandomFile> open(const std::string& path, Mode mode, Failure* failure,
                                          std::string* error);
  ~RandomFile();
  RandomFile(const RandomFile&) = delete;
  RandomFile& operator=(const RandomFile&) = delete;

  // Reads up to n bytes at offset: how many were read (short at the end), or
  // -1 with error set.
  int64_t readAt(uint64_t offset, void* buf, size_t n, std::string* error) const;
  // Writes all n bytes at offset; false with error set.
  bool writeAt(uint64_t offset, const void* buf, size_t n, std::string* error);
  // The file's size, or -1.
  int64_t size() const;

 private:
  explicit RandomFile(intptr_t handle) : handle_(handle) {}
  intptr_t handle_;  // a descriptor, or a HANDLE on Windows
};

}  // namespace kx::platform
