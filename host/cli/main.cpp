// kxhost: the command-line substitute host.
#include <cstdio>
#include <cstring>
#include <exception>

#include "host/cli/command.h"

namespace kx::cli {

namespace {
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}
}  // namespace

const std::vector<Command>& commands() { return registry(); }

CommandRegistrar::CommandRegistrar(const Command& command) { registry().push_back(command); }

}  // namespace kx::cli

namespace {

void printUsage(std::FILE* out) {
  std::fprintf(out, "Aufruf: kxhost BEFEHL [ARGUMENTE]\n\nBefehle:\n");
  for (const auto& c : kx::cli::commands()) std::fprintf(out, "  kxhost %s\n      %s\n", c.usage, c.help);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    printUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const auto& c : kx::cli::commands()) {
    if (std::strcmp(c.name, argv[1]) == 0) {
      std::vector<std::string> args(argv + 2, argv + argc);
      try {
        return c.run(args);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "kxhost %s: %s\n", c.name, e.what());
        return 1;
      }
    }
  }
  std::fprintf(stderr, "kxhost: unbekannter Befehl '%s'\n\n", argv[1]);
  printUsage(stderr);
  return 2;
}
