/*
 * Finds the running program's directory through the /proc/self/exe link, or "." when that fails.
 */
#include <filesystem>

#include "host/events/plugins.h"

namespace kx::host {

std::string programDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace kx::host
