#include "foundation/platform/dynlib.h"

#include <dlfcn.h>
#include <cctype>
#include <sys/stat.h>

namespace kx::platform {
namespace {

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWithDll(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dll";
}

}  // namespace

std::string resolveLibraryFile(const std::string& path) {
  if (!endsWithDll(path) || fileExists(path)) return path;
  return path.substr(0, path.size() - 4) + ".so";
}

std::unique_ptr<Library> Library::load(const std::string& path, std::string* error) {
  const std::string file = resolveLibraryFile(path);
  // A bare name would make the loader search the system paths; the library
  // is always taken from the path it was named by.
  const std::string target = file.find('/') == std::string::npos ? "./" + file : file;
  void* handle = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      const char* e = ::dlerror();
      *error = e ? e : "unknown error";
    }
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(handle, file));
}

Library::~Library() {
  if (handle_) ::dlclose(handle_);
}

void* Library::symbol(const std::string& name) const {
  return ::dlsym(handle_, name.c_str());
}

void* processSymbol(const char* name) {
  return ::dlsym(RTLD_DEFAULT, name);
}

}  // namespace kx::platform
