#include "host/scenario/command_table.h"

namespace kx::scenario {

void CommandTable::add(const char* verb, const char* usage, CommandHandler run) {
  commands_.push_back({verb, usage, run});
}

const ScenarioCommand* CommandTable::find(const std::string& verb) const {
  for (const auto& c : commands_)
    if (verb == c.verb) return &c;
  return nullptr;
}

const ScenarioCommand* CommandTable::find(const std::string& verb, const std::string& word) const {
  if (const ScenarioCommand* c = find(verb + " " + word)) return c;
  return find(verb);
}

const CommandTable& commandTable() {
  // Each family is named here rather than registering itself from a static
  // object: the runner lives in a static library, whose objects the linker
  // leaves out unless something refers to them.
  static const CommandTable table = [] {
    CommandTable t;
    addProjectCommands(t);
    addDbfCommands(t);
    addObjectCommands(t);
    addRecordCommands(t);
    addCallCommands(t);
    addDialogCommands(t);
    addExpectCommands(t);
    addTextCommands(t);
    addReportServerCommands(t);
    addPhotoCommands(t);
    addFileCommands(t);
    addExchangeCommands(t);
    addHostCommands(t);
    return t;
  }();
  return table;
}

}  // namespace kx::scenario
