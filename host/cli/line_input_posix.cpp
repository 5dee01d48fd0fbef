/*
 * Reads a line with readline when standard input and output are both terminals, and plainly
 * through ConsoleBackend otherwise; the constructor makes that choice once for the life of the
 * object.
 */
#include "host/cli/line_input.h"

#include <editline/readline.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "host/ui/console_backend.h"

namespace kx::cli {

LineInput::LineInput() : editing_(::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
  if (editing_) rl_readline_name = "kxhost";
}

bool LineInput::read(const std::string& prompt, std::string& line) {
  if (!editing_) return hostui::ConsoleBackend::readFrom(std::cin, std::cout, prompt, line);
  std::cout << std::flush;
  char* typed = ::readline(prompt.c_str());
  if (!typed) {
    std::cout << "\n";
    return false;
  }
  // readline returns a malloc'd buffer owned by the caller, hence the copy before the free.
  line = typed;
  std::free(typed);
  if (line.find_first_not_of(" \t") != std::string::npos) ::add_history(line.c_str());
  return true;
}

}  // namespace kx::cli
