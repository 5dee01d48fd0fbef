// kxhost new-project: builds a project directory from the sample's sources.
#include <cstdio>

#include "host/cli/command.h"
#include "host/scenario/sample_project.h"

namespace {

int runNewProject(const std::vector<std::string>& args) {
  std::vector<std::string> dirs;
  bool sample = false;
  for (const auto& a : args) {
    if (a == "--sample")
      sample = true;
    else
      dirs.push_back(a);
  }
  if (dirs.size() != 1) {
    std::fprintf(stderr, "Aufruf: kxhost new-project VERZEICHNIS [--sample]\n");
    return 2;
  }
  kx::host::buildProject(dirs[0], sample);
  std::printf("Projekt angelegt: %s\n", dirs[0].c_str());
  return 0;
}

}  // namespace

KX_CLI_COMMAND("new-project", "new-project VERZEICHNIS [--sample]",
               "Legt ein Projekt mit Verfahren an; mit --sample das Beispielprojekt mit seinen Objekten.",
               runNewProject);
