// kxhost call: loads a plug-in and calls one export, as the host does.
#include <cstdio>
#include <string>

#include "foundation/platform/text.h"
#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/ui/scripted_backend.h"

namespace {

int runCall(const kx::cli::Arguments& args) {
  const std::string projectDir = args.value("project"), verfahrenDir = args.value("verfahren");
  const std::vector<std::string>& rest = args.operands;
  // The operands are checked before the session is touched, so a usage error opens no project.
  if (rest.size() < 2 || rest.size() > 5) return kx::cli::usageError(*kx::cli::findCommand("call"));
  // Arguments left out stay 0: an operand list "LIB FN 5" calls the function with 5, 0, 0.
  intptr_t a[3] = {0, 0, 0};
  for (size_t i = 2; i < rest.size(); ++i) {
    const auto value = kx::platform::parseInteger(rest[i]);
    if (!value) {
      return kx::cli::usageError(*kx::cli::findCommand("call"), "'" + rest[i] + "' ist keine ganze Zahl");
    }
    a[i - 2] = static_cast<intptr_t>(*value);
  }

  // Static because the session lives as long as the process and keeps the bare pointer after this
  // function returns.
  static kx::hostui::ScriptedBackend backend;
  backend.setEcho(stderr);
  auto& session = kx::host::Session::get();
  session.setUiBackend(&backend);
  if (!verfahrenDir.empty()) session.setVerfahrenDir(verfahrenDir);
  // An empty verfahrenDir makes openProject take the directory from the project; a given one
  // overrides it.
  if (!projectDir.empty()) session.openProject(projectDir, verfahrenDir);

  kx::ExportFn fn = nullptr;
  try {
    fn = session.plugins().exportOf(rest[0], rest[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kxhost call: %s\n", e.what());
    return kx::cli::kExitNotLoadable;
  }
  const int16_t result = fn(a[0], a[1], a[2]);
  // The backend echoes messages to stderr. Flushing it first puts them ahead of the result, which
  // goes to stdout.
  std::fflush(stderr);
  std::printf("%d\n", static_cast<int>(result));
  std::fflush(stdout);
  // Closed only after the result is out, since closing raises events whose handlers may emit
  // messages of their own.
  if (session.hasProject()) session.closeProject();
  return kx::cli::kExitOk;
}

}  // namespace

KX_CLI_COMMAND("call", "call [--project VERZEICHNIS] [--verfahren VERZEICHNIS] BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]",
               "Lädt die Bibliothek, ruft die Funktion mit drei ganzen Zahlen auf und gibt ihr Ergebnis aus; "
               "Meldungen erscheinen als 'ART: Text' auf der Fehlerausgabe. Exit-Status 3, wenn Bibliothek "
               "oder Funktion nicht zu finden sind.",
               runCall,
               {{"project", 'p', "VERZEICHNIS", "öffnet vorher dieses Projekt"},
                {"verfahren", 0, "VERZEICHNIS", "nimmt dieses Verfahrensverzeichnis"}},
               true);
