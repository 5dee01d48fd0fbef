#pragma once
// The UI backend interface: everything a plug-in shows goes through it. The
// substitute host offers a scripted backend (tests, scenarios) and a console
// backend (a person at a terminal); the real host leaves the plug-in to its
// own native backend.
#include <string>
#include <vector>

#include "foundation/ui/form.h"

namespace kx::ui {

enum class MsgKind { Plain, Information, Warning, Error, Confirmation };
enum class Cursor { Default, Wait };

std::string msgKindName(MsgKind kind);  // "Information", "Warning", ...

// Button sets of message boxes; the answer is the chosen button's modal result.
using Buttons = std::vector<int>;
inline const Buttons kOk{mrOk};
inline const Buttons kYesNo{mrYes, mrNo};
inline const Buttons kYesNoCancel{mrYes, mrNo, mrCancel};

struct FileDialog {
  std::string title;
  std::string filter;       // "Beschreibung|*.ext|..." as the host's toolkit writes it
  int filterIndex = 1;      // 1-based, as chosen
  std::string defaultExt;
  std::string initialDir;
  std::string fileName;     // proposed, and the result
  bool preview = false;     // picture dialog with preview
};

struct DirDialog {
  std::string title;
  std::string directory;    // start, and the result
  bool allowCreate = false;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual int messageBox(MsgKind kind, const std::string& text, const Buttons& buttons) = 0;
  virtual int showModal(Form& form) = 0;
  virtual void showNonModal(Form& form) = 0;
  // A non-modal form was closed or is being destroyed: forget it.
  virtual void formGone(Form& form) = 0;
  virtual bool openFile(FileDialog& dialog) = 0;
  virtual bool saveFile(FileDialog& dialog) = 0;
  virtual bool selectDirectory(DirDialog& dialog) = 0;
  virtual void setCursor(Cursor cursor) = 0;
  virtual Cursor cursor() const = 0;
  // A timer was switched on or off, or is being destroyed (enabled false).
  virtual void timerChanged(Timer& timer) = 0;
};

// The backend of this module: set explicitly by a host process, otherwise
// asked from the host library's extension entry, otherwise the system's own
// dialogs (nativeBackend), otherwise a fallback that writes messages to
// standard error and answers with the first button.
Backend& backend();
void setBackend(Backend* backend);

// The system's own dialogs for a plug-in in a host that offers no backend:
// real windows on Windows (backend_win32.cpp); null where the system has none.
Backend* nativeBackend();

// Short forms.
int messageBox(MsgKind kind, const std::string& text, const Buttons& buttons = kOk);
void showInformation(const std::string& text);
void showWarning(const std::string& text);
void showError(const std::string& text);
void showPlain(const std::string& text);
// Confirmation with Yes and No; true when Yes was chosen.
bool confirm(const std::string& text);
// A box shown with the default cursor, for code that may run under a wait
// cursor it does not own: a box never appears under the wait cursor (the
// owner's WaitCursor puts its cursor back when it ends).
int messageBoxWithDefaultCursor(MsgKind kind, const std::string& text, const Buttons& buttons = kOk);

// Shows the wait cursor for its lifetime; restores the cursor it found.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // Back to the default cursor now (before a message box); the destructor
  // then restores nothing more.
  void restore();

 private:
  Cursor previous_;
  bool active_ = true;
};

}  // namespace kx::ui
