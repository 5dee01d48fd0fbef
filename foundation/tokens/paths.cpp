#include "foundation/tokens/paths.h"

#include "foundation/platform/fs.h"

namespace kx {

std::string WithSlash(std::string_view path) {
  std::string out(path);
  if (out.empty() || !platform::isPathSeparator(out.back())) out += platform::kPathSeparator;
  return out;
}

std::string WithOutSlash(std::string_view path) {
  if (!path.empty() && platform::isPathSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

bool DirExists(const std::string& path) { return platform::dirExists(path); }

bool FileExistsEx(const std::string& pattern) {
  // There are no system error dialogs to suppress here; a search that cannot
  // be made simply finds nothing.
  const std::string name = platform::fileName(pattern);
  if (name.find_first_of("*?") == std::string::npos) return platform::entryExists(pattern);
  return !platform::listDirectory(platform::directoryPart(pattern), name).empty();
}

}  // namespace kx
