// kxhost shell: the scenario commands typed by a person, with the dialogs
// of the plug-ins shown and answered at the terminal. At a terminal lines are
// edited and recalled (libedit); from a pipe they are read as they come.
#include <iostream>
#include <string>

#include "host/api/session.h"
#include "host/cli/command.h"
#include "host/cli/line_input.h"
#include "host/scenario/runner.h"
#include "host/ui/console_backend.h"

namespace {

int runShell(const kx::cli::Arguments& arguments) {
  const std::vector<std::string>& args = arguments.operands;
  if (args.size() > 1) return kx::cli::usageError(*kx::cli::findCommand("shell"));
  // Declared before the console because the line reader below holds a reference to it; destruction
  // in reverse order keeps that reference valid.
  kx::cli::LineInput input;
  kx::hostui::ConsoleBackend console(std::cin, std::cout);
  // Dialogs read through the same LineInput as the command prompt, so both behave alike at a
  // terminal and from a pipe.
  console.setLineReader([&input](const std::string& prompt, std::string& line) { return input.read(prompt, line); });
  kx::scenario::Runner runner(nullptr, &console, std::cout);
  auto& session = kx::host::Session::get();
  if (!args.empty()) {
    // A project that cannot be opened ends the shell: the exception passes to main, which reports
    // it and exits with status 1.
    session.openProject(args[0]);
    std::cout << "Projekt " << args[0] << " geöffnet (" << session.project().objectIds().size()
              << " Objekte). 'help' zeigt die Befehle, 'quit' beendet.\n";
  } else {
    std::cout << "Kein Projekt geöffnet (project open VERZEICHNIS). 'help' zeigt die Befehle, 'quit' beendet.\n";
  }
  kx::scenario::Parser parser("<shell>");
  std::string line;
  // The "...> " prompt tells the user that the parser still holds an unfinished command and needs
  // more lines.
  while (input.read(parser.pending() ? "...> " : "kxhost> ", line)) {
    std::optional<kx::scenario::Command> command;
    try {
      command = parser.feed(line);
    } catch (const std::exception& e) {
      std::cout << "  Fehler: " << e.what() << "\n";
      // A fresh parser drops whatever the failed input had left pending, so the next line starts a
      // new command.
      parser = kx::scenario::Parser("<shell>");
      continue;
    }
    if (!command) continue;
    // Checked on complete commands only, so a line that merely continues a pending command does
    // not end the shell.
    if (!command->words.empty() && (command->words[0].text == "quit" || command->words[0].text == "exit")) break;
    try {
      runner.execute(*command);
    } catch (const std::exception& e) {
      std::cout << "  Fehler: " << e.what() << "\n";
    }
  }
  // Reached by quit, by exit and by the end of input alike.
  if (session.hasProject()) session.closeProject();
  return kx::cli::kExitOk;
}

}  // namespace

KX_CLI_COMMAND("shell", "shell [PROJEKT]",
               "Öffnet das Projekt und nimmt die Befehle der Szenarien von der Tastatur, mit Zeilenbearbeitung "
               "und Verlauf; Meldungen und Formulare der Plug-ins werden im Terminal gezeigt und bedient "
               "(Strg-D bricht ein Formular ab, auf der Befehlszeile beendet es die Shell).",
               runShell);
