/*
 * Forwards program starts, the user name query and directory listings to the platform layer, each
 * under a silent guard, so an exception becomes false, empty text or an unchanged or partly
 * extended list.
 */
#include "foundation/helpers/programs.h"

#include "foundation/hostapi/guards.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/process.h"
#include "foundation/platform/user.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"

namespace kx {

bool ExecAndWait(const std::string& program, const std::string& parameters) {
  return silentGuard(false, [&] {
    ui::WaitCursor wait;
    const bool started = platform::execAndWait(program, platform::splitCommandLine(parameters));
    wait.restore();
    return started;
  });
}

bool Exec(const std::string& program, const std::string& parameters) {
  return silentGuard(false, [&] { return platform::exec(program, platform::splitCommandLine(parameters)); });
}

std::string GetCurrentUserName() {
  return silentGuard(std::string(), [] { return platform::currentUserName(); });
}

void ReadDirectroyFiles(const std::string& directory, const std::string& filter, std::vector<std::string>& list) {
  silentGuard([&] {
    const std::string path = WithSlash(directory) + filter;
    const std::string pattern = platform::fileName(path);
    // An empty filter leaves no pattern, and the list stays as it was.
    if (pattern.empty()) return;
    for (auto& name : platform::listDirectory(platform::directoryPart(path), pattern)) list.push_back(std::move(name));
  });
}

}  // namespace kx
