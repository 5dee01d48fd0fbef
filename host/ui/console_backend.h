#pragma once
// The console backend: a person at a terminal sees message boxes and forms as
// text and operates them by typing. Streams are injectable so that the
// dialogue can be tested.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/ui/backend.h"
#include "host/ui/window_registry.h"

namespace kx::hostui {

class ConsoleBackend : public ui::Backend {
 public:
  ConsoleBackend(std::istream& in, std::ostream& out);

  // Reads a line after showing a prompt; false at the end of input (Ctrl-D).
  using LineReader = std::function<bool(const std::string& prompt, std::string& line)>;
  // Where typed lines come from; by default the input stream given above,
  // where a line holding only Ctrl-D (0x04), as a terminal sends it, ends the
  // input of the dialog at hand and not more.
  void setLineReader(LineReader reader) { reader_ = std::move(reader); }
  // The default reader over a stream (also for the shell's own prompt).
  static bool readFrom(std::istream& in, std::ostream& out, const std::string& prompt, std::string& line);

  // Renders a form with its controls, values and state.
  void render(const ui::Form& form) const;
  // Runs one typed step on a form ("click btnOK", "set eName Text", "show",
  // the steps of host/ui/form_steps.h); returns false with a message when the
  // step is not understood, fails, or is a check that does not hold.
  bool operate(ui::Form& form, const std::string& line);
  // The steps a person can type, for the prompt of a form.
  static std::string commandHelp();

  const std::vector<ui::Form*>& openForms() const { return windows_.forms(); }
  ui::Form* findOpenForm(const std::string& className) const { return windows_.findForm(className); }
  void fireTimers() { windows_.fireTimers(); }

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

 private:
  bool readLine(const std::string& prompt, std::string& line);
  bool askPath(const char* what, const std::string& title, std::string& path);

  std::istream& in_;
  std::ostream& out_;
  LineReader reader_;
  WindowRegistry windows_;
  ui::Cursor cursor_ = ui::Cursor::Default;
};

}  // namespace kx::hostui
