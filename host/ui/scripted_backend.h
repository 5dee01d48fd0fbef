#pragma once
// The scripted UI backend: answers are queued in advance, everything shown is
// written to a transcript that tests and scenarios read. A message box shown
// while the wait cursor is on is recorded as a violation: the default cursor
// must be back before any message box.
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/backend.h"

namespace kx::hostui {

// One step a script does on a form, as a user would.
struct FormAction {
  enum class Type { SetText, Select, SelectItem, Toggle, Check, Uncheck, Click, DoubleClick, SetDate, Close, Inspect };
  Type type = Type::Click;
  std::string control;
  std::string value;  // text, item text or date (YYYY-MM-DD)
  int index = -1;     // entry index, the modal result for Close, the inspector for Inspect
};

// The answer to the next modal form: the class expected ("*" for any) and
// the steps, run in order until the form closes. A form still open after its
// steps is cancelled.
struct FormScript {
  std::string className = "*";
  std::vector<FormAction> actions;
};

struct TranscriptEntry {
  std::string kind;  // Information, Warning, Error, Confirmation, Plain, Form, File, Directory, Cursor, Timer, Violation
  std::string text;
};

class ScriptedBackend : public ui::Backend {
 public:
  ScriptedBackend();
  ~ScriptedBackend() override;

  // ---- answers ----
  void queueMessageAnswer(int modalResult);
  void queueForm(FormScript script);
  // A file or directory dialog answer; nullopt cancels. filterIndex 0 keeps the dialog's.
  void queueFile(std::optional<std::string> path, int filterIndex = 0);
  void queueDirectory(std::optional<std::string> path);
  size_t pendingAnswers() const;
  void clearAnswers();

  // ---- transcript ----
  const std::vector<TranscriptEntry>& transcript() const { return transcript_; }
  // Message boxes as "Kind: text", in order.
  std::vector<std::string> messages() const;
  const std::vector<std::string>& violations() const { return violations_; }
  void clearTranscript();
  // Echo each message box and form as one line to a stream (null: off).
  void setEcho(std::FILE* stream) { echo_ = stream; }

  // A look at a form as it is at one step (a scenario's check); a FormAction
  // of type Inspect names it by the index returned here.
  using Inspector = std::function<void(const ui::Form&)>;
  int addInspector(Inspector inspector);

  // ---- non-modal forms and timers ----
  const std::vector<ui::Form*>& openForms() const { return openForms_; }
  ui::Form* findOpenForm(const std::string& className) const;
  // Runs the steps on an open non-modal form.
  void operate(ui::Form& form, const std::vector<FormAction>& actions);
  // Fires every enabled timer once per round.
  void fireTimers(int rounds = 1);
  size_t activeTimers() const { return timers_.size(); }

  // ---- ui::Backend ----
  int messageBox(ui::MsgKind kind, const std::string& text, const ui::Buttons& buttons) override;
  int showModal(ui::Form& form) override;
  void showNonModal(ui::Form& form) override;
  void formGone(ui::Form& form) override;
  bool openFile(ui::FileDialog& dialog) override;
  bool saveFile(ui::FileDialog& dialog) override;
  bool selectDirectory(ui::DirDialog& dialog) override;
  void setCursor(ui::Cursor cursor) override;
  ui::Cursor cursor() const override { return cursor_; }
  void timerChanged(ui::Timer& timer) override;

  // One line for a transcript entry (line breaks written as \r and \n).
  static std::string oneLine(const TranscriptEntry& entry);

 private:
  struct FileAnswer {
    std::optional<std::string> path;
    int filterIndex = 0;
  };
  void record(std::string kind, std::string text);
  void violation(std::string text);
  bool fileDialog(const char* what, ui::FileDialog& dialog);
  void apply(ui::Form& form, const FormAction& action);

  std::deque<int> messageAnswers_;
  std::deque<FormScript> formScripts_;
  std::deque<FileAnswer> fileAnswers_;
  std::deque<std::optional<std::string>> dirAnswers_;
  std::vector<TranscriptEntry> transcript_;
  std::vector<std::string> violations_;
  std::vector<ui::Form*> openForms_;
  std::vector<ui::Timer*> timers_;
  std::vector<Inspector> inspectors_;
  ui::Cursor cursor_ = ui::Cursor::Default;
  std::FILE* echo_ = nullptr;
};

}  // namespace kx::hostui
