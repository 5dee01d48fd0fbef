// kxhost call: loads a plug-in and calls one export, as the host does.
#include <cstdio>
#include <string>

#include "foundation/platform/text.h"
#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/ui/scripted_backend.h"

namespace {

int runCall(const std::vector<std::string>& args) {
  std::string projectDir, verfahrenDir;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--project" || args[i] == "--verfahren") && i + 1 < args.size()) {
      (args[i] == "--project" ? projectDir : verfahrenDir) = args[i + 1];
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() < 2 || rest.size() > 5) {
    std::fprintf(stderr, "Aufruf: kxhost call [--project DIR] [--verfahren DIR] BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]\n");
    return 2;
  }
  intptr_t a[3] = {0, 0, 0};
  for (size_t i = 2; i < rest.size(); ++i) {
    const auto value = kx::platform::parseInteger(rest[i]);
    if (!value) {
      std::fprintf(stderr, "kxhost call: '%s' ist keine ganze Zahl\n", rest[i].c_str());
      return 2;
    }
    a[i - 2] = static_cast<intptr_t>(*value);
  }

  static kx::hostui::ScriptedBackend backend;
  backend.setEcho(stderr);
  auto& session = kx::host::Session::get();
  session.setUiBackend(&backend);
  if (!verfahrenDir.empty()) session.setVerfahrenDir(verfahrenDir);
  if (!projectDir.empty()) session.openProject(projectDir, verfahrenDir);

  kx::ExportFn fn = nullptr;
  try {
    fn = session.plugins().exportOf(rest[0], rest[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kxhost call: %s\n", e.what());
    return 3;
  }
  const int16_t result = fn(a[0], a[1], a[2]);
  std::fflush(stderr);
  std::printf("%d\n", static_cast<int>(result));
  std::fflush(stdout);
  if (session.hasProject()) session.closeProject();
  return 0;
}

}  // namespace

KX_CLI_COMMAND("call", "call [--project DIR] [--verfahren DIR] BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]",
               "Lädt die Bibliothek, ruft die Funktion mit drei ganzen Zahlen auf und gibt ihr Ergebnis aus; "
               "Meldungen erscheinen als 'ART: Text' auf der Fehlerausgabe.",
               runCall);
