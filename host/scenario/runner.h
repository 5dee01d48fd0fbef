#pragma once
// The scenario runner: executes scenario commands on the host's session, as
// a user of KARTIX would act, answers dialogs and checks what came out.
// With the scripted backend (kxhost run, kxhost demo, tests) answers are
// queued and the transcript is checked; with the console backend (kxhost
// shell) a person answers the dialogs at the terminal. The commands
// themselves live in the command table (host/scenario/command_table.h).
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
  // Where failures are reported (default: the output stream).
  void setFailureStream(std::ostream& failures) { failures_ = &failures; }
  void setVariable(const std::string& name, const std::string& value) { variables_[name] = value; }
  std::string variable(const std::string& name) const;

  // Runs a scenario file to its end or its first failure, which is printed
  // as "FILE:LINE: ..." and returned by lastFailure(). True when all held.
  // A file that is no regular file or cannot be read to its end fails.
  bool runFile(const std::string& path);
  // Runs commands already read; stops at the first failure.
  bool runCommands(const std::vector<Command>& commands);
  // Runs one command; throws Failure (or another exception from the host).
  void execute(const Command& command);
  const std::string& lastFailure() const { return lastFailure_; }

  // The help text of the shell, from the command table.
  static std::string help();

  // ---- what the command handlers work with ----
  std::ostream& out() { return out_; }
  // A line of plain words.
  void say(const std::string& text);
  // A line shown with verbose and in the shell ("  = TEXT").
  void report(const std::string& text);
  void setResult(int64_t value);
  bool hasResult() const { return hasResult_; }
  int64_t result() const { return result_; }
  // The object id of an identifier; throws Failure when there is none.
  int32_t idOf(const std::string& kennung);
  // The scripted backend (null in the shell) and the console backend (null in scenarios).
  hostui::ScriptedBackend* scriptedBackend() const { return scripted_; }
  hostui::ConsoleBackend* consoleBackend() const { return console_; }
  // The scripted backend; throws Failure naming what needs it when in the shell.
  hostui::ScriptedBackend& scripted(const char* what);
  // The form steps of a command: the words from firstWord on, then its block's steps.
  std::vector<hostui::FormAction> formSteps(const Command& command, size_t firstWord);
  // How many message boxes and forms the expectations have checked so far.
  size_t& checkedMessages() { return checkedMessages_; }
  size_t& checkedForms() { return checkedForms_; }
  // How many status line texts the expectations have checked so far.
  size_t& checkedStatus() { return checkedStatus_; }

 private:
  std::vector<std::string> expand(const std::vector<Word>& words);
  std::string expandWord(const std::string& text);
  std::string tempDir();
  void fail(const std::string& text);
  void echoTranscript();

  hostui::ScriptedBackend* scripted_;
  hostui::ConsoleBackend* console_;
  std::ostream& out_;
  std::ostream* failures_;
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
  size_t checkedStatus_ = 0;
  size_t echoed_ = 0;
};

}  // namespace kx::scenario
