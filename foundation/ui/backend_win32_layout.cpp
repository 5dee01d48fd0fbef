/*
 * Turns a form model into the words of a Win32 dialog template, and translates file filters and
 * message box requests into the system's own formats. layoutDialog runs a Builder over the form.
 * It either converts the model's pixel positions or stacks the controls itself, and both ways go
 * through addControl, which appends DialogItems to one DialogLayout. dialogTemplate then writes
 * that layout through a TemplateWriter in the field order and alignment the system reads. An
 * item's id follows from its place in the list, so items may only be appended. No window is
 * created here.
 */
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "foundation/platform/wide_text_win32.h"
#include "foundation/ui/backend_win32.h"

namespace kx::ui::win32 {
namespace {

using platform::wide;

constexpr int kMargin = 7;    // dialog border to controls
constexpr int kGap = 4;       // between controls
constexpr int kMinWidth = 220;
constexpr int kButtonHeight = 14;
constexpr int kComboDropDown = 80;  // height of a combo box's open list

bool isContainer(ControlKind kind) {
  return kind == ControlKind::GroupBox || kind == ControlKind::Panel || kind == ControlKind::RadioGroup;
}

// Width of a push button for its caption: about 4 dialog units a character.
int buttonWidth(const std::string& caption) {
  // Counts wide characters, not the caption's bytes, so an umlaut is one character. "Abbrechen"
  // gives 9 * 4 + 12 = 48 and is raised to 50; ten characters give 52.
  const int characters = static_cast<int>(platform::wide(caption).size());
  return std::max(50, characters * 4 + 12);
}

int textLines(const std::string& text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Good for one build() only, which moves layout_ out. The form must outlive the Builder, and its
// controls must outlive the layout, whose items point to them.
class Builder {
 public:
  explicit Builder(const Form& form) : form_(form) {
    // Containers are collected before anything is placed, so a control may come in the list before
    // the container it names.
    for (const auto& c : form.controls())
      if (isContainer(c->kind())) containers_[c->name()] = c.get();
  }

  DialogLayout build() {
    layout_.caption = wide(form_.caption);
    if (modelHasLayout())
      placeFromModel();
    else
      placeTopToBottom();
    return std::move(layout_);
  }

 private:
  // The container a control sits in; empty for the form itself (also when
  // the named container does not exist).
  std::string parentOf(const Control& c) const {
    // A control naming itself has to count as the form's child: flow starts at the form and
    // descends container by container, so it would never reach such a control.
    return containers_.count(c.parent) && c.parent != c.name() ? c.parent : std::string();
  }

  // Only visible controls decide. A single one without a size sends the whole form to
  // placeTopToBottom, as does a form with no visible control; the two ways are not mixed.
  bool modelHasLayout() const {
    bool any = false;
    for (const auto& c : form_.controls()) {
      if (!c->visible) continue;
      if (c->bounds.width <= 0 || c->bounds.height <= 0) return false;
      any = true;
    }
    return any;
  }

  // The returned reference points into layout_.items, and the next add may reallocate that vector,
  // so don't keep it.
  DialogItem& add(const Control& c, const wchar_t* windowClass, unsigned long style, Rect rect,
                  std::wstring text, int entry = -1) {
    DialogItem item;
    item.control = &c;
    item.entry = entry;
    item.windowClass = windowClass;
    item.text = std::move(text);
    item.style = WS_CHILD | style | (c.visible ? WS_VISIBLE : 0) | (c.enabled ? 0 : WS_DISABLED);
    item.rect = rect;
    // The id is 100 plus the item's index: the first item gets 100, the third 102. An id therefore
    // leads back to its item by subtracting kFirstControlId.
    item.id = static_cast<unsigned short>(kFirstControlId + layout_.items.size());
    layout_.items.push_back(std::move(item));
    return layout_.items.back();
  }

  // The Win32 control (or controls) of one model control at rect.
  void addControl(const Control& c, Rect rect) {
    switch (c.kind()) {
      case ControlKind::Label:
        add(c, L"STATIC", SS_LEFT, rect, wide(c.caption));
        break;
      case ControlKind::Edit:
      case ControlKind::SpinEdit:
        add(c, L"EDIT",
            WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (c.password ? ES_PASSWORD : 0) |
                (c.readOnly ? ES_READONLY : 0) | (c.kind() == ControlKind::SpinEdit ? ES_NUMBER : 0),
            rect, wide(c.text));
        break;
      case ControlKind::Memo:
        // ES_WANTRETURN lets Enter start a new line in the memo instead of pressing the dialog's
        // default button.
        add(c, L"EDIT",
            WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                (c.readOnly ? ES_READONLY : 0),
            rect, wide(c.memoText()));
        break;
      case ControlKind::CheckBox:
        // Not automatic: a click goes through the model, which toggles.
        add(c, L"BUTTON", BS_CHECKBOX | WS_TABSTOP, rect, wide(c.caption));
        break;
      case ControlKind::RadioButton:
        // Not automatic either: Form::click clears the other buttons of the same group in the
        // model.
        add(c, L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, rect, wide(c.caption));
        break;
      case ControlKind::RadioGroup: {
        add(c, L"BUTTON", BS_GROUPBOX, rect, wide(c.caption));
        int y = rect.top + 12;
        // Entries are 11 units apart and 10 high, starting 12 below the top to clear the caption.
        // Each carries its index, since all of them share the same model control.
        for (size_t i = 0; i < c.items.size(); ++i, y += 11)
          add(c, L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, {rect.left + 6, y, rect.width - 12, 10},
              wide(c.items[i]), static_cast<int>(i));
        break;
      }
      case ControlKind::ListBox:
        // LBS_NOTIFY makes the list report selections and double clicks; LBS_NOINTEGRALHEIGHT
        // keeps the height laid out here instead of rounding it to whole rows. The entries are not
        // part of the layout and must be added once the list exists.
        add(c, L"LISTBOX",
            WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                (c.multiSelect ? LBS_MULTIPLESEL : 0),
            rect, L"");
        break;
      case ControlKind::ComboBox:
        // The template's height includes the open list.
        add(c, L"COMBOBOX",
            WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | (c.readOnly ? CBS_DROPDOWNLIST : CBS_DROPDOWN),
            {rect.left, rect.top, rect.width, rect.height + kComboDropDown}, wide(c.text));
        break;
      case ControlKind::Button:
        add(c, L"BUTTON", WS_TABSTOP | (c.modalResult == mrOk ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), rect,
            wide(c.caption));
        break;
      case ControlKind::DatePicker:
        // This class belongs to the common controls library, which must be loaded and registered
        // before the dialog is created, or creation fails.
        add(c, L"SysDateTimePick32", WS_TABSTOP, rect, L"");
        break;
      case ControlKind::Image:
        add(c, L"STATIC", SS_ETCHEDFRAME, rect, L"");
        break;
      case ControlKind::StatusBar:
        add(c, L"STATIC", SS_LEFTNOWORDWRAP | SS_SUNKEN, rect, wide(c.text));
        break;
      case ControlKind::GroupBox:
        add(c, L"BUTTON", BS_GROUPBOX, rect, wide(c.caption));
        break;
      case ControlKind::Panel:
        add(c, L"STATIC", SS_ETCHEDFRAME, rect, L"");
        break;
    }
  }

  // ---- positions from the model (pixels, children relative to their container)

  Rect absoluteBounds(const Control& c) const {
    Rect r = c.bounds;
    std::string parent = parentOf(c);
    // Adds up the offsets of the enclosing containers: left 10 in a panel at 20 in a group at 5
    // gives 35. The limit of 16 levels ends the walk when containers name each other in a circle.
    for (int depth = 0; !parent.empty() && depth < 16; ++depth) {
      const Control& p = *containers_.at(parent);
      r.left += p.bounds.left;
      r.top += p.bounds.top;
      parent = parentOf(p);
    }
    return r;
  }

  void placeFromModel() {
    int right = 0;
    int bottom = 0;
    for (const auto& c : form_.controls()) {
      const Rect px = absoluteBounds(*c);
      right = std::max(right, px.left + px.width);
      bottom = std::max(bottom, px.top + px.height);
      addControl(*c, {pixelsToDluX(px.left), pixelsToDluY(px.top), pixelsToDluX(px.width),
                      pixelsToDluY(px.height)});
    }
    // A client size set in the form wins; otherwise the dialog reaches just to the outermost right
    // and bottom edges, hidden controls included.
    layout_.width = pixelsToDluX(form_.clientWidth > 0 ? form_.clientWidth : right);
    layout_.height = pixelsToDluY(form_.clientHeight > 0 ? form_.clientHeight : bottom);
  }

  // ---- top to bottom

  static int heightOf(const Control& c) {
    switch (c.kind()) {
      case ControlKind::Label: return 8 * textLines(c.caption) + 1;
      case ControlKind::Memo: return 48;
      case ControlKind::CheckBox:
      case ControlKind::RadioButton: return 10;
      case ControlKind::ListBox: return 64;
      case ControlKind::Button: return kButtonHeight;
      case ControlKind::Image: return 60;
      case ControlKind::StatusBar: return 11;
      default: return 13;  // single-line inputs
    }
  }

  // Only buttons directly on the form go to the bottom row; a button inside a container stays in
  // the column with its neighbours.
  static bool inButtonRow(const Control& c, const std::string& parent) {
    return parent.empty() && c.kind() == ControlKind::Button;
  }

  // Lays out the children of parent into the column [x, x + width) from y on;
  // returns the y below the last.
  int flow(const std::string& parent, int x, int y, int width) {
    bool first = true;
    for (const auto& c : form_.controls()) {
      if (parentOf(*c) != parent || inButtonRow(*c, parent)) continue;
      if (!first) y += kGap;
      first = false;
      switch (c->kind()) {
        case ControlKind::GroupBox:
        case ControlKind::Panel: {
          // Remembers the index, not a reference, because the nested flow appends items and may
          // move the vector. The container is added first with height 0, as its height is known
          // only after its children are placed.
          const size_t index = layout_.items.size();
          addControl(*c, {x, y, width, 0});
          const int top = c->kind() == ControlKind::GroupBox ? y + 11 : y + 5;
          const int inner = flow(c->name(), x + 6, top, width - 12);
          // Leaves 5 units below the last child, and at least 6 inside an empty container. A group
          // at y 7 with one edit: children start at 18 and end at 31, so its height is 36 - 7 =
          // 29.
          layout_.items[index].rect.height = std::max(inner + 5, top + 6) - y;
          y += layout_.items[index].rect.height;
          break;
        }
        case ControlKind::RadioGroup: {
          // Must match the spacing in addControl: three entries give 12 + 33 + 3 = 48, and the
          // last button ends at 44.
          const int h = 12 + 11 * static_cast<int>(c->items.size()) + 3;
          addControl(*c, {x, y, width, h});
          y += h;
          break;
        }
        case ControlKind::Button: {
          addControl(*c, {x, y, buttonWidth(c->caption), kButtonHeight});
          y += kButtonHeight;
          break;
        }
        default: {
          const int h = heightOf(*c);
          addControl(*c, {x, y, width, h});
          y += h;
          break;
        }
      }
    }
    return y;
  }

  void placeTopToBottom() {
    std::vector<const Control*> buttons;
    int row = 0;
    for (const auto& c : form_.controls()) {
      if (!inButtonRow(*c, parentOf(*c))) continue;
      buttons.push_back(c.get());
      // The row is measured before flow runs, since a wide row widens the dialog and with it the
      // column. Two buttons of 50 make 104, so the width stays 220 and the row starts at 220 - 7 -
      // 104 = 109.
      row += (row ? kGap : 0) + buttonWidth(c->caption);
    }
    layout_.width = std::max(kMinWidth, row + 2 * kMargin);
    int y = flow("", kMargin, kMargin, layout_.width - 2 * kMargin);
    if (!buttons.empty()) {
      y += 2 * kGap;
      int x = layout_.width - kMargin - row;  // right-aligned
      for (const Control* b : buttons) {
        const int w = buttonWidth(b->caption);
        addControl(*b, {x, y, w, kButtonHeight});
        x += w + kGap;
      }
      y += kButtonHeight;
    }
    layout_.height = y + kMargin;
  }

  const Form& form_;
  std::map<std::string, const Control*> containers_;
  DialogLayout layout_;
};

// Writes 16-bit words; the template is read as such.
class TemplateWriter {
 public:
  // Keeps the low 16 bits, so a negative coordinate survives as a signed word: -3 becomes 0xFFFD.
  void word(unsigned v) { words_.push_back(static_cast<uint16_t>(v)); }
  // Low word first, the little-endian order in which Windows reads a DWORD; finish packs the word
  // pairs the same way.
  void dword(unsigned long v) {
    word(v & 0xFFFF);
    word((v >> 16) & 0xFFFF);
  }
  void text(const std::wstring& s) {
    for (wchar_t ch : s) word(static_cast<uint16_t>(ch));
    word(0);
  }
  void alignDword() {
    if (words_.size() % 2) word(0);
  }
  std::vector<unsigned long> finish() {
    alignDword();
    std::vector<unsigned long> out(words_.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<unsigned long>(words_[2 * i]) | (static_cast<unsigned long>(words_[2 * i + 1]) << 16);
    return out;
  }

 private:
  std::vector<uint16_t> words_;
};

}  // namespace

// MulDiv rounds to the nearest unit instead of cutting off: 100 pixels become 67 units across and
// 62 down.
int pixelsToDluX(int pixels) { return MulDiv(pixels, 4, 6); }
int pixelsToDluY(int pixels) { return MulDiv(pixels, 8, 13); }

DialogLayout layoutDialog(const Form& form) { return Builder(form).build(); }

std::vector<unsigned long> dialogTemplate(const DialogLayout& layout) {
  TemplateWriter w;
  // DLGTEMPLATE
  w.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
  w.dword(0);
  w.word(static_cast<unsigned>(layout.items.size()));
  // Position 0, 0 has no effect on where the dialog appears, because DS_CENTER centres it.
  w.word(0);
  w.word(0);
  w.word(static_cast<unsigned>(layout.width));
  w.word(static_cast<unsigned>(layout.height));
  w.word(0);  // no menu
  w.word(0);  // the dialog class
  w.text(layout.caption);
  // Size and font name must follow the caption because DS_SETFONT is set; without that style the
  // system would not expect them here.
  w.word(8);  // points
  w.text(L"MS Shell Dlg");
  for (const DialogItem& item : layout.items) {
    // DLGITEMTEMPLATE, each on a DWORD boundary
    w.alignDword();
    w.dword(item.style);
    w.dword(item.exStyle);
    w.word(static_cast<unsigned>(item.rect.left));
    w.word(static_cast<unsigned>(item.rect.top));
    w.word(static_cast<unsigned>(item.rect.width));
    w.word(static_cast<unsigned>(item.rect.height));
    w.word(item.id);
    w.text(item.windowClass);
    w.text(item.text);
    // This count ends every item, even when zero; leaving it out would shift all that follows.
    w.word(0);  // no creation data
  }
  return w.finish();
}

// "Text|*.txt" becomes Text NUL *.txt NUL NUL. An empty filter gives an empty string without
// terminators.
std::wstring fileFilter(const std::string& filter) {
  if (filter.empty()) return {};
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (parts.size() % 2) parts.push_back("*.*");
  std::wstring out;
  for (const auto& part : parts) {
    out += wide(part);
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

// An empty button set is treated as kOk. The matching set's flags are combined with the kind's
// icon, so a confirmation with yes and no gives MB_YESNO | MB_ICONQUESTION.
std::optional<unsigned> messageBoxFlags(MsgKind kind, const Buttons& buttons) {
  static const std::vector<std::pair<Buttons, unsigned>> sets = {
      {{mrOk}, MB_OK},
      {{mrOk, mrCancel}, MB_OKCANCEL},
      {{mrYes, mrNo}, MB_YESNO},
      {{mrYes, mrNo, mrCancel}, MB_YESNOCANCEL},
      {{mrRetry, mrCancel}, MB_RETRYCANCEL},
      {{mrAbort, mrRetry, mrIgnore}, MB_ABORTRETRYIGNORE},
  };
  unsigned icon = 0;
  switch (kind) {
    case MsgKind::Plain: icon = 0; break;
    case MsgKind::Information: icon = MB_ICONINFORMATION; break;
    case MsgKind::Warning: icon = MB_ICONWARNING; break;
    case MsgKind::Error: icon = MB_ICONERROR; break;
    case MsgKind::Confirmation: icon = MB_ICONQUESTION; break;
  }
  const Buttons& wanted = buttons.empty() ? kOk : buttons;
  for (const auto& [set, flags] : sets)
    if (set == wanted) return flags | icon;
  return std::nullopt;
}

std::string messageBoxCaption(MsgKind kind) {
  switch (kind) {
    case MsgKind::Plain: return "KARTIX";
    case MsgKind::Information: return "Information";
    case MsgKind::Warning: return "Warnung";
    case MsgKind::Error: return "Fehler";
    case MsgKind::Confirmation: return "Bestätigen";
  }
  return "KARTIX";
}

}  // namespace kx::ui::win32
