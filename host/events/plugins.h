#pragma once
// The plug-in libraries the host has loaded. A library stays loaded for the
// host's session, as in KARTIX; naming the same file again (by path, bare
// name or its ".dll" name) reaches the same loaded instance.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/hostapi/export.h"
#include "foundation/platform/dynlib.h"

namespace kx::host {

class Plugins {
 public:
  // Directories searched for a bare library name, in order.
  void setSearchDirs(std::vector<std::string> dirs) { searchDirs_ = std::move(dirs); }
  const std::vector<std::string>& searchDirs() const { return searchDirs_; }

  // The file a library name stands for: a name with a directory as given,
  // a bare name looked up in the search directories; ".dll" names resolve by
  // their stem. Empty when not found.
  std::string locate(const std::string& name) const;
  // Loads (or finds loaded) the library; throws with a German message.
  platform::Library& load(const std::string& name);
  // The export of a library; throws when the library or export is missing.
  ExportFn exportOf(const std::string& library, const std::string& exportName);

  // The stem of a library name: "EditLedger" for "/x/EditLedger.dll".
  static std::string stem(const std::string& library);

 private:
  std::vector<std::string> searchDirs_;
  std::map<std::string, std::unique_ptr<platform::Library>> loaded_;  // by canonical path
};

// The directory of the running program (where kxhost and the plug-ins are).
std::string programDir();

}  // namespace kx::host
