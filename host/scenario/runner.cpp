/*
 * Runs parsed commands one at a time against the process-wide session. runFile reads a whole
 * script first, runCommands hands each command to execute, and execute expands the words, finds
 * the verb in the command table and calls its handler with the runner itself. Handlers signal
 * trouble by throwing; runCommands turns the exception into one printed line and stops. Several
 * counters mark how far the scripted backend's records have been checked or echoed.
 */
#include "host/scenario/runner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "foundation/platform/date.h"
#include "foundation/platform/fs.h"
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/sample_project.h"

namespace kx::scenario {
namespace fs = std::filesystem;
using host::Session;

Runner::Runner(hostui::ScriptedBackend* scripted, hostui::ConsoleBackend* console, std::ostream& out)
    : scripted_(scripted), console_(console), out_(out), failures_(&out) {
  // Starts from a clean slate if the scripted backend already has a past: leftover answers and
  // failures are dropped, and the counters begin at the current ends of its lists, so older
  // entries are neither checked nor echoed.
  if (scripted_) {
    scripted_->clearAnswers();
    scripted_->takeCheckFailures();
    checkedMessages_ = scripted_->messages().size();
    checkedForms_ = scripted_->forms().size();
    checkedStatus_ = scripted_->statusTexts().size();
    echoed_ = scripted_->transcript().size();
    Session::get().setUiBackend(scripted_);
  } else {
    Session::get().setUiBackend(console_);
  }
}

Runner::~Runner() {
  // The backend may end with the runner; the session must not keep it.
  if (Session::get().uiBackend() == (scripted_ ? static_cast<ui::Backend*>(scripted_) : console_))
    Session::get().setUiBackend(nullptr);
  // temp_ stays empty until tempDir has made a directory. The error_code overload keeps a file
  // system error from throwing out of the destructor.
  if (!temp_.empty() && !keepTemp_) {
    std::error_code ec;
    fs::remove_all(temp_, ec);
  }
}

// Made on first use and then kept, so $TMP names the same directory for the whole life of the
// runner.
std::string Runner::tempDir() {
  if (temp_.empty()) {
    try {
      temp_ = platform::createTempDirectory("kxscenario");
    } catch (const std::runtime_error&) {
      throw Failure("kein temporäres Verzeichnis");
    }
    if (keepTemp_) out_ << "  (temporäres Verzeichnis: " << temp_ << ")\n";
  }
  return temp_;
}

// An unset name gives an empty string here, whereas expandWord throws for it.
std::string Runner::variable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? std::string() : it->second;
}

int32_t Runner::idOf(const std::string& kennung) {
  const int32_t id = Session::get().project().idOfKennung(kennung);
  if (id <= 0) throw Failure("kein Objekt mit der Kennung " + kennung);
  return id;
}

// Replaces variables in one pass from left to right; inserted values are not scanned again. With A
// set to x, "$A-${A}b$$" becomes "x-xb$".
std::string Runner::expandWord(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    }
    std::string name;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      const size_t close = text.find('}', i + 2);
      if (close == std::string::npos) throw Failure("'}' fehlt nach ${ in " + text);
      name = text.substr(i + 2, close - i - 2);
      // Leaves i on the closing brace; the loop's own ++i steps past it.
      i = close;
    } else {
      // A bare name takes the longest run of letters, digits and underscores, so $TMPx asks for
      // TMPx; write ${TMP}x to put text right behind a value.
      size_t j = i + 1;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      name = text.substr(i + 1, j - i - 1);
      i = j - 1;
    }
    // A '$' with no name behind it stays a plain character, as in "5 $".
    if (name.empty()) {
      out += '$';
      continue;
    }
    Session& s = Session::get();
    // Only the braced form can hold a colon, because a bare name ends before it. This test comes
    // before the variables, and the object must exist before the function name is even looked at.
    if (auto colon = name.find(':'); colon != std::string::npos) {
      const std::string fn = name.substr(0, colon), arg = name.substr(colon + 1);
      const int32_t id = idOf(arg);
      if (fn == "id") out += std::to_string(id);
      else if (fn == "class") out += std::to_string(s.project().object(id)->classId);
      else throw Failure("unbekannte Funktion ${" + name + "} (id:, class:)");
    } else if (variables_.count(name)) {
      // Variables set by setVariable come before the built-in names below, so setting TMP replaces
      // the temporary directory.
      out += variables_[name];
    } else if (name == "TMP") {
      out += tempDir();
    } else if (name == "PROJECT") {
      out += s.project().projectDir();
    } else if (name == "VERFAHREN") {
      out += s.verfahrenDir();
    } else if (name == "BIN") {
      out += host::programDir();
    } else if (name == "EXAMPLES") {
      out += host::examplesDir();
    } else if (name == "HERE") {
      // The folder of the script last given to runFile, or the working directory when none has
      // been run.
      out += currentFile_.empty() ? fs::current_path().string() : fs::absolute(currentFile_).parent_path().string();
    } else if (name == "TODAY") {
      out += platform::isoDate(platform::today());
    } else if (name == "YEAR") {
      out += std::to_string(platform::today().year);
    } else if (name == "RESULT") {
      if (!hasResult_) throw Failure("noch kein Ergebnis für $RESULT");
      out += std::to_string(result_);
    } else {
      throw Failure("unbekannte Variable $" + name);
    }
  }
  return out;
}

// Expansion comes after splitting, so a value containing blanks still makes exactly one word.
std::vector<std::string> Runner::expand(const std::vector<Word>& words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const auto& w : words) out.push_back(expandWord(w.text));
  return out;
}

// The words behind firstWord form the first step: with five words and firstWord 2, these are words
// 2 to 4. A command may have both such a step and a block.
std::vector<hostui::FormAction> Runner::formSteps(const Command& c, size_t firstWord) {
  std::vector<std::vector<std::string>> steps;
  if (c.words.size() > firstWord)
    steps.push_back(expand(std::vector<Word>(c.words.begin() + static_cast<long>(firstWord), c.words.end())));
  for (const auto& step : c.steps) steps.push_back(expand(step));
  std::vector<hostui::FormAction> actions;
  for (const auto& st : steps)
    if (!st.empty()) actions.push_back(hostui::parseFormStep(st));
  return actions;
}

void Runner::say(const std::string& text) { out_ << text << "\n" << std::flush; }

void Runner::report(const std::string& text) {
  if (verbose_ || console_) out_ << "  = " << text << "\n" << std::flush;
}

// hasResult_ is kept apart from the value because 0 is a result too; $RESULT fails until this has
// been called once.
void Runner::setResult(int64_t value) {
  result_ = value;
  hasResult_ = true;
  report("Ergebnis " + std::to_string(value));
}

hostui::ScriptedBackend& Runner::scripted(const char* what) {
  if (!scripted_) throw Failure(std::string(what) + " gibt es nur in Szenarien (kxhost run), nicht in der Shell");
  return *scripted_;
}

void Runner::echoTranscript() {
  if (!scripted_) return;
  const auto& t = scripted_->transcript();
  // echoed_ moves on even when nothing is printed, so switching verbose on later does not bring up
  // old entries.
  for (; echoed_ < t.size(); ++echoed_) {
    if (!verbose_ || t[echoed_].kind == "Cursor" || t[echoed_].kind == "Timer") continue;
    out_ << "  > " << hostui::ScriptedBackend::oneLine(t[echoed_]) << "\n";
  }
  out_ << std::flush;
}

void Runner::execute(const Command& c) {
  // Drops failures left from before, so that those taken after the handler belong to this command.
  if (scripted_) scripted_->takeCheckFailures();
  // Only the command's words are expanded here. The steps of its block are still raw when the
  // handler gets the command, and formSteps expands them.
  const std::vector<std::string> w = expand(c.words);
  if (w.empty()) return;
  if (verbose_ && showCommands_ && w[0] != "say" && w[0] != "echo") {
    std::string line;
    // Words that are empty or contain a blank are shown in quotes, so the printed line keeps the
    // word borders visible.
    for (const auto& x : w) line += (line.empty() ? "" : " ") + (x.find(' ') != std::string::npos || x.empty() ? inQuotes(x) : x);
    out_ << "$ " << line << (c.hasBlock ? " { ... }" : "") << "\n" << std::flush;
  }
  const ScenarioCommand* command = commandTable().find(w[0], w.size() > 1 ? w[1] : std::string());
  if (!command) throw Failure("unbekannter Befehl '" + w[0] + "' (help zeigt alle)");
  try {
    command->run(*this, w, c);
  } catch (...) {
    // Shows what happened up to the failure before the exception goes on, so the transcript stands
    // above the failure line.
    echoTranscript();
    throw;
  }
  echoTranscript();
  if (scripted_) {
    // These failures are collected by the backend instead of being thrown, so a handler can return
    // normally and the command still fails. Only the first one is reported.
    const std::vector<std::string> failures = scripted_->takeCheckFailures();
    if (!failures.empty()) throw Failure(failures.front());
  }
}

// ---- files ----

void Runner::fail(const std::string& text) {
  lastFailure_ = text;
  *failures_ << lastFailure_ << "\n" << std::flush;
}

// Catches whatever derives from std::exception, so errors from the host stop the script in the
// same way as a Failure does.
bool Runner::runCommands(const std::vector<Command>& commands) {
  for (const auto& c : commands) {
    try {
      execute(c);
    } catch (const std::exception& e) {
      fail(c.file + ":" + std::to_string(c.line) + ": " + e.what());
      return false;
    }
  }
  return true;
}

bool Runner::runFile(const std::string& path) {
  // Must be set before the commands run, since $HERE is derived from it.
  currentFile_ = path;
  Session::get().textCapacities = {};  // each file starts with the current host's
  lastFailure_.clear();
  std::vector<Command> commands;
  try {
    // The whole script is parsed before its first command runs; a syntax error in the last line
    // means that nothing has been executed.
    commands = readScript(path);
  } catch (const SyntaxError& e) {
    fail(e.file + ":" + std::to_string(e.line) + ": " + e.what());
    return false;
  } catch (const std::exception& e) {
    fail(path + ": " + e.what());
    return false;
  }
  if (!runCommands(commands)) return false;
  // Answers still queued after the last command mean that a dialog did not appear. They are
  // cleared here so that the next file does not inherit them.
  if (scripted_ && scripted_->pendingAnswers() > 0) {
    const size_t pending = scripted_->pendingAnswers();
    scripted_->clearAnswers();
    fail(path + ": " + std::to_string(pending) +
         " vorbereitete Antwort(en) nicht gebraucht: der erwartete Dialog kam nicht");
    return false;
  }
  return true;
}

std::string Runner::help() {
  std::string out = "Befehle (Einzelheiten: docs/scenarios.md):\n";
  for (const auto& c : commandTable().all()) {
    const std::string usage = c.usage;
    // A usage may span several lines, each indented on its own. std::min turns npos into the
    // text's end, and end + 1 skips the line break.
    for (size_t start = 0; start < usage.size();) {
      const size_t end = std::min(usage.find('\n', start), usage.size());
      out += "  " + usage.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  out += "  Schritte auf Formularen:";
  for (const auto& step : hostui::formStepUsages()) out += " " + step + ";";
  out += " show (Shell)\n";
  out += "  Variablen: $PROJECT $VERFAHREN $TMP $BIN $EXAMPLES $HERE $RESULT ${id:KENNUNG} ${class:KENNUNG}\n";
  return out;
}

}  // namespace kx::scenario
