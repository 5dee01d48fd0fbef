// The native backend: the form model shown as Win32 dialogs built at run
// time (an in-memory dialog template per form), message boxes, the common
// file dialogs, the folder dialog and the wait cursor. Used by a plug-in in a
// host that offers no backend of its own (the real host).
#include <windows.h>
// After windows.h (their types and constants; the functions are loaded):
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "foundation/platform/dynlib.h"
#include "foundation/platform/wide_text_win32.h"
#include "foundation/ui/backend_win32.h"

namespace kx::ui {
namespace win32 {
namespace {

using platform::narrow;
using platform::wide;

// The buffer has one extra character for the terminating null. GetWindowTextW returns the count
// without it, so the resize cuts it off; a failure returns 0 and gives empty text.
std::string windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return narrow(text);
}

// Sets a window's text only when it differs: an edit keeps its caret, and
// no change notification is sent for nothing.
void setWindowText(HWND window, const std::string& text) {
  if (windowText(window) != text) SetWindowTextW(window, wide(text).c_str());
}

// A function of a system library, loaded when first needed. The dialogs'
// libraries beyond USER32 (COMCTL32, COMDLG32, SHELL32, OLE32) are not
// imported: a plug-in's DLL then needs nothing the host's machines might
// lack, and a program that shows no such dialog never starts what those
// libraries bring along (under Wine, their start costs seconds). Null when
// the library or function is missing.
void* systemSymbol(const char* library, const char* name) {
  // Libraries stay loaded in this map, which keeps the function pointers handed out valid. A
  // failed load leaves a null entry, so the next request tries again.
  static std::map<std::string, std::unique_ptr<platform::Library>> loaded;
  auto& entry = loaded[library];
  if (!entry) {
    const char* root = std::getenv("SystemRoot");
    // The full System32 path bypasses the DLL search order, so a library of the same name beside
    // the program is not picked up.
    entry = platform::Library::load(std::string(root ? root : "C:\\Windows") + "\\System32\\" + library);
    if (!entry) return nullptr;
  }
  return entry->symbol(name);
}

// The cast is unchecked: Function must match the real signature and calling convention. Callers
// have to test for null before calling.
template <class Function>
Function systemFunction(const char* library, const char* name) {
  return reinterpret_cast<Function>(systemSymbol(library, name));
}

// The date picker's window class.
void initCommonControls() {
  // The static initializer runs the registration once per process; the outcome, success or
  // failure, is kept and not tried again.
  static const bool done = [] {
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init = systemFunction<Init>("comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    return init && init(&icc) != FALSE;
  }();
  (void)done;
}

// A form on the screen: its layout, its window, and what its lists show.
struct OpenDialog : std::enable_shared_from_this<OpenDialog> {
  // The layout is computed once, on opening. Handlers may change controls while the form is shown,
  // but sync() walks just the items laid out here.
  OpenDialog(Form& f, bool m) : form(f), modal(m), layout(layoutDialog(f)) {}

  // Not owned: the form must outlive this object or be taken out through formGone() first.
  Form& form;
  bool modal;
  DialogLayout layout;
  // Set by WM_INITDIALOG and cleared when the form closes; sync() and afterEvent() take null to
  // mean there is nothing left to update.
  HWND window = nullptr;
  // Changing a control can send the same notifications as a user's action. While this is set,
  // dialogProc ignores them, so the model's own values are not fed back as input.
  bool syncing = false;  // the backend itself is changing the controls
  std::map<const Control*, std::vector<std::string>> listed;  // entries a list or combo shows

  // Control ids run on from kFirstControlId in layout order, so kFirstControlId + 2 is items[2].
  // Other ids, such as IDCANCEL, give null.
  const DialogItem* item(int id) const {
    const int index = id - kFirstControlId;
    if (index < 0 || index >= static_cast<int>(layout.items.size())) return nullptr;
    return &layout.items[static_cast<size_t>(index)];
  }
};

// Puts a list's or combo box's entries into its window when they changed.
void syncEntries(OpenDialog& d, const Control& c, HWND window, bool combo) {
  // The first access creates an empty list, which matches a new control without entries.
  auto& shown = d.listed[&c];
  // Refilling drops the selection and scroll position, so it happens just when the entries differ.
  if (shown != c.items) {
    SendMessageW(window, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const auto& entry : c.items)
      SendMessageW(window, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(wide(entry).c_str()));
    shown = c.items;
  }
  if (combo) {
    // No selection is -1 on both sides: CB_GETCURSEL returns CB_ERR, which is -1, and setting -1
    // clears the selection.
    if (SendMessageW(window, CB_GETCURSEL, 0, 0) != c.itemIndex)
      SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(c.itemIndex), 0);
    // Comes after the selection, because clearing that also empties the edit field. With no entry
    // chosen, the field shows the typed text.
    if (c.itemIndex < 0) setWindowText(window, c.text);
  } else if (c.multiSelect) {
    // A multiple selection has no single index, so the state of each entry is set on its own.
    for (size_t i = 0; i < c.items.size(); ++i)
      SendMessageW(window, LB_SETSEL, c.isSelected(static_cast<int>(i)) ? TRUE : FALSE, static_cast<LPARAM>(i));
  } else if (SendMessageW(window, LB_GETCURSEL, 0, 0) != c.itemIndex) {
    SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(c.itemIndex), 0);
  }
}

// Model -> window: every control shows what its model holds now.
void sync(OpenDialog& d) {
  if (!d.window) return;
  // Must be set before the first change: an edit control sends EN_CHANGE from within the call that
  // sets its text.
  d.syncing = true;
  setWindowText(d.window, d.form.caption);
  for (const DialogItem& item : d.layout.items) {
    const Control& c = *item.control;
    HWND w = GetDlgItem(d.window, item.id);
    if (!w) continue;
    if ((IsWindowEnabled(w) != FALSE) != c.enabled) EnableWindow(w, c.enabled);
    // Reads the control's own style bit. IsWindowVisible would also report false while the dialog
    // around it is still hidden, as it is during WM_INITDIALOG.
    if (((GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0) != c.visible) ShowWindow(w, c.visible ? SW_SHOWNA : SW_HIDE);
    switch (c.kind()) {
      case ControlKind::Label:
      case ControlKind::GroupBox:
      case ControlKind::Button:
        setWindowText(w, c.caption);
        break;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        setWindowText(w, c.caption);
        SendMessageW(w, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ControlKind::RadioGroup:
        // A radio group has several windows for one control: a negative entry is the frame with
        // the caption, entry n the button for items[n].
        if (item.entry < 0) {
          setWindowText(w, c.caption);
        } else {
          // A handler may have shortened the list since the layout was made; a button past its end
          // keeps its old text.
          if (item.entry < static_cast<int>(c.items.size())) setWindowText(w, c.items[static_cast<size_t>(item.entry)]);
          SendMessageW(w, BM_SETCHECK, c.itemIndex == item.entry ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        break;
      case ControlKind::Edit:
      case ControlKind::SpinEdit:
        // The limit applies to typing, not to text set by the program. A maxLength of 0 selects
        // the edit control's own maximum.
        SendMessageW(w, EM_SETLIMITTEXT, static_cast<WPARAM>(c.maxLength), 0);
        setWindowText(w, c.text);
        break;
      case ControlKind::Memo:
        setWindowText(w, c.memoText());
        break;
      case ControlKind::StatusBar:
        setWindowText(w, c.text);
        break;
      case ControlKind::ListBox:
        syncEntries(d, c, w, false);
        break;
      case ControlKind::ComboBox:
        syncEntries(d, c, w, true);
        break;
      case ControlKind::DatePicker: {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(c.date.year);
        st.wMonth = static_cast<WORD>(c.date.month);
        st.wDay = static_cast<WORD>(c.date.day);
        SendMessageW(w, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
        break;
      }
      case ControlKind::Image:
      case ControlKind::Panel:
        break;
    }
  }
  d.syncing = false;
}

// Window -> model: a user's action on one control, through the model's
// operations, which run the control's handlers.
void operate(OpenDialog& d, const DialogItem& item, int code) {
  Form& form = d.form;
  const Control& c = *item.control;
  const std::string& name = c.name();
  HWND w = GetDlgItem(d.window, item.id);
  switch (c.kind()) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      if (code == BN_CLICKED) form.click(name);
      break;
    case ControlKind::RadioGroup:
      // The frame has entry -1 and cannot be chosen.
      if (code == BN_CLICKED && item.entry >= 0) form.select(name, item.entry);
      break;
    case ControlKind::Edit:
    case ControlKind::SpinEdit:
    case ControlKind::Memo:
      // EN_CHANGE comes after the edit has taken the change, so the window already holds the new
      // text.
      if (code == EN_CHANGE) form.setText(name, windowText(w));
      break;
    case ControlKind::ListBox:
      if (code == LBN_DBLCLK) {
        form.doubleClick(name);
      } else if (code == LBN_SELCHANGE) {
        // In a multiple selection the caret marks the entry the user has just acted on, and that
        // one is toggled in the model.
        if (c.multiSelect)
          form.toggleSelection(name, static_cast<int>(SendMessageW(w, LB_GETCARETINDEX, 0, 0)));
        else
          form.select(name, static_cast<int>(SendMessageW(w, LB_GETCURSEL, 0, 0)));
      }
      break;
    case ControlKind::ComboBox:
      // At CBN_SELCHANGE the edit field may still show the previous entry, so the index is read
      // instead of the text.
      if (code == CBN_SELCHANGE)
        form.select(name, static_cast<int>(SendMessageW(w, CB_GETCURSEL, 0, 0)));
      else if (code == CBN_EDITCHANGE)
        form.setText(name, windowText(w));
      break;
    default:
      break;
  }
}

// Calls MessageBoxW directly, not through the backend, so reporting an error builds no further
// form.
void showHandlerError(HWND owner, const std::exception& e) {
  MessageBoxW(owner, wide(e.what()).c_str(), wide(messageBoxCaption(MsgKind::Error)).c_str(), MB_OK | MB_ICONERROR);
}

// After an event: a modal form whose result is set closes; otherwise the
// window shows the model's state (a handler may have changed any control).
void afterEvent(OpenDialog& d) {
  if (!d.window) return;  // a non-modal form closed by its handler
  if (d.modal && d.form.modalResult != mrNone) {
    // EndDialog only marks the dialog for closing; DialogBoxIndirectParamW in showModal() returns
    // after this message has been handled. No sync is needed for a window about to disappear.
    EndDialog(d.window, d.form.modalResult);
    return;
  }
  sync(d);
}

// Serves modal and non-modal forms alike. User input goes to operate(), which changes the model
// and runs handlers, and then to afterEvent(), which closes the dialog or copies the model back.
// TRUE means handled; FALSE leaves the message to the default processing. Exceptions are caught
// here because they must not pass through the system's calling frames.
INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* d = reinterpret_cast<OpenDialog*>(lParam);
    // Just this message carries the OpenDialog pointer; later ones read it back from the window.
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    d->window = window;
    const Form& form = d->form;
    // The form's bounds supply the position alone. SWP_NOSIZE keeps the size that came from the
    // template.
    if (form.bounds.width > 0)
      SetWindowPos(window, nullptr, form.bounds.left, form.bounds.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (form.stayOnTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    d->form.markShown(true);
    try {
      d->form.runOnShow();
    } catch (const std::exception& e) {
      showHandlerError(window, e);
    }
    // Runs after the show handler, so what it changed is in the first picture the user sees.
    sync(*d);
    return TRUE;
  }
  auto* d = reinterpret_cast<OpenDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no pointer is stored yet.
  if (!d) return FALSE;
  // A handler may close a non-modal form, which forgets it: keep it until done.
  const std::shared_ptr<OpenDialog> keep = d->shared_from_this();
  try {
    switch (message) {
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {  // Escape or the close box
          d->form.close(mrCancel);
          afterEvent(*d);
          return TRUE;
        }
        const DialogItem* item = d->item(id);
        // Drops notifications from unknown ids and those caused by sync() itself.
        if (!item || d->syncing) return FALSE;
        operate(*d, *item, HIWORD(wParam));
        afterEvent(*d);
        return TRUE;
      }
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        const DialogItem* item = d->item(static_cast<int>(header->idFrom));
        if (!item || d->syncing || header->code != DTN_DATETIMECHANGE) return FALSE;
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
        // Without a valid date in the picker the model keeps its own, and the sync that follows
        // shows it again.
        if (change->dwFlags == GDT_VALID)
          d->form.setDate(item->control->name(),
                          Date{change->st.wYear, change->st.wMonth, change->st.wDay});
        afterEvent(*d);
        return TRUE;
      }
      default:
        return FALSE;
    }
  } catch (const std::exception& e) {
    showHandlerError(window, e);
    return TRUE;
  }
}

// The folder dialog can take a preselection once it is initialized. TRUE tells it that start is a
// path and not an item list; an empty path leaves the dialog's own choice.
int CALLBACK browseCallback(HWND window, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start && *reinterpret_cast<const wchar_t*>(start))
    SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

class NativeBackend final : public Backend {
 public:
  int messageBox(MsgKind kind, const std::string& text, const Buttons& buttons) override {
    if (const auto flags = messageBoxFlags(kind, buttons)) {
      const int answer = MessageBoxW(GetActiveWindow(), wide(text).c_str(), wide(messageBoxCaption(kind)).c_str(),
                                     *flags | MB_SETFOREGROUND);
      // MessageBoxW returns 0 when the box could not be shown, which counts as cancelled.
      return answer == 0 ? mrCancel : answer;  // the box's IDs are the modal results
    }
    // A button set MessageBoxW does not have: a form of the text and the buttons.
    Form box("TMessageForm", messageBoxCaption(kind));
    box.add(ControlKind::Label, "Message", text);
    for (size_t i = 0; i < buttons.size(); ++i)
      box.add(ControlKind::Button, "Button" + std::to_string(i + 1), modalResultName(buttons[i])).modalResult =
          buttons[i];
    // Takes the same route as any other form; box is a local object, which works because
    // showModal() returns only after the dialog has ended.
    return showModal(box);
  }

  int showModal(Form& form) override {
    initCommonControls();
    // A result left from an earlier showing would make afterEvent() close the dialog at the first
    // event.
    form.modalResult = mrNone;
    auto d = std::make_shared<OpenDialog>(form, true);
    // The system wants the template aligned to four bytes, which the unsigned long elements
    // provide.
    const std::vector<unsigned long> dialog = dialogTemplate(d->layout);
    open_.push_back(d);
    // Runs its own message loop until EndDialog. The raw pointer passed along stays valid because
    // d holds a reference for the whole call.
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()),
                                GetActiveWindow(), dialogProc, reinterpret_cast<LPARAM>(d.get()));
    // Searched for by value, since handlers may have opened or closed non-modal forms meanwhile
    // and d need not be the last entry.
    open_.erase(std::find(open_.begin(), open_.end(), d));
    // A timer tick may still hold a copy of d; with the window null, afterEvent() leaves it alone.
    d->window = nullptr;
    if (result == -1)
      std::fprintf(stderr, "Form %s: the dialog cannot be created: %s\n", form.className.c_str(),
                   platform::systemErrorText(GetLastError()).c_str());
    // Also covers a dialog that could not be created: the caller gets mrCancel, and the close
    // handler below still runs.
    if (form.modalResult == mrNone) form.modalResult = mrCancel;
    form.runOnClose();
    form.markShown(false);
    return form.modalResult;
  }

  // Returns while the form stays open, its messages being delivered by the thread's message loop.
  // WM_INITDIALOG is handled inside the create call, so the show handler has already run when that
  // returns.
  void showNonModal(Form& form) override {
    initCommonControls();
    auto d = std::make_shared<OpenDialog>(form, false);
    const std::vector<unsigned long> dialog = dialogTemplate(d->layout);
    open_.push_back(d);
    HWND window =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()),
                                   GetActiveWindow(), dialogProc, reinterpret_cast<LPARAM>(d.get()));
    if (!window) {
      open_.pop_back();
      std::fprintf(stderr, "Form %s: the window cannot be created: %s\n", form.className.c_str(),
                   platform::systemErrorText(GetLastError()).c_str());
      form.markShown(true);  // shown as far as the model goes; closing it forgets it
      return;
    }
    ShowWindow(window, SW_SHOW);
  }

  void formGone(Form& form) override {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      // Modal entries are skipped, as showModal() removes its own.
      if (&(*it)->form != &form || (*it)->modal) continue;
      const std::shared_ptr<OpenDialog> d = *it;
      open_.erase(it);
      HWND window = d->window;
      // Cleared before DestroyWindow, so messages sent during destruction find no window to
      // update. The local reference d keeps the object alive after the erase.
      d->window = nullptr;
      if (window) DestroyWindow(window);
      return;
    }
  }

  bool openFile(FileDialog& dialog) override { return fileDialog(dialog, false); }
  bool saveFile(FileDialog& dialog) override { return fileDialog(dialog, true); }

  bool selectDirectory(DirDialog& dialog) override {
    using CoInit = HRESULT(WINAPI*)(void*, DWORD);
    using CoUninit = void(WINAPI*)();
    using CoFree = void(WINAPI*)(void*);
    using Browse = PIDLIST_ABSOLUTE(WINAPI*)(BROWSEINFOW*);
    using PathOf = BOOL(WINAPI*)(PCIDLIST_ABSOLUTE, wchar_t*);
    const auto coInitialize = systemFunction<CoInit>("ole32.dll", "CoInitializeEx");
    const auto coUninitialize = systemFunction<CoUninit>("ole32.dll", "CoUninitialize");
    const auto coTaskMemFree = systemFunction<CoFree>("ole32.dll", "CoTaskMemFree");
    const auto browse = systemFunction<Browse>("shell32.dll", "SHBrowseForFolderW");
    const auto pathOf = systemFunction<PathOf>("shell32.dll", "SHGetPathFromIDListW");
    // Checked before COM is started, so this early return has nothing to undo.
    if (!coInitialize || !coUninitialize || !coTaskMemFree || !browse || !pathOf) {
      std::fprintf(stderr, "The folder dialog is missing (SHELL32, OLE32)\n");
      return false;
    }
    // The folder dialog's new style needs COM in this thread.
    const HRESULT com = coInitialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The dialog structure holds just pointers into title and start, so both must live until
    // browse() has returned.
    const std::wstring title = wide(dialog.title);
    const std::wstring start = wide(dialog.directory);
    BROWSEINFOW info{};
    info.hwndOwner = GetActiveWindow();
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | (dialog.allowCreate ? 0 : BIF_NONEWFOLDERBUTTON);
    info.lpfn = browseCallback;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    bool chosen = false;
    // Null means the user cancelled; dialog.directory then keeps its value.
    if (PIDLIST_ABSOLUTE folder = browse(&info)) {
      wchar_t path[MAX_PATH] = {};
      if (pathOf(folder, path)) {
        dialog.directory = narrow(path);
        chosen = true;
      }
      // The item list belongs to the caller and comes from COM's allocator, so it goes back there,
      // whether or not it had a path.
      coTaskMemFree(folder);
    }
    // Each successful start needs its counterpart, including S_FALSE for a thread where COM was
    // already running. A failure, such as a different threading model, must not be balanced.
    if (SUCCEEDED(com)) coUninitialize();
    return chosen;
  }

  void setCursor(Cursor c) override {
    cursor_ = c;
    // The cursor ids are resource numbers, whatever the character type.
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(c == Cursor::Wait ? IDC_WAIT : IDC_ARROW)));
  }
  Cursor cursor() const override { return cursor_; }

  // A running system timer is removed first in each case, so a changed interval replaces it and no
  // Timer has two ids.
  void timerChanged(Timer& timer) override {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second != &timer) continue;
      KillTimer(nullptr, it->first);
      timers_.erase(it);
      break;
    }
    // Without a window, SetTimer picks the id itself and returns it, so the map is needed to find
    // the Timer again. Intervals below 1 become 1; an id of 0 means failure and is not stored.
    if (timer.enabled())
      if (const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(std::max(1, timer.interval)), timerProc))
        timers_[id] = &timer;
  }

 private:
  static void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto& self = instance();
    const auto it = self.timers_.find(id);
    // A tick already in the message queue can still arrive after KillTimer, when its id is gone
    // from the map.
    if (it == self.timers_.end()) return;
    try {
      it->second->fire();
    } catch (const std::exception& e) {
      showHandlerError(GetActiveWindow(), e);
    }
    // A tick may change what open forms show.
    const auto open = self.open_;
    for (const auto& d : open) afterEvent(*d);
  }

  bool fileDialog(FileDialog& dialog, bool save) {
    using Show = BOOL(WINAPI*)(OPENFILENAMEW*);
    const auto show = systemFunction<Show>("comdlg32.dll", save ? "GetSaveFileNameW" : "GetOpenFileNameW");
    if (!show) {
      std::fprintf(stderr, "The file dialog is missing (COMDLG32)\n");
      return false;
    }
    const std::wstring filter = fileFilter(dialog.filter);
    const std::wstring title = wide(dialog.title);
    std::string ext = dialog.defaultExt;
    // The system expects the extension without its dot: ".txt" becomes "txt".
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    const std::wstring defaultExt = wide(ext);
    const std::wstring initialDir = wide(dialog.initialDir);
    // Carries the proposed name in and the chosen path out. At most 32767 characters are copied
    // below, so a terminating null remains.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring proposed = wide(dialog.fileName);
    std::copy_n(proposed.begin(), std::min(proposed.size(), file.size() - 1), file.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    // Filters count from 1; 0 would select the custom filter, which is not supplied here.
    ofn.nFilterIndex = static_cast<DWORD>(std::max(1, dialog.filterIndex));
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // Cancelling and failing look the same to the caller, and dialog is left as it was.
    if (!show(&ofn)) return false;
    dialog.fileName = narrow(file.data());
    dialog.filterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
  }

 public:
  // Built on first use and shared by nativeBackend() and timerProc, which gets no object pointer
  // from the system.
  static NativeBackend& instance() {
    static NativeBackend backend;
    return backend;
  }

 private:
  std::vector<std::shared_ptr<OpenDialog>> open_;
  // The timers are not owned: timerChanged() must be called with the timer disabled before one is
  // destroyed, or a later tick would use a dead object.
  std::map<UINT_PTR, Timer*> timers_;
  Cursor cursor_ = Cursor::Default;
};

}  // namespace
}  // namespace win32

// Not null here, so backend() does not get as far as its fallback on Windows.
Backend* nativeBackend() { return &win32::NativeBackend::instance(); }

}  // namespace kx::ui
