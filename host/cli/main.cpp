// kxhost: the command-line substitute host. Reads the options of every
// subcommand with getopt_long, runs it, and makes sure its standard output
// really got written.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "host/cli/command.h"

#ifndef KX_HOST_VERSION
#define KX_HOST_VERSION "unbekannt"
#endif

namespace kx::cli {

namespace {
// A local static is constructed on first use. The registrars run during static initialization in
// several source files, whose order is not fixed, so a plain global vector might not exist yet
// when the first one registers.
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}
}  // namespace

const std::vector<Command>& commands() { return registry(); }

// Stores a copy. Growing the vector can move its elements, so pointers from findCommand hold only
// as long as nothing more registers; the static registrars are done by the time main looks up a
// command.
CommandRegistrar::CommandRegistrar(const Command& command) { registry().push_back(command); }

// The comparison is exact and case-sensitive; if a name were registered twice, the first entry
// would win.
const Command* findCommand(const std::string& name) {
  for (const auto& c : registry())
    if (name == c.name) return &c;
  return nullptr;
}

int usageError(const Command& command, const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "kxhost %s: %s\n", command.name, why.c_str());
  std::fprintf(stderr, "Aufruf: kxhost %s\n(kxhost %s --help zeigt alle Optionen)\n", command.usage, command.name);
  return kExitUsage;
}

// Subcommands write through both std::cout and stdio, so both are flushed and checked. A status
// that already reports a failure is kept.
int finishOutput(int status) {
  std::cout.flush();
  const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return status;
  const int err = errno;
  std::fprintf(stderr, "kxhost: Die Ausgabe lässt sich nicht schreiben: %s\n", std::strerror(err));
  return status == kExitOk ? kExitFailed : status;
}

}  // namespace kx::cli

namespace {

using kx::cli::Command;

constexpr const char* kExitStatuses =
    "Ergebnis (Exit-Status):\n"
    "  0  erfolgreich\n"
    "  1  Fehler, nicht erfüllte Erwartung oder nicht schreibbare Ausgabe\n"
    "  2  falscher Aufruf (unbekannte Option, fehlendes oder überzähliges Argument)\n"
    "  3  call: Bibliothek oder Funktion nicht gefunden; dbf dump: nicht lesbare Sätze\n";

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Aufruf: kxhost BEFEHL [OPTIONEN] [ARGUMENTE]\n"
               "       kxhost BEFEHL --help | kxhost --help | kxhost --version\n\nBefehle:\n");
  for (const auto& c : kx::cli::commands()) std::fprintf(out, "  kxhost %s\n      %s\n", c.usage, c.help);
  std::fprintf(out, "\n%s", kExitStatuses);
}

void printCommandHelp(const Command& c) {
  std::printf("Aufruf: kxhost %s\n\n%s\n\nOptionen:\n", c.usage, c.help);
  // An option without a short name gets four blanks in place of "-v, ", which keeps the long names
  // in one column.
  auto line = [](char shortName, const std::string& name, const char* argument, const char* help) {
    std::string left = shortName ? std::string("-") + shortName + ", " : "    ";
    left += "--" + name;
    if (argument) left += std::string(" ") + argument;
    std::printf("  %-26s %s\n", left.c_str(), help);
  };
  for (const auto& o : c.options) line(o.shortName, o.name, o.argument, o.help);
  line('h', "help", nullptr, "zeigt diese Hilfe");
  std::printf("\n%s", kExitStatuses);
}

// Reads the options of a subcommand. Returns -1 to run it, else the exit
// status to end with (help shown, or a wrong call).
int parseArguments(const Command& c, int argc, char** argv, kx::cli::Arguments& parsed) {
  std::vector<option> longOptions;
  // The colon makes getopt return ':' for a missing value instead of '?', so the two errors can be
  // told apart; a leading '+' stops at the first operand. For run the loop below completes the
  // string to ":hvqk".
  std::string shortOptions = c.optionsFirst ? "+:h" : ":h";
  for (const auto& o : c.options) {
    // The entries keep the order of c.options, because the index getopt reports is used on that
    // vector further down. help comes after them and returns 'h', so it never reaches that lookup.
    longOptions.push_back({o.name, o.argument ? required_argument : no_argument, nullptr, 0});
    if (o.shortName) shortOptions += std::string(1, o.shortName) + (o.argument ? ":" : "");
  }
  longOptions.push_back({"help", no_argument, nullptr, 'h'});
  longOptions.push_back({nullptr, 0, nullptr, 0});

  optind = 0;  // a full restart of getopt for this argument vector
  opterr = 0;  // its messages are ours, in German
  for (;;) {
    int index = -1;
    const int r = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), &index);
    if (r == -1) break;
    if (r == 'h') {
      printCommandHelp(c);
      return kx::cli::kExitOk;
    }
    if (r == '?' || r == ':') {
      const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      // For a short option optopt holds the offending letter, so "-vx" is reported as "-x"; a long
      // option is shown as it was typed.
      const std::string shown = optopt && given.rfind("--", 0) != 0 ? std::string("-") + char(optopt) : given;
      return kx::cli::usageError(c, (r == ':' ? "Option ohne Wert: " : "unbekannte Option ") + shown);
    }
    const kx::cli::Option* o = nullptr;
    // Long options return 0 and are found by index, short ones by their letter.
    if (r == 0 && index >= 0) {
      o = &c.options[static_cast<size_t>(index)];
    } else {
      for (const auto& candidate : c.options)
        if (candidate.shortName == r) o = &candidate;
    }
    if (!o) return kx::cli::usageError(c);
    // An option given twice keeps its last value.
    parsed.options[o->name] = o->argument ? optarg : "";
  }
  // Unless optionsFirst is set, getopt_long moves options ahead of the operands, so "run a.scn -v
  // b.scn" leaves a.scn and b.scn here in that order.
  for (int i = optind; i < argc; ++i) parsed.operands.emplace_back(argv[i]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printUsage(stderr);
    return kx::cli::kExitUsage;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    printUsage(stdout);
    return kx::cli::finishOutput(kx::cli::kExitOk);
  }
  if (first == "--version" || first == "-V") {
    std::printf("kxhost %s\n", KX_HOST_VERSION);
    return kx::cli::finishOutput(kx::cli::kExitOk);
  }
  const Command* c = kx::cli::findCommand(first);
  if (!c) {
    std::fprintf(stderr, "kxhost: %s '%s'\n\n", first.rfind('-', 0) == 0 ? "unbekannte Option" : "unbekannter Befehl",
                 first.c_str());
    printUsage(stderr);
    return kx::cli::kExitUsage;
  }
  kx::cli::Arguments args;
  // getopt sees the subcommand's name as its program name.
  if (const int status = parseArguments(*c, argc - 1, argv + 1, args); status >= 0) return kx::cli::finishOutput(status);
  // Stays in force when run throws, so an exception ends with status 1.
  int status = kx::cli::kExitFailed;
  try {
    status = c->run(args);
  } catch (const std::exception& e) {
    // Puts output already produced ahead of the error message when both go to the same terminal.
    std::cout.flush();
    std::fprintf(stderr, "kxhost %s: %s\n", c->name, e.what());
  }
  return kx::cli::finishOutput(status);
}
