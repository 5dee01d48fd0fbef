// kxhost run: runs scenario files and reports the first failed expectation
// of each on standard error; standard output tells each file's outcome.
#include <cstdio>
#include <iostream>

#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/scenario/runner.h"

namespace {

int runScenarios(const std::vector<std::string>& args) {
  bool verbose = false, keep = false;
  std::vector<std::string> files;
  for (const auto& a : args) {
    if (a == "--verbose" || a == "-v")
      verbose = true;
    else if (a == "--keep")
      keep = true;
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::fprintf(stderr, "Aufruf: kxhost run [--verbose] [--keep] SZENARIO.scn...\n");
    return 2;
  }
  static kx::hostui::ScriptedBackend backend;
  auto& session = kx::host::Session::get();
  int failed = 0;
  for (const auto& file : files) {
    bool ok = false;
    {
      kx::scenario::Runner runner(&backend, nullptr, std::cout);
      runner.setVerbose(verbose);
      runner.setKeepTemp(keep);
      runner.setFailureStream(std::cerr);
      ok = runner.runFile(file);
      try {
        if (session.hasProject()) session.closeProject();
      } catch (const std::exception& e) {
        std::cerr << file << ": beim Schließen des Projekts: " << e.what() << "\n";
        ok = false;
      }
    }
    std::cerr << std::flush;
    std::cout << (ok ? "ok      " : "FEHLER  ") << file << "\n" << std::flush;
    if (!ok) ++failed;
  }
  if (files.size() > 1)
    std::cout << files.size() - static_cast<size_t>(failed) << " von " << files.size() << " Szenarien bestanden\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace

KX_CLI_COMMAND("run", "run [--verbose] [--keep] SZENARIO.scn...",
               "Führt Szenarien aus (docs/scenarios.md); Ergebnis 0 nur, wenn jede Erwartung erfüllt ist, "
               "sonst nennt es Datei und Zeile der ersten, die es nicht war.",
               runScenarios);
