/*
 * Maps a library name ending in ".dll", in upper or lower case, to the platform's own suffix,
 * unless a file of that exact name exists.
 */
#include "foundation/platform/dynlib.h"

#include <cctype>

#include "foundation/platform/fs.h"

namespace kx::platform {
namespace {

bool endsWithDll(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // tolower is undefined for negative values, hence the unsigned cast.
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dll";
}

}  // namespace

std::string resolveLibraryFile(const std::string& path) {
  if (!endsWithDll(path) || fileExists(path) || kLibrarySuffix == std::string_view(".dll")) return path;
  return path.substr(0, path.size() - 4) + std::string(kLibrarySuffix);
}

}  // namespace kx::platform
