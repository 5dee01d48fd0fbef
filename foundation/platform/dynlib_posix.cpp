#include <dlfcn.h>

#include "foundation/platform/dynlib.h"

namespace kx::platform {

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
