/*
 * Turns a library name into a file, the file into a loaded library and that into an export's
 * address: exportOf calls load, and load calls locate. A name that leads nowhere comes back from
 * locate as an empty string, which load turns into an exception with a German message.
 */
#include "host/events/plugins.h"

#include <filesystem>
#include <stdexcept>

#include "foundation/platform/fs_path.h"
#include "host/model/project.h"

namespace kx::host {
namespace fs = std::filesystem;

std::string Plugins::stem(const std::string& library) {
  std::string name = library;
  auto slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  // Only the last extension goes: "Edit.v2.dll" gives "Edit.v2".
  auto dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  return name;
}

std::string Plugins::locate(const std::string& name) const {
  std::error_code ec;
  auto candidate = [&](const std::string& path) -> std::string {
    const std::string file = platform::resolveLibraryFile(path);
    return fs::is_regular_file(platform::fsPath(file), ec) ? file : std::string();
  };
  // A name with a directory is tried as it stands; the search directories are not consulted for
  // it.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return candidate(name);
  for (const auto& dir : searchDirs_) {
    std::string found = candidate(joinPath(dir, name));
    if (!found.empty()) return found;
  }
  return {};
}

platform::Library& Plugins::load(const std::string& name) {
  const std::string file = locate(name);
  if (file.empty()) throw std::runtime_error("Bibliothek " + name + " nicht gefunden");
  std::error_code ec;
  // The canonical path is the key, so two spellings of one file find the same entry; if it cannot
  // be formed, the located path serves.
  std::string key = platform::utf8Path(fs::weakly_canonical(platform::fsPath(file), ec));
  if (ec) key = file;
  auto it = loaded_.find(key);
  if (it != loaded_.end()) return *it->second;
  std::string error;
  auto lib = platform::Library::load(key, &error);
  if (!lib) throw std::runtime_error("Bibliothek " + name + " kann nicht geladen werden: " + error);
  return *(loaded_[key] = std::move(lib));
}

ExportFn Plugins::exportOf(const std::string& library, const std::string& exportName) {
  auto& lib = load(library);
  auto fn = reinterpret_cast<ExportFn>(lib.symbol(exportName));
  if (!fn) throw std::runtime_error("Funktion " + exportName + " in " + library + " nicht gefunden");
  return fn;
}

}  // namespace kx::host
