#pragma once
// The native Windows backend's pure parts: how a form becomes a dialog
// template, how the toolkit's file filter becomes the file dialog's, which
// message box shows a kind with its buttons. backend_win32.cpp shows them.
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/backend.h"

namespace kx::ui::win32 {

// First id of a form's controls: below it are the system's IDOK, IDCANCEL ...
inline constexpr unsigned short kFirstControlId = 100;

// One Win32 control of a dialog. A model control may need several: a radio
// group is a group box and one radio button per entry.
struct DialogItem {
  const Control* control = nullptr;
  int entry = -1;              // radio group: the entry this radio button shows
  std::wstring windowClass;    // L"BUTTON", L"EDIT", L"STATIC", ...
  std::wstring text;
  unsigned long style = 0;     // WS_* and the class's own styles
  unsigned long exStyle = 0;
  Rect rect;                   // dialog units, relative to the dialog's client area
  unsigned short id = 0;
};

struct DialogLayout {
  std::wstring caption;
  int width = 0;               // client area in dialog units
  int height = 0;
  std::vector<DialogItem> items;
};

// Dialog units per pixel of the model (the dialog font, MS Shell Dlg 8 pt:
// 6 x 13 pixels per base unit at 96 dpi; a dialog unit is a quarter of its
// width and an eighth of its height).
int pixelsToDluX(int pixels);
int pixelsToDluY(int pixels);

// The dialog of a form. Positions come from the model when every visible
// control has a size (children relative to their container, as the toolkit
// keeps them); otherwise the controls go top to bottom in their order,
// containers around their children, the form's buttons in a row at the
// bottom. Invisible controls are laid out too (the model may show them later).
DialogLayout layoutDialog(const Form& form);

// The in-memory DLGTEMPLATE of a layout (DS_SETFONT, MS Shell Dlg 8 pt), ready
// for DialogBoxIndirectParamW / CreateDialogIndirectParamW. Kept in DWORDs,
// whose alignment the format needs.
std::vector<unsigned long> dialogTemplate(const DialogLayout& layout);

// "Beschreibung|*.ext|Alle|*.*" as the toolkit writes it to the file dialog's
// filter: the pairs separated by NUL characters, ended by two. A description
// without pattern gets "*.*".
std::wstring fileFilter(const std::string& filter);

// MessageBoxW's flags for a kind and a button set; nullopt when MessageBoxW
// has no such set (the backend then shows a dialog of its own). The box's
// answer (IDOK, IDYES ...) is the modal result of the same number.
std::optional<unsigned> messageBoxFlags(MsgKind kind, const Buttons& buttons);

// The box's German caption ("Warnung", "Fehler" ...).
std::string messageBoxCaption(MsgKind kind);

}  // namespace kx::ui::win32
