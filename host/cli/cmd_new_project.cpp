// kxhost new-project: builds a project directory from the sample's sources.
#include <cstdio>

#include "host/cli/command.h"
#include "host/scenario/sample_project.h"

namespace {

int runNewProject(const kx::cli::Arguments& args) {
  const std::vector<std::string>& dirs = args.operands;
  if (dirs.size() != 1) return kx::cli::usageError(*kx::cli::findCommand("new-project"));
  // An exception from buildProject is not caught here: main prints its message and ends with
  // status 1, so the success line below appears only once the project has been built.
  kx::host::buildProject(dirs[0], args.has("sample"));
  std::printf("Projekt angelegt: %s\n", dirs[0].c_str());
  return 0;
}

}  // namespace

KX_CLI_COMMAND("new-project", "new-project VERZEICHNIS [--sample]",
               "Legt ein Projekt mit Verfahren an; mit --sample das Beispielprojekt mit seinen Objekten.",
               runNewProject, {{"sample", 's', nullptr, "mit den Objekten des Beispielprojekts"}});
