#include "host/ui/scripted_backend.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace kx::hostui {

using ui::Form;


ScriptedBackend::ScriptedBackend() = default;
ScriptedBackend::~ScriptedBackend() = default;

int ScriptedBackend::addInspector(Inspector inspector) {
  inspectors_.push_back(std::move(inspector));
  return static_cast<int>(inspectors_.size()) - 1;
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
  for (const auto& e : transcript_)
    if (e.kind == "Information" || e.kind == "Warning" || e.kind == "Error" ||
        e.kind == "Confirmation" || e.kind == "Plain")
      out.push_back(e.kind + ": " + e.text);
  return out;
}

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
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
      violation("Antwort " + ui::modalResultName(answer) + " ist kein Knopf der Meldung: " + text);
    return answer;
  }
  return buttons.empty() ? ui::mrOk : buttons.front();
}

void ScriptedBackend::apply(Form& form, const FormAction& a) {
  switch (a.type) {
    case FormAction::Type::SetText: form.setText(a.control, a.value); break;
    case FormAction::Type::Select: form.select(a.control, a.index); break;
    case FormAction::Type::SelectItem: form.selectItem(a.control, a.value); break;
    case FormAction::Type::Toggle: form.toggleSelection(a.control, a.index); break;
    case FormAction::Type::Check: form.setChecked(a.control, true); break;
    case FormAction::Type::Uncheck: form.setChecked(a.control, false); break;
    case FormAction::Type::Click: form.click(a.control); break;
    case FormAction::Type::DoubleClick: form.doubleClick(a.control); break;
    case FormAction::Type::SetDate: {
      ui::Date d;
      if (std::sscanf(a.value.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) != 3)
        throw std::invalid_argument("Datum erwartet (JJJJ-MM-TT): " + a.value);
      form.setDate(a.control, d);
      break;
    }
    case FormAction::Type::Close: form.close(a.index); break;
    case FormAction::Type::Inspect:
      if (a.index >= 0 && a.index < static_cast<int>(inspectors_.size())) inspectors_[static_cast<size_t>(a.index)](form);
      break;
  }
}

int ScriptedBackend::showModal(Form& form) {
  if (cursor_ == ui::Cursor::Wait) violation("Formular bei Wartecursor: " + form.className);
  form.modalResult = ui::mrNone;
  form.markShown(true);
  form.runOnShow();
  bool scripted = false;
  if (!formScripts_.empty()) {
    FormScript script = std::move(formScripts_.front());
    formScripts_.pop_front();
    if (script.className != "*" && script.className != form.className) {
      violation("Formular " + script.className + " erwartet, " + form.className + " gezeigt");
    } else {
      scripted = true;
      for (const auto& action : script.actions) {
        if (form.modalResult != ui::mrNone) break;
        apply(form, action);
      }
    }
  }
  const bool cancelled = form.modalResult == ui::mrNone;
  if (cancelled) form.modalResult = ui::mrCancel;
  form.runOnClose();
  form.markShown(false);
  record("Form", form.className + " \"" + form.caption + "\" -> " + ui::modalResultName(form.modalResult) +
                     (cancelled ? (scripted ? " (offen geblieben, abgebrochen)" : " (abgebrochen)") : ""));
  return form.modalResult;
}

void ScriptedBackend::showNonModal(Form& form) {
  if (std::find(openForms_.begin(), openForms_.end(), &form) == openForms_.end()) openForms_.push_back(&form);
  form.markShown(true);
  form.runOnShow();
  record("Form", form.className + " \"" + form.caption + "\" geöffnet");
}

void ScriptedBackend::formGone(Form& form) {
  auto it = std::find(openForms_.begin(), openForms_.end(), &form);
  if (it != openForms_.end()) {
    openForms_.erase(it);
    record("Form", form.className + " \"" + form.caption + "\" geschlossen");
  }
}

Form* ScriptedBackend::findOpenForm(const std::string& className) const {
  for (Form* f : openForms_)
    if (f->className == className) return f;
  return nullptr;
}

void ScriptedBackend::operate(Form& form, const std::vector<FormAction>& actions) {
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
  if (!answer.path) {
    record("File", std::string(what) + " \"" + dialog.title + "\" -> abgebrochen");
    return false;
  }
  dialog.fileName = *answer.path;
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
  if (c == cursor_) return;
  cursor_ = c;
  record("Cursor", c == ui::Cursor::Wait ? "wait" : "default");
}

void ScriptedBackend::timerChanged(ui::Timer& timer) {
  auto it = std::find(timers_.begin(), timers_.end(), &timer);
  if (timer.enabled()) {
    if (it == timers_.end()) timers_.push_back(&timer);
  } else if (it != timers_.end()) {
    timers_.erase(it);
  }
}

void ScriptedBackend::fireTimers(int rounds) {
  for (int r = 0; r < rounds; ++r) {
    // A timer may switch itself or others off while firing.
    std::vector<ui::Timer*> now = timers_;
    for (ui::Timer* t : now)
      if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->fire();
  }
}

}  // namespace kx::hostui
