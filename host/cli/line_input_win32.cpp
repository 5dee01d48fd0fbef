// kxhost shell on Windows: lines are read plainly; this build has no line
// editing or history (libedit).
#include <iostream>

#include "host/cli/line_input.h"
#include "host/ui/console_backend.h"

namespace kx::cli {

LineInput::LineInput() : editing_(false) {}

bool LineInput::read(const std::string& prompt, std::string& line) {
  return hostui::ConsoleBackend::readFrom(std::cin, std::cout, prompt, line);
}

}  // namespace kx::cli
