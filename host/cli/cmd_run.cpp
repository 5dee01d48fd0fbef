// kxhost run: runs scenario files. Each failed file is named on standard
// error with its first failed expectation; standard output tells the files
// that passed and the count.
#include <cstdio>
#include <iostream>

#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/scenario/runner.h"

namespace {

int runScenarios(const kx::cli::Arguments& args) {
  const bool verbose = args.has("verbose"), keep = args.has("keep"), quiet = args.has("quiet");
  const std::vector<std::string>& files = args.operands;
  if (files.empty()) return kx::cli::usageError(*kx::cli::findCommand("run"), "kein Szenario genannt");
  if (verbose && quiet) return kx::cli::usageError(*kx::cli::findCommand("run"), "--verbose oder --quiet, nicht beide");
  // One backend serves the runners of all files; being static, it outlives each of them and this
  // function as well.
  static kx::hostui::ScriptedBackend backend;
  auto& session = kx::host::Session::get();
  int failed = 0;
  for (const auto& file : files) {
    bool ok = false;
    {
      // The inner block destroys the runner before the verdict on its file is printed and before
      // the next file gets a runner of its own.
      kx::scenario::Runner runner(&backend, nullptr, std::cout);
      runner.setVerbose(verbose);
      runner.setKeepTemp(keep);
      runner.setFailureStream(std::cerr);
      ok = runner.runFile(file);
      try {
        // A project the scenario left open must not carry over into the next file. If closing it
        // throws, the file counts as failed even though runFile succeeded, and the loop goes on.
        if (session.hasProject()) session.closeProject();
      } catch (const std::exception& e) {
        std::cerr << file << ": beim Schließen des Projekts: " << e.what() << "\n";
        ok = false;
      }
    }
    // Flushed before anything goes to standard error, so that the two streams keep their order
    // when they share a terminal.
    std::cout << std::flush;
    if (ok && !quiet) std::cout << "ok      " << file << "\n" << std::flush;
    if (!ok) std::cerr << "FEHLER  " << file << "\n" << std::flush;
    if (!ok) ++failed;
  }
  // With three files and one failure this prints "2 von 3"; for a single file the count would add
  // nothing to its verdict.
  if (files.size() > 1 && !quiet)
    std::cout << files.size() - static_cast<size_t>(failed) << " von " << files.size() << " Szenarien bestanden\n";
  // One failed file is enough for status 1, but the remaining files have still been run.
  return failed == 0 ? kx::cli::kExitOk : kx::cli::kExitFailed;
}

}  // namespace

KX_CLI_COMMAND("run", "run [--verbose|--quiet] [--keep] SZENARIO.scn...",
               "Führt Szenarien aus (docs/scenarios.md); Ergebnis 0 nur, wenn jede Erwartung erfüllt ist, "
               "sonst nennt es auf der Fehlerausgabe Datei und Zeile der ersten, die es nicht war.",
               runScenarios,
               {{"verbose", 'v', nullptr, "zeigt jeden Schritt, jede Meldung und jedes Formular"},
                {"quiet", 'q', nullptr, "schweigt über bestandene Szenarien; nur Fehler und Exit-Status"},
                {"keep", 'k', nullptr, "lässt das temporäre Verzeichnis ($TMP) stehen"}});
