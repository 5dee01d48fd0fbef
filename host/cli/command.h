#pragma once
// Subcommands of kxhost. Each lives in its own file under host/cli/ and
// registers itself with KX_CLI_COMMAND: its name, usage, help and options.
// main.cpp reads the options of every subcommand with one parser
// (getopt_long): -h/--help on each, unknown options refused with the usage.
#include <map>
#include <string>
#include <vector>

namespace kx::cli {

// Exit statuses of kxhost, the same for every subcommand.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailed = 1,       // an error, a failed expectation, output that could not be written
  kExitUsage = 2,        // wrong call: unknown option, missing or extra argument
  kExitNotLoadable = 3,  // call: library or export not found; dbf dump: rows that cannot be read
};

// An option of a subcommand. A short name of 0 means only the long one.
struct Option {
  const char* name;      // long name without "--": "project"
  char shortName;        // 'v', or 0
  const char* argument;  // placeholder of its value ("VERZEICHNIS"), null for a switch
  const char* help;
};

// What the parser read: the options given (a switch maps to "") and the
// remaining arguments in order.
struct Arguments {
  std::map<std::string, std::string> options;
  std::vector<std::string> operands;
  bool has(const std::string& name) const { return options.count(name) > 0; }
  std::string value(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
  }
};

// Runs a subcommand; returns the process exit status.
using CommandFn = int (*)(const Arguments& args);

struct Command {
  const char* name;   // "call", "dbf", ...
  const char* usage;  // one line: "call [--project VERZEICHNIS] ... BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]"
  const char* help;   // what it does, one or two sentences
  CommandFn run;
  std::vector<Option> options = {};
  // Options only before the first argument (call: "-5" is a number there).
  bool optionsFirst = false;
};

const std::vector<Command>& commands();

// Writes "Aufruf: kxhost USAGE" and the hint to --help on standard error;
// returns kExitUsage. For a subcommand that finds its arguments wrong.
int usageError(const Command& command, const std::string& why = "");
// Flushes standard output; when it could not be written (a full disk, a
// closed pipe) says so on standard error and turns a status of 0 into 1.
int finishOutput(int status);
// The command registered under a name (null when none).
const Command* findCommand(const std::string& name);

struct CommandRegistrar {
  explicit CommandRegistrar(const Command& command);
};

}  // namespace kx::cli

#define KX_CLI_CONCAT2(a, b) a##b
#define KX_CLI_CONCAT(a, b) KX_CLI_CONCAT2(a, b)
#define KX_CLI_COMMAND(...) \
  static const ::kx::cli::CommandRegistrar KX_CLI_CONCAT(kxCliRegistrar_, __LINE__)(::kx::cli::Command{__VA_ARGS__})
