#pragma once
// A fresh directory below the system's temporary directory for one test,
// removed with everything in it when the object goes; and whole-file reads
// and writes for the fixtures tests put into it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "foundation/platform/fs.h"

namespace kx::test {

// A fresh directory whose name starts with prefix (the rest is unique); the
// caller removes it. Prefer TempDir, which removes its own.
inline std::string makeTempDir(const std::string& prefix) { return platform::createTempDirectory(prefix); }

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kxtest_") : path_(makeTempDir(prefix)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of a name inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kx::test
