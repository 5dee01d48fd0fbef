#include <windows.h>

#include "foundation/platform/dynlib.h"
#include "foundation/platform/wide_text_win32.h"

namespace kx::platform {
namespace {

bool hasDirectory(const std::string& path) {
  return path.find_first_of("/\\") != std::string::npos || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::unique_ptr<Library> Library::load(const std::string& path, std::string* error) {
  const std::string file = resolveLibraryFile(path);
  // A bare name would make the loader search the system paths; the library
  // is always taken from the path it was named by. Its own dependencies are
  // searched beside it first.
  const std::string target = hasDirectory(file) ? file : ".\\" + file;
  std::wstring wpath = wide(target);
  for (auto& c : wpath)
    if (c == L'/') c = L'\\';
  DWORD flags = LOAD_WITH_ALTERED_SEARCH_PATH;
  HMODULE handle = ::LoadLibraryExW(wpath.c_str(), nullptr, flags);
  if (!handle) {
    if (error) *error = systemErrorText(::GetLastError());
    return nullptr;
  }
  return std::unique_ptr<Library>(new Library(reinterpret_cast<void*>(handle), file));
}

Library::~Library() {
  if (handle_) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Library::symbol(const std::string& name) const {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name.c_str()));
}

// Windows has no process-wide symbol table: an extension entry is searched
// in the host library and in the program.
void* processSymbol(const char* name) {
  for (HMODULE module : {::GetModuleHandleW(L"kxAPI32.dll"), ::GetModuleHandleW(nullptr)}) {
    if (!module) continue;
    if (auto* address = ::GetProcAddress(module, name)) return reinterpret_cast<void*>(address);
  }
  return nullptr;
}

}  // namespace kx::platform
