#pragma once
// Dynamic libraries: load by path, find an export by name, unload.
#include <memory>
#include <string>
#include <string_view>

namespace kx::platform {

// The file suffix of this platform's libraries.
#if defined(_WIN32)
inline constexpr std::string_view kLibrarySuffix = ".dll";
#else
inline constexpr std::string_view kLibrarySuffix = ".so";
#endif

// The platform's file for a library name: a name ending in ".dll" that does
// not exist as such resolves by its stem to the platform's library file
// (EditLedger.dll -> EditLedger.so here). Other names are returned unchanged.
std::string resolveLibraryFile(const std::string& path);

class Library {
 public:
  // Loads the library at path (after resolveLibraryFile). Returns null and
  // sets error when it cannot be loaded.
  static std::unique_ptr<Library> load(const std::string& path, std::string* error = nullptr);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The address of an export, or null.
  void* symbol(const std::string& name) const;
  const std::string& path() const { return path_; }

 private:
  Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

// An export of any library already loaded into the process, or null.
void* processSymbol(const char* name);

}  // namespace kx::platform
