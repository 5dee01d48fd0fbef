/*
 * Selects the user interface backend and routes message boxes and cursor changes to it. The short
 * forms and WaitCursor call backend() each time instead of keeping a reference, so a backend set
 * later takes effect at the next call. WaitCursor relies on the backend remembering its current
 * cursor.
 */
#include "foundation/ui/backend.h"

#include <cstdio>

#include "foundation/platform/dynlib.h"
#include "foundation/platform/shared_state.h"

namespace kx::ui {
namespace {

// Used where no host offers a backend: messages go to standard error and are
// answered with their first button; forms and dialogs are cancelled.
class FallbackBackend final : public Backend {
 public:
  int messageBox(MsgKind kind, const std::string& text, const Buttons& buttons) override {
    std::fprintf(stderr, "%s: %s\n", msgKindName(kind).c_str(), text.c_str());
    // With kYesNo the first button is mrYes, so confirm() returns true under this backend.
    return buttons.empty() ? mrOk : buttons.front();
  }
  int showModal(Form& form) override {
    std::fprintf(stderr, "Form %s cancelled: no user interface\n", form.className.c_str());
    form.modalResult = mrCancel;
    return mrCancel;
  }
  void showNonModal(Form& form) override { form.markShown(true); }
  void formGone(Form&) override {}
  bool openFile(FileDialog&) override { return false; }
  bool saveFile(FileDialog&) override { return false; }
  bool selectDirectory(DirDialog&) override { return false; }
  void setCursor(Cursor c) override { cursor_ = c; }
  Cursor cursor() const override { return cursor_; }
  void timerChanged(Timer&) override {}

 private:
  Cursor cursor_ = Cursor::Default;
};

}  // namespace

std::string msgKindName(MsgKind kind) {
  switch (kind) {
    case MsgKind::Plain: return "Plain";
    case MsgKind::Information: return "Information";
    case MsgKind::Warning: return "Warning";
    case MsgKind::Error: return "Error";
    case MsgKind::Confirmation: return "Confirmation";
  }
  // Reached just for a value outside the enumeration.
  return "Plain";
}

// The backend a host set is kept in the process's shared state, so that every
// module (host library, program, plug-ins) reaches the same one.
Backend& backend() {
  // A backend set explicitly wins over the search below, which runs again on each call while none
  // is set.
  if (auto* set = static_cast<Backend*>(platform::sharedState().uiBackend)) return *set;
  using Entry = void* (*)();
  if (auto entry = reinterpret_cast<Entry>(platform::processSymbol("kxExtUiBackend"))) {
    // An entry that exists but returns null counts as no offer, and the search goes on.
    if (auto* offered = static_cast<Backend*>(entry())) return *offered;
  }
  if (Backend* native = nativeBackend()) return *native;
  static FallbackBackend fallback;
  return fallback;
}

// The pointer is stored without taking ownership, so the object must stay alive while set. Null
// brings back the search in backend().
void setBackend(Backend* b) { platform::sharedState().uiBackend = b; }

int messageBox(MsgKind kind, const std::string& text, const Buttons& buttons) {
  return backend().messageBox(kind, text, buttons);
}
void showInformation(const std::string& text) { messageBox(MsgKind::Information, text); }
void showWarning(const std::string& text) { messageBox(MsgKind::Warning, text); }
void showError(const std::string& text) { messageBox(MsgKind::Error, text); }
void showPlain(const std::string& text) { messageBox(MsgKind::Plain, text); }
bool confirm(const std::string& text) {
  return messageBox(MsgKind::Confirmation, text, kYesNo) == mrYes;
}

int messageBoxWithDefaultCursor(MsgKind kind, const std::string& text, const Buttons& buttons) {
  backend().setCursor(Cursor::Default);
  return messageBox(kind, text, buttons);
}

// The old cursor is read before the wait cursor is set. In nested use the inner object therefore
// finds Wait and puts Wait back, and the outermost one restores the original.
WaitCursor::WaitCursor() : previous_(backend().cursor()) { backend().setCursor(Cursor::Wait); }

WaitCursor::~WaitCursor() {
  if (active_) backend().setCursor(previous_);
}

// Sets Default instead of previous_, which may itself be Wait when an outer WaitCursor is alive.
// Further calls do nothing.
void WaitCursor::restore() {
  if (!active_) return;
  active_ = false;
  backend().setCursor(Cursor::Default);
}

}  // namespace kx::ui
