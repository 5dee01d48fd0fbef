#pragma once
// Subcommands of kxhost. Each lives in its own file under host/cli/ and
// registers itself with KX_CLI_COMMAND; main.cpp only dispatches.
#include <string>
#include <vector>

namespace kx::cli {

// Runs a subcommand with its arguments (without the subcommand's name);
// returns the process exit status.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  const char* name;   // "call", "dbf", ...
  const char* usage;  // one line: "call [--project DIR] ... LIBRARY EXPORT [A1 [A2 [A3]]]"
  const char* help;   // what it does, one or two sentences
  CommandFn run;
};

const std::vector<Command>& commands();

struct CommandRegistrar {
  explicit CommandRegistrar(const Command& command);
};

}  // namespace kx::cli

#define KX_CLI_CONCAT2(a, b) a##b
#define KX_CLI_CONCAT(a, b) KX_CLI_CONCAT2(a, b)
#define KX_CLI_COMMAND(name, usage, help, fn) \
  static const ::kx::cli::CommandRegistrar KX_CLI_CONCAT(kxCliRegistrar_, __LINE__)({name, usage, help, fn})
