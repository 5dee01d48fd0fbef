/*
 * Finds the running program's directory from its module path, or "." when Windows gives none.
 */
#include <windows.h>

#include <filesystem>

#include "foundation/platform/wide_text_win32.h"
#include "host/events/plugins.h"

namespace kx::host {

std::string programDir() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    // A truncated path fills the buffer, so only a smaller length proves it whole.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return platform::narrow(std::filesystem::path(path).parent_path().wstring());
}

}  // namespace kx::host
