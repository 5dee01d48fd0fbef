// kxhost demo: builds the sample project in a fresh directory and runs the
// demo scenarios (examples/demo/*.scn, in name order) on it, telling in
// plain words what each step does and what came out.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/scenario/runner.h"
#include "host/scenario/sample_project.h"

namespace {
namespace fs = std::filesystem;

int runDemo(const kx::cli::Arguments& args) {
  if (!args.operands.empty()) return kx::cli::usageError(*kx::cli::findCommand("demo"));
  // Must come before examplesDir() is asked below, or the option would have no effect.
  if (args.has("examples")) kx::host::setExamplesDir(args.value("examples"));
  const bool keep = args.has("keep");
  const fs::path demoDir = fs::path(kx::host::examplesDir()) / "demo";
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code a missing directory yields an empty range instead of an exception and ends
  // in the message below.
  for (const auto& e : fs::directory_iterator(demoDir, ec))
    if (e.path().extension() == ".scn") files.push_back(e.path().string());
  if (files.empty()) {
    std::cerr << "kxhost demo: keine Szenarien in " << demoDir.string()
              << " (--examples VERZEICHNIS oder KX_EXAMPLES_DIR nennt den Ordner examples)\n";
    return kx::cli::kExitUsage;
  }
  // Directory iteration has no defined order. The sort compares text, so 10.scn comes before
  // 2.scn; numbered scenarios need leading zeros.
  std::sort(files.begin(), files.end());

  // Declared before the runner, which gets a pointer to it, so that it is destroyed after the
  // runner.
  kx::hostui::ScriptedBackend backend;
  kx::scenario::Runner runner(&backend, nullptr, std::cout);
  runner.setVerbose(true);
  runner.setShowCommands(false);
  runner.setKeepTemp(keep);
  auto& session = kx::host::Session::get();

  // Builds by hand the command a scenario would use to create the sample project, so the runner
  // handles it like any other. "<demo>" and 0 stand in for a scenario's file and line.
  kx::scenario::Command build{"<demo>", 0, {{"project"}, {"new"}, {"$TMP/Beispielprojekt"}, {"--sample"}}, {}, false};
  std::cout << "KARTIX-Ersatzhost: Vorführung\n"
            << "Das Beispielprojekt wird in einem neuen Verzeichnis angelegt und geöffnet.\n";
  // Without the sample project no scenario is started.
  if (!runner.runCommands({build})) return 1;
  std::cout << "Projekt " << session.project().projectDir() << " mit " << session.project().objectIds().size()
            << " Objekten geöffnet.\n";

  int failed = 0;
  for (const auto& f : files) {
    std::cout << "\n--- " << fs::path(f).filename().string() << " ---\n";
    // A failed scenario is counted and the next one still runs, so the closing line can give the
    // total.
    if (!runner.runFile(f)) ++failed;
  }
  // Asked first, because a scenario may have closed the project itself.
  if (session.hasProject()) session.closeProject();
  std::cout << "\n"
            << (failed == 0 ? "Alle " + std::to_string(files.size()) + " Teile der Vorführung liefen wie erwartet."
                            : std::to_string(failed) + " Teil(e) der Vorführung liefen nicht wie erwartet.")
            << "\n";
  // One failed part is enough for exit status 1; the number of failures appears only in the text.
  return failed == 0 ? 0 : 1;
}

}  // namespace

KX_CLI_COMMAND("demo", "demo [--examples VERZEICHNIS] [--keep]",
               "Legt das Beispielprojekt in einem neuen Verzeichnis an und führt die Szenarien von "
               "examples/demo der Reihe nach vor (Ordner examples: --examples oder KX_EXAMPLES_DIR).",
               runDemo,
               {{"examples", 'e', "VERZEICHNIS", "der Ordner examples (sonst KX_EXAMPLES_DIR)"},
                {"keep", 'k', nullptr, "lässt das Verzeichnis des Beispielprojekts stehen"}});
