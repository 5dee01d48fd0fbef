/*
 * Plays the user for message boxes, forms and file dialogs from answers queued beforehand, and
 * keeps a transcript of what was shown. Each kind of answer has its own queue, used from the
 * front; when it is empty, a message gets its first button and a form or dialog is cancelled.
 * Misfits such as a wrong button or a dialog under the wait cursor become violations, while form
 * checks that do not hold are collected separately until takeCheckFailures.
 */
#include "host/ui/scripted_backend.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace kx::hostui {

using ui::Form;


std::vector<std::string> ScriptedBackend::takeCheckFailures() {
  std::vector<std::string> out;
  // The swap empties the member, so a failure is handed out only once.
  out.swap(checkFailures_);
  return out;
}

void ScriptedBackend::queueMessageAnswer(int modalResult) { messageAnswers_.push_back(modalResult); }
void ScriptedBackend::queueForm(FormScript script) { formScripts_.push_back(std::move(script)); }
void ScriptedBackend::queueFile(std::optional<std::string> path, int filterIndex) {
  fileAnswers_.push_back({std::move(path), filterIndex});
}
void ScriptedBackend::queueDirectory(std::optional<std::string> path) {
  dirAnswers_.push_back(std::move(path));
}

size_t ScriptedBackend::pendingAnswers() const {
  return messageAnswers_.size() + formScripts_.size() + fileAnswers_.size() + dirAnswers_.size();
}

void ScriptedBackend::clearAnswers() {
  messageAnswers_.clear();
  formScripts_.clear();
  fileAnswers_.clear();
  dirAnswers_.clear();
}

std::vector<std::string> ScriptedBackend::messages() const {
  std::vector<std::string> out;
  // These names have to match what ui::msgKindName gives messageBox to record; a kind not listed
  // here would be missing from the result.
  for (const auto& e : transcript_)
    if (e.kind == "Information" || e.kind == "Warning" || e.kind == "Error" ||
        e.kind == "Confirmation" || e.kind == "Plain")
      out.push_back(e.kind + ": " + e.text);
  return out;
}

std::vector<std::string> ScriptedBackend::forms() const {
  static const std::string closed = " geschlossen";
  std::vector<std::string> out;
  for (const auto& e : transcript_) {
    // Leaves out the closing entry that formGone writes, so a non-modal form counts once, by its
    // opening. The size is tested first because the subtraction would wrap around for a shorter
    // text.
    const bool closing = e.text.size() >= closed.size() &&
                         e.text.compare(e.text.size() - closed.size(), closed.size(), closed) == 0;
    if (e.kind == "Form" && !closing) out.push_back(e.text);
  }
  return out;
}

std::vector<std::string> ScriptedBackend::statusTexts() const {
  std::vector<std::string> out;
  for (const auto& e : transcript_)
    if (e.kind == "Status") out.push_back(e.text);
  return out;
}

// Records text changes of a form's status bars by wrapping their onChange handlers. It holds plain
// pointers to the controls, so restore must run while the form still exists; destroying the watch
// does not put the handlers back.
class ScriptedBackend::StatusWatch {
 public:
  StatusWatch(ScriptedBackend& backend, Form& form) {
    for (const auto& c : form.controls()) {
      if (c->kind() != ui::ControlKind::StatusBar) continue;
      ui::Control* line = c.get();
      saved_.emplace_back(line, line->onChange);
      line->onChange = [&backend, line, before = line->onChange] {
        // Changes made while the form is not shown are not recorded; the form's own handler runs
        // either way.
        if (line->owner().isShown()) backend.record("Status", line->text);
        if (before) before();
      };
    }
  }
  // Puts the handlers back.
  void restore() {
    for (auto& [line, handler] : saved_) line->onChange = std::move(handler);
    saved_.clear();
  }

 private:
  std::vector<std::pair<ui::Control*, std::function<void()>>> saved_;
};

ScriptedBackend::ScriptedBackend() = default;
// Defined below StatusWatch, because destroying the watches in nonModalStatus_ needs the complete
// class.
ScriptedBackend::~ScriptedBackend() = default;

// Queued answers and collected check failures stay.
void ScriptedBackend::clearTranscript() {
  transcript_.clear();
  violations_.clear();
}

std::string ScriptedBackend::oneLine(const TranscriptEntry& entry) {
  std::string line = entry.kind + ": ";
  for (char c : entry.text) {
    if (c == '\r')
      line += "\\r";
    else if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  return line;
}

void ScriptedBackend::record(std::string kind, std::string text) {
  transcript_.push_back({std::move(kind), std::move(text)});
  // Cursor and timer entries go into the transcript but are not echoed.
  if (echo_ && transcript_.back().kind != "Cursor" && transcript_.back().kind != "Timer") {
    std::fprintf(echo_, "%s\n", oneLine(transcript_.back()).c_str());
    std::fflush(echo_);
  }
}

void ScriptedBackend::violation(std::string text) {
  violations_.push_back(text);
  record("Violation", std::move(text));
}

int ScriptedBackend::messageBox(ui::MsgKind kind, const std::string& text, const ui::Buttons& buttons) {
  if (cursor_ == ui::Cursor::Wait)
    violation("Meldung bei Wartecursor: " + text);
  record(ui::msgKindName(kind), text);
  if (!messageAnswers_.empty()) {
    const int answer = messageAnswers_.front();
    messageAnswers_.pop_front();
    // An answer that is no button of the message is reported but still returned.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
      violation("Antwort " + ui::modalResultName(answer) + " ist kein Knopf der Meldung: " + text);
    return answer;
  }
  return buttons.empty() ? ui::mrOk : buttons.front();
}

void ScriptedBackend::apply(Form& form, const FormAction& action) {
  std::string failure = applyFormStep(form, action);
  if (!failure.empty()) checkFailures_.push_back(std::move(failure));
}

int ScriptedBackend::showModal(Form& form) {
  if (cursor_ == ui::Cursor::Wait) violation("Formular bei Wartecursor: " + form.className);
  // Clears the result of an earlier showing, which would otherwise end the script before its first
  // action.
  form.modalResult = ui::mrNone;
  StatusWatch status(*this, form);
  // The watch is in place and the form marked as shown before runOnShow, so status texts set by
  // that handler are recorded.
  form.markShown(true);
  form.runOnShow();
  bool scripted = false;
  if (!formScripts_.empty()) {
    FormScript script = std::move(formScripts_.front());
    // The script is used up even if it names another form; that form then ends as cancelled.
    formScripts_.pop_front();
    if (script.className != "*" && script.className != form.className) {
      violation("Formular " + script.className + " erwartet, " + form.className + " gezeigt");
    } else {
      scripted = true;
      for (const auto& action : script.actions) {
        // Stops once the form has a result, so actions after a closing click are skipped, and all
        // of them if runOnShow already closed it.
        if (form.modalResult != ui::mrNone) break;
        apply(form, action);
      }
    }
  }
  // Noted before the result is overwritten, since the transcript tells an unanswered form from one
  // closed with mrCancel.
  const bool cancelled = form.modalResult == ui::mrNone;
  if (cancelled) form.modalResult = ui::mrCancel;
  form.runOnClose();
  form.markShown(false);
  status.restore();
  record("Form", form.className + " \"" + form.caption + "\" -> " + ui::modalResultName(form.modalResult) +
                     (cancelled ? (scripted ? " (offen geblieben, abgebrochen)" : " (abgebrochen)") : ""));
  return form.modalResult;
}

void ScriptedBackend::showNonModal(Form& form) {
  windows_.addForm(form);
  // One watch per form: a second one on a repeated showing would wrap the wrapped handler and
  // record each change twice.
  if (!nonModalStatus_.count(&form)) nonModalStatus_.emplace(&form, std::make_unique<StatusWatch>(*this, form));
  form.markShown(true);
  form.runOnShow();
  record("Form", form.className + " \"" + form.caption + "\" geöffnet");
}

void ScriptedBackend::formGone(Form& form) {
  if (auto it = nonModalStatus_.find(&form); it != nonModalStatus_.end()) {
    it->second->restore();
    nonModalStatus_.erase(it);
  }
  if (windows_.removeForm(form)) {
    record("Form", form.className + " \"" + form.caption + "\" geschlossen");
  }
}

void ScriptedBackend::operate(Form& form, const std::vector<FormAction>& actions) {
  // Unlike showModal, this does not stop when an action sets a modal result.
  for (const auto& a : actions) apply(form, a);
}

bool ScriptedBackend::fileDialog(const char* what, ui::FileDialog& dialog) {
  if (cursor_ == ui::Cursor::Wait) violation(std::string("Dateidialog bei Wartecursor: ") + dialog.title);
  if (fileAnswers_.empty()) {
    record("File", std::string(what) + " \"" + dialog.title + "\" -> abgebrochen");
    return false;
  }
  FileAnswer answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  // A queued answer without a path is a deliberate cancel and is consumed, unlike the empty queue
  // above.
  if (!answer.path) {
    record("File", std::string(what) + " \"" + dialog.title + "\" -> abgebrochen");
    return false;
  }
  dialog.fileName = *answer.path;
  // Zero or less keeps the filter the dialog came with.
  if (answer.filterIndex > 0) dialog.filterIndex = answer.filterIndex;
  record("File", std::string(what) + " \"" + dialog.title + "\" -> " + dialog.fileName);
  return true;
}

bool ScriptedBackend::openFile(ui::FileDialog& dialog) { return fileDialog("Öffnen", dialog); }
bool ScriptedBackend::saveFile(ui::FileDialog& dialog) { return fileDialog("Speichern", dialog); }

bool ScriptedBackend::selectDirectory(ui::DirDialog& dialog) {
  if (dirAnswers_.empty() || !dirAnswers_.front()) {
    if (!dirAnswers_.empty()) dirAnswers_.pop_front();
    record("Directory", dialog.title + " -> abgebrochen");
    return false;
  }
  dialog.directory = *dirAnswers_.front();
  dirAnswers_.pop_front();
  record("Directory", dialog.title + " -> " + dialog.directory);
  return true;
}

void ScriptedBackend::setCursor(ui::Cursor c) {
  // Setting the same cursor again leaves no entry.
  if (c == cursor_) return;
  cursor_ = c;
  record("Cursor", c == ui::Cursor::Wait ? "wait" : "default");
}

void ScriptedBackend::timerChanged(ui::Timer& timer) { windows_.timerChanged(timer); }

void ScriptedBackend::fireTimers(int rounds) {
  for (int r = 0; r < rounds; ++r) windows_.fireTimers();
}

}  // namespace kx::hostui
