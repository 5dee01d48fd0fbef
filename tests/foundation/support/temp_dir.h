#pragma once
// A fresh directory below the system's temporary directory, removed with
// everything in it when the object goes; and small file helpers for fixtures.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kx::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kxtest_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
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

// Points the per-user settings store at a temporary directory for the
// lifetime of the object, so that no test touches a real home directory.
class ScopedSettingsRoot {
 public:
  ScopedSettingsRoot() {
    const char* old = std::getenv("KX_SETTINGS_ROOT");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("KX_SETTINGS_ROOT", dir_.file("settings").c_str(), 1);
  }
  ~ScopedSettingsRoot() {
    if (hadOld_)
      ::setenv("KX_SETTINGS_ROOT", old_.c_str(), 1);
    else
      ::unsetenv("KX_SETTINGS_ROOT");
  }
  ScopedSettingsRoot(const ScopedSettingsRoot&) = delete;
  ScopedSettingsRoot& operator=(const ScopedSettingsRoot&) = delete;
  std::string root() const { return dir_.file("settings"); }

 private:
  TempDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

}  // namespace kx::test
