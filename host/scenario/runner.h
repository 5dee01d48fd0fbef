#pragma once
// The scenario runner: executes scenario commands on the host's session, as
// a user of KARTIX would act, answers dialogs and checks what came out.
// With the scripted backend (kxhost run, kxhost demo, tests) answers are
// queued and the transcript is checked; with the console backend (kxhost
// shell) a person answers the dialogs at the terminal.
#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/scenario/script.h"
#include "host/ui/console_backend.h"
#include "host/ui/scripted_backend.h"

namespace kx::scenario {

// A command that failed or an expectation that did not hold.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Runner {
 public:
  // Exactly one backend is given; the runner installs it in the session.
  Runner(hostui::ScriptedBackend* scripted, hostui::ConsoleBackend* console, std::ostream& out);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Prints each command, message box, form and result as it happens.
  void setVerbose(bool verbose) { verbose_ = verbose; }
  // With verbose: whether the commands themselves are printed too (the demo
  // tells its steps in its own words and leaves them out).
  void setShowCommands(bool show) { showCommands_ = show; }
  // Leaves the temporary directory in place.
  void setKeepTemp(bool keep) { keepTemp_ = keep; }
  void setVariable(const std::string& name, const std::string& value) { variables_[name] = value; }
  std::string variable(const std::string& name) const;

  // Runs a scenario file to its end or its first failure, which is printed
  // as "FILE:LINE: ..." and returned by lastFailure(). True when all held.
  bool runFile(const std::string& path);
  // Runs commands already read; stops at the first failure.
  bool runCommands(const std::vector<Command>& commands);
  // Runs one command; throws Failure (or another exception from the host).
  void execute(const Command& command);
  const std::string& lastFailure() const { return lastFailure_; }

  // The help text of the shell.
  static std::string help();

 private:
  std::vector<std::string> expand(const std::vector<Word>& words);
  std::string expandWord(const std::string& text);
  std::string tempDir();
  void say(const std::string& text);
  void report(const std::string& text);
  void setResult(int64_t value);

  void projectCommand(const std::vector<std::string>& w);
  void objectCommand(const std::vector<std::string>& w);
  void showCommand(const std::vector<std::string>& w);
  void recordCommand(const std::vector<std::string>& w);
  void callCommand(const std::vector<std::string>& w);
  void eventCommand(const std::vector<std::string>& w);
  void answerCommand(const std::vector<std::string>& w, const Command& c);
  void formCommand(const std::vector<std::string>& w, const Command& c);
  void expectCommand(const std::vector<std::string>& w);
  void expectForm(const std::vector<std::string>& w);
  void expectDbf(const std::vector<std::string>& w);

  std::vector<hostui::FormAction> formActions(const Command& c, size_t firstWord);
  int32_t idOf(const std::string& kennung);
  hostui::ScriptedBackend& scripted(const char* what);
  void echoTranscript();

  hostui::ScriptedBackend* scripted_;
  hostui::ConsoleBackend* console_;
  std::ostream& out_;
  bool verbose_ = false;
  bool showCommands_ = true;
  bool keepTemp_ = false;
  std::map<std::string, std::string> variables_;
  std::string temp_;
  std::string lastFailure_;
  std::string currentFile_;
  int64_t result_ = 0;
  bool hasResult_ = false;
  size_t checkedMessages_ = 0;
  size_t checkedForms_ = 0;
  size_t echoed_ = 0;
  std::vector<std::string> formFailures_;
};

}  // namespace kx::scenario
