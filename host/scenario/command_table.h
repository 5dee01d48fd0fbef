#pragma once
// The scenario commands: every verb is registered with its usage and its
// handler, family by family (host/scenario/commands_*.cpp). The runner looks
// a verb up here; help is written from here. A new command is one entry in
// its family's file (and its line in docs/scenarios.md).
#include <string>
#include <vector>

#include "host/scenario/script.h"

namespace kx::scenario {

class Runner;

// The words of a command with its variables expanded; words[0] is the verb.
using Words = std::vector<std::string>;
// Runs a command: the runner it works for, its words and the command as read
// (for its block of steps). Throws Failure.
using CommandHandler = void (*)(Runner& runner, const Words& words, const Command& command);

struct ScenarioCommand {
  const char* verb;   // "object", "expect", ...
  const char* usage;  // its forms, one per line
  CommandHandler run;
};

class CommandTable {
 public:
  void add(const char* verb, const char* usage, CommandHandler run);
  // The command of a verb, null when there is none.
  const ScenarioCommand* find(const std::string& verb) const;
  // The command of a verb and its first word: one registered as "VERB WORD"
  // (a family adding a form of a verb another family owns), else the verb's.
  const ScenarioCommand* find(const std::string& verb, const std::string& word) const;
  const std::vector<ScenarioCommand>& all() const { return commands_; }

 private:
  std::vector<ScenarioCommand> commands_;
};

// Every scenario command, in the order help lists them.
const CommandTable& commandTable();

// The families; each adds its commands. Called by commandTable() only, which
// also keeps every family's file in the program that uses the runner.
void addProjectCommands(CommandTable& table);
void addDbfCommands(CommandTable& table);
void addObjectCommands(CommandTable& table);
void addRecordCommands(CommandTable& table);
void addCallCommands(CommandTable& table);
void addDialogCommands(CommandTable& table);
void addExpectCommands(CommandTable& table);
void addTextCommands(CommandTable& table);
void addReportServerCommands(CommandTable& table);
void addPhotoCommands(CommandTable& table);
void addFileCommands(CommandTable& table);
void addExchangeCommands(CommandTable& table);
void addHostCommands(CommandTable& table);

}  // namespace kx::scenario
