#pragma once
// The scripted UI backend: answers are queued in advance, everything shown is
// written to a transcript that tests and scenarios read. A message box shown
// while the wait cursor is on is recorded as a violation: the default cursor
// must be back before any message box.
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/backend.h"
#include "host/ui/form_steps.h"
#include "host/ui/window_registry.h"

namespace kx::hostui {

// The answer to the next modal form: the class expected ("*" for any) and
// the steps, run in order until the form closes. A form still open after its
// steps is cancelled.
struct FormScript {
  std::string className = "*";
  std::vector<FormAction> actions;
};

struct TranscriptEntry {
  // Information, Warning, Error, Confirmation, Plain, Form, File, Directory,
  // Cursor, Timer, Status (a text a form's status line showed), Violation
  std::string kind;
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
  // Forms shown (modal ones with their result, non-modal ones opened), as
  // their transcript texts, in order; the closing of a non-modal form is left out.
  std::vector<std::string> forms() const;
  // The texts the status lines of open forms showed, in order.
  std::vector<std::string> statusTexts() const;
  const std::vector<std::string>& violations() const { return violations_; }
  void clearTranscript();
  // Echo each message box and form as one line to a stream (null: off).
  void setEcho(std::FILE* stream) { echo_ = stream; }

  // The checks (expect steps) that did not hold since the last call, in order;
  // a check on a modal form runs inside the plug-in's call and cannot stop it.
  std::vector<std::string> takeCheckFailures();

  // ---- non-modal forms and timers ----
  const std::vector<ui::Form*>& openForms() const { return windows_.forms(); }
  ui::Form* findOpenForm(const std::string& className) const { return windows_.findForm(className); }
  // Runs the steps on an open non-modal form.
  void operate(ui::Form& form, const std::vector<FormAction>& actions);
  // Fires every enabled timer once per round.
  void fireTimers(int rounds = 1);
  size_t activeTimers() const { return windows_.activeTimers(); }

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
  // Records each text a status line of the form shows from now on. The
  // result puts back the handlers the lines had (for a modal form, when it closes).
  class StatusWatch;

  std::deque<int> messageAnswers_;
  std::deque<FormScript> formScripts_;
  std::deque<FileAnswer> fileAnswers_;
  std::deque<std::optional<std::string>> dirAnswers_;
  std::vector<TranscriptEntry> transcript_;
  std::vector<std::string> violations_;
  WindowRegistry windows_;
  std::vector<std::string> checkFailures_;
  std::map<const ui::Form*, std::unique_ptr<StatusWatch>> nonModalStatus_;
  ui::Cursor cursor_ = ui::Cursor::Default;
  std::FILE* echo_ = nullptr;
};

}  // namespace kx::hostui
