// kxhost map: opens a project, repaints it and writes the map as a PNG.
#include <cstdio>
#include <exception>

#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/ui/map_picture.h"
#include "host/ui/scripted_backend.h"

namespace {

int runMap(const kx::cli::Arguments& arguments) {
  const std::vector<std::string>& args = arguments.operands;
  if (args.size() != 2) return kx::cli::usageError(*kx::cli::findCommand("map"));
  // Message boxes of the plug-ins during the repaint go to standard error,
  // each answered with its first button.
  static kx::hostui::ScriptedBackend backend;
  backend.setEcho(stderr);
  auto& session = kx::host::Session::get();
  session.setUiBackend(&backend);
  try {
    session.openProject(args[0]);
    session.repaint();
    kx::host::writeMapPicture(args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kxhost map: %s\n", e.what());
    if (session.hasProject()) session.closeProject();
    return 1;
  }
  session.closeProject();
  std::printf("Karte geschrieben: %s\n", args[1].c_str());
  return 0;
}

}  // namespace

KX_CLI_COMMAND("map", "map PROJEKT DATEI.png",
               "Öffnet das Projekt, zeichnet die Karte neu und schreibt sie mit den Symbolen der Plug-ins "
               "(Füllfarbe, Füllmuster, Umrissfarbe und -breite) als PNG.",
               runMap);
