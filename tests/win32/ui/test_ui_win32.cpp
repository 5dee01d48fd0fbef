// The native backend's pure parts under Wine: the form's dialog layout and
// its in-memory template, the file dialog's filter, the message box flags.
// Showing real windows is identifier_dialog_shot's job.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/backend_win32.h"

namespace kx::ui::win32 {
namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------- file filter

TEST(FileFilter, PairsEndWithNulAndTheListWithTwo) {
  // The s suffix makes each expected value a std::wstring that keeps its embedded NULs; a plain
  // literal converted through a pointer would end at the first one. So the comparison covers the
  // separators and the closing pair too: "Fotos|*.jpg;*.jpeg" must give the label, NUL, the
  // pattern with its semicolon untouched, then two NULs.
  const struct {
    std::string filter;
    std::wstring expected;
  } cases[] = {
      {"Shape-Dateien (*.shp)|*.shp|Alle Dateien|*.*", L"Shape-Dateien (*.shp)\0*.shp\0Alle Dateien\0*.*\0\0"s},
      {"Fotos|*.jpg;*.jpeg", L"Fotos\0*.jpg;*.jpeg\0\0"s},
      {"Gem\xC3\xA4\xC3\x9F Vorlage|*.dbf", L"Gem\u00e4\u00df Vorlage\0*.dbf\0\0"s},  // UTF-8 in, UTF-16 out
      {"Alle Dateien", L"Alle Dateien\0*.*\0\0"s},                                       // no pattern: all files
      {"", L""s},                                                                          // no filter at all
  };
  for (const auto& c : cases) EXPECT_EQ(fileFilter(c.filter), c.expected) << c.filter;
}

// ---------------------------------------------------------------- message boxes

TEST(MessageBoxFlags, IconOfTheKindAndButtonsOfTheSet) {
  // MB_OK is 0, so the Plain row with no buttons expects an optional that holds 0. That is a
  // different answer from nullopt, which says that no flags fit the set; a test on the value alone
  // would mix the two up.
  const struct {
    MsgKind kind;
    Buttons buttons;
    std::optional<unsigned> expected;
  } cases[] = {
      {MsgKind::Information, kOk, MB_OK | MB_ICONINFORMATION},
      {MsgKind::Warning, kOk, MB_OK | MB_ICONWARNING},
      {MsgKind::Error, kOk, MB_OK | MB_ICONERROR},
      {MsgKind::Plain, {}, MB_OK},
      {MsgKind::Confirmation, kYesNo, MB_YESNO | MB_ICONQUESTION},
      {MsgKind::Confirmation, kYesNoCancel, MB_YESNOCANCEL | MB_ICONQUESTION},
      {MsgKind::Warning, {mrOk, mrCancel}, MB_OKCANCEL | MB_ICONWARNING},
      {MsgKind::Error, {mrRetry, mrCancel}, MB_RETRYCANCEL | MB_ICONERROR},
      {MsgKind::Error, {mrAbort, mrRetry, mrIgnore}, MB_ABORTRETRYIGNORE | MB_ICONERROR},
      // Sets the box cannot show (order, buttons it lacks): a dialog of the backend's own.
      {MsgKind::Confirmation, {mrNo, mrYes}, std::nullopt},
      {MsgKind::Confirmation, {mrYes, mrYesToAll, mrNo}, std::nullopt},
  };
  // Several rows share a kind, so the number of buttons is printed with it to tell them apart.
  for (const auto& c : cases)
    EXPECT_EQ(messageBoxFlags(c.kind, c.buttons), c.expected) << msgKindName(c.kind) << " " << c.buttons.size();
}

TEST(MessageBoxFlags, TheBoxAnswersWithTheModalResult) {
  // The backend passes MessageBoxW's answer on as the modal result.
  const std::pair<int, int> same[] = {{IDOK, mrOk},       {IDCANCEL, mrCancel}, {IDABORT, mrAbort}, {IDRETRY, mrRetry},
                                      {IDIGNORE, mrIgnore}, {IDYES, mrYes},       {IDNO, mrNo}};
  for (const auto& [id, result] : same) EXPECT_EQ(id, result) << modalResultName(result);
}

TEST(MessageBoxFlags, GermanCaptions) {
  EXPECT_EQ(messageBoxCaption(MsgKind::Warning), "Warnung");
  EXPECT_EQ(messageBoxCaption(MsgKind::Error), "Fehler");
  EXPECT_EQ(messageBoxCaption(MsgKind::Confirmation), "Best\xC3\xA4tigen");
  EXPECT_EQ(messageBoxCaption(MsgKind::Information), "Information");
}

// ---------------------------------------------------------------- layout

bool inside(const Rect& inner, const Rect& outer) {
  // The rectangles hold sizes, not far edges, so those are added up first. Shared edges count as
  // inside: left 10 and width 20 end at 30 and still fit an outer width of 30.
  return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// The first row below the rectangle: a control whose top equals this value touches the one above
// without overlapping it.
int bottom(const Rect& r) { return r.top + r.height; }

// A radio group yields several items that share one model control, so the name alone is not
// enough: entry -1 finds the control's own item, 0 and up its radio buttons. The reference points
// into layout.items, so the layout has to be a variable that outlives it, not a temporary.
const DialogItem& itemOf(const DialogLayout& layout, const std::string& name, int entry = -1) {
  for (const auto& item : layout.items)
    if (item.control->name() == name && item.entry == entry) return item;
  // Throwing ends the test that asked with a failure naming the control, and spares the callers a
  // null check.
  throw std::out_of_range("no item " + name);
}

// The identifier dialog's shape: lists with their labels, three buttons.
struct ChoiceForm : Form {
  // The order of the add calls matters: the layout test expects the items in just this order, and
  // no control gets bounds, so the layout has to be worked out from top to bottom.
  ChoiceForm() : Form("TChoice", "Kennung f\xC3\xBCr neues Objekt") {
    add(ControlKind::Label, "lblTransaktion", "Transaktion");
    add(ControlKind::ListBox, "lbTransActions");
    add(ControlKind::Label, "lblKennung", "Kennung");
    add(ControlKind::ListBox, "lbKennungen");
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b and e of "bernehmen" would be read as part of \xBC.
    add(ControlKind::Button, "btnOK", "Kennung \xC3\xBC" "bernehmen").modalResult = mrOk;
    add(ControlKind::Button, "btnKeineTID", "Keine TID").modalResult = mrIgnore;
    add(ControlKind::Button, "btnAbbrechen", "Abbrechen").modalResult = mrCancel;
  }
};

TEST(LayoutDialog, TopToBottomWithTheButtonsInARowBelow) {
  ChoiceForm form;
  const DialogLayout layout = layoutDialog(form);
  EXPECT_EQ(layout.caption, L"Kennung f\u00fcr neues Objekt");
  // An ASSERT, since the loop below indexes the first four items and must not run on a shorter
  // list.
  ASSERT_EQ(layout.items.size(), 7u);
  const Rect dialog{0, 0, layout.width, layout.height};

  const char* column[] = {"lblTransaktion", "lbTransActions", "lblKennung", "lbKennungen"};
  const wchar_t* classes[] = {L"STATIC", L"LISTBOX", L"STATIC", L"LISTBOX"};
  // Holds the bottom edge of the control last visited. After the loop it is the bottom of the
  // second list, which the buttons are then measured against.
  int below = 0;
  for (size_t i = 0; i < 4; ++i) {
    const DialogItem& item = layout.items[i];
    EXPECT_EQ(item.control->name(), column[i]);  // the model's order
    EXPECT_EQ(item.windowClass, classes[i]);
    EXPECT_GE(item.rect.top, below) << column[i] << " overlaps the control above";
    EXPECT_GT(item.rect.height, 0);
    EXPECT_TRUE(inside(item.rect, dialog)) << column[i];
    below = bottom(item.rect);
  }
  EXPECT_EQ(itemOf(layout, "lblTransaktion").text, L"Transaktion");

  // Stays null for the first button, which has no neighbour on its left to be compared with.
  const DialogItem* previous = nullptr;
  for (const char* name : {"btnOK", "btnKeineTID", "btnAbbrechen"}) {
    const DialogItem& b = itemOf(layout, name);
    EXPECT_EQ(b.windowClass, L"BUTTON");
    EXPECT_GE(b.rect.top, below) << name << " is not below the lists";
    EXPECT_TRUE(inside(b.rect, dialog)) << name;
    if (previous) {
      EXPECT_EQ(b.rect.top, previous->rect.top) << name << " is not in the row";
      EXPECT_GE(b.rect.left, previous->rect.left + previous->rect.width) << name << " overlaps its neighbour";
    }
    previous = &b;
  }
  // In UTF-16 the ü is one character, not two bytes, so the caption has 18 characters; the width
  // check below counts on that and asks for at least 72 units.
  EXPECT_EQ(itemOf(layout, "btnOK").text, L"Kennung \u00fcbernehmen");
  // The long caption fits its button: about 4 dialog units a character.
  EXPECT_GE(itemOf(layout, "btnOK").rect.width, 4 * 18);

  // Ids run without a gap in item order, so an id less kFirstControlId is the index into
  // layout.items.
  std::vector<unsigned short> ids;
  for (const auto& item : layout.items) ids.push_back(item.id);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], kFirstControlId + i);
}

TEST(LayoutDialog, EachKindItsWindowClassAndStyles) {
  // Button and combo types are numbers within a field, not single flags, so they are compared
  // under a mask. BS_CHECKBOX is 2 and BS_AUTOCHECKBOX is 3: looking only for the bits of 2 would
  // accept both, and BS_PUSHBUTTON, being 0, could not be looked for at all. A row with mask 0 and
  // type 0 leaves the type unchecked.
  const struct {
    const char* what;
    ControlKind kind;
    // Runs on the control after it is added and before the layout is computed, so each row states
    // only what differs from a fresh control.
    std::function<void(Control&)> setup;
    const wchar_t* windowClass;
    unsigned long typeMask;  // style bits compared as a whole (a type field)
    unsigned long type;
    unsigned long present;
    unsigned long absent;
  } cases[] = {
      {"edit", ControlKind::Edit, [](Control&) {}, L"EDIT", 0, 0, WS_VISIBLE | WS_TABSTOP, ES_PASSWORD | WS_DISABLED},
      {"password", ControlKind::Edit, [](Control& c) { c.password = true; }, L"EDIT", 0, 0, ES_PASSWORD, 0},
      {"read-only edit", ControlKind::Edit, [](Control& c) { c.readOnly = true; }, L"EDIT", 0, 0, ES_READONLY, 0},
      {"disabled", ControlKind::Edit, [](Control& c) { c.enabled = false; }, L"EDIT", 0, 0, WS_DISABLED, 0},
      {"hidden", ControlKind::Edit, [](Control& c) { c.visible = false; }, L"EDIT", 0, 0, 0, WS_VISIBLE},
      {"memo", ControlKind::Memo, [](Control&) {}, L"EDIT", 0, 0, ES_MULTILINE | ES_WANTRETURN, 0},
      {"spin edit", ControlKind::SpinEdit, [](Control&) {}, L"EDIT", 0, 0, ES_NUMBER, 0},
      // Check and radio boxes are not automatic: the model toggles them.
      {"check box", ControlKind::CheckBox, [](Control&) {}, L"BUTTON", BS_TYPEMASK, BS_CHECKBOX, 0, 0},
      {"radio button", ControlKind::RadioButton, [](Control&) {}, L"BUTTON", BS_TYPEMASK, BS_RADIOBUTTON, 0, 0},
      {"OK button", ControlKind::Button, [](Control& c) { c.modalResult = mrOk; }, L"BUTTON", BS_TYPEMASK,
       BS_DEFPUSHBUTTON, 0, 0},
      {"other button", ControlKind::Button, [](Control&) {}, L"BUTTON", BS_TYPEMASK, BS_PUSHBUTTON, 0, 0},
      {"list", ControlKind::ListBox, [](Control&) {}, L"LISTBOX", 0, 0, LBS_NOTIFY, LBS_MULTIPLESEL | LBS_SORT},
      {"multi-select list", ControlKind::ListBox, [](Control& c) { c.multiSelect = true; }, L"LISTBOX", 0, 0,
       LBS_MULTIPLESEL, 0},
      {"combo", ControlKind::ComboBox, [](Control&) {}, L"COMBOBOX", 3, CBS_DROPDOWN, 0, 0},
      {"read-only combo", ControlKind::ComboBox, [](Control& c) { c.readOnly = true; }, L"COMBOBOX", 3,
       CBS_DROPDOWNLIST, 0, 0},
      {"date", ControlKind::DatePicker, [](Control&) {}, L"SysDateTimePick32", 0, 0, 0, 0},
      {"group", ControlKind::GroupBox, [](Control&) {}, L"BUTTON", BS_TYPEMASK, BS_GROUPBOX, 0, 0},
  };
  for (const auto& c : cases) {
    // A new form for each row keeps the layout at one item, so items[0] is the control under test.
    Form form("TKinds", "Arten");
    c.setup(form.add(c.kind, "c", "Beschriftung"));
    const DialogLayout layout = layoutDialog(form);
    ASSERT_EQ(layout.items.size(), 1u) << c.what;
    const DialogItem& item = layout.items[0];
    EXPECT_EQ(item.windowClass, c.windowClass) << c.what;
    // The header defines WS_CHILD as a signed long; the cast gives both sides of the comparison
    // the same type.
    EXPECT_EQ(item.style & WS_CHILD, static_cast<unsigned long>(WS_CHILD)) << c.what;
    EXPECT_EQ(item.style & c.typeMask, c.type) << c.what;
    EXPECT_EQ(item.style & c.present, c.present) << c.what;
    EXPECT_EQ(item.style & c.absent, 0u) << c.what;
  }
}

TEST(LayoutDialog, ContainersEncloseTheirChildren) {
  Form form("TGroups", "Gruppen");
  form.add(ControlKind::GroupBox, "gbLogin", "Anmeldung");
  form.add(ControlKind::Edit, "EditUser").parent = "gbLogin";
  form.add(ControlKind::CheckBox, "cbStore", "speichern").parent = "gbLogin";
  // One model control, four items in the layout: the box itself and one radio button for each of
  // the three entries.
  form.add(ControlKind::RadioGroup, "rgStreifen", "Streifen").items = {"2er Streifen", "3er Streifen", "6er"};
  form.add(ControlKind::Label, "lblLost", "ohne Rahmen").parent = "gbMissing";  // a container that is not there
  const DialogLayout layout = layoutDialog(form);

  const Rect group = itemOf(layout, "gbLogin").rect;
  EXPECT_TRUE(inside(itemOf(layout, "EditUser").rect, group));
  EXPECT_TRUE(inside(itemOf(layout, "cbStore").rect, group));
  // Strictly greater: a child starting at the group's own top would pass the inside check and
  // still hide the caption.
  EXPECT_GT(itemOf(layout, "EditUser").rect.top, group.top) << "a child covers the group's caption";

  const DialogItem& box = itemOf(layout, "rgStreifen");
  EXPECT_EQ(box.text, L"Streifen");
  EXPECT_GE(box.rect.top, bottom(group));
  for (int entry = 0; entry < 3; ++entry) {
    const DialogItem& radio = itemOf(layout, "rgStreifen", entry);
    EXPECT_EQ(radio.style & BS_TYPEMASK, static_cast<unsigned long>(BS_RADIOBUTTON));
    // Widening char by char is right only for ASCII, which these entries are; an entry with an
    // umlaut would need a real conversion from UTF-8.
    EXPECT_EQ(radio.text, std::wstring(form.control("rgStreifen").items[static_cast<size_t>(entry)].begin(),
                                       form.control("rgStreifen").items[static_cast<size_t>(entry)].end()));
    EXPECT_TRUE(inside(radio.rect, box.rect)) << entry;
  }
  // A missing container: the control sits on the form, below the rest.
  EXPECT_GE(itemOf(layout, "lblLost").rect.top, bottom(box.rect));
  EXPECT_TRUE(inside(itemOf(layout, "lblLost").rect, {0, 0, layout.width, layout.height}));
}

// A text window with a button bar, placed by the model in pixels.
struct PlacedForm : Form {
  PlacedForm() : Form("TPlaced", "Text") {
    // The parts fill the client area exactly: the memo ends at 363, where the panel starts, and
    // 363 + 37 = 400. The button's bounds count from the panel's corner.
    clientWidth = 564;
    clientHeight = 400;
    add(ControlKind::Memo, "Memo1").bounds = {0, 0, 564, 363};
    add(ControlKind::Panel, "Panel1").bounds = {0, 363, 564, 37};
    auto& close = add(ControlKind::Button, "btnClose", "Schlie\xC3\x9F" "en");
    close.parent = "Panel1";
    close.bounds = {4, 2, 105, 33};
  }
};

TEST(LayoutDialog, PositionsFromTheModelWhenEveryControlHasASize) {
  PlacedForm form;
  const DialogLayout layout = layoutDialog(form);
  EXPECT_EQ(layout.width, pixelsToDluX(564));
  EXPECT_EQ(layout.height, pixelsToDluY(400));
  // A child's position is relative to its container.
  const Rect button = itemOf(layout, "btnClose").rect;
  EXPECT_EQ(button.left, pixelsToDluX(4));
  // The panel's top plus the button's own: 363 + 2 = 365.
  EXPECT_EQ(button.top, pixelsToDluY(365));
  EXPECT_EQ(button.width, pixelsToDluX(105));
  // Top 0 shows that the model's positions were used; the flowing layout below leaves a margin
  // above the memo, which is how the two are told apart.
  EXPECT_EQ(itemOf(layout, "Memo1").rect.top, 0);

  // One visible control without a size: the whole form goes top to bottom.
  form.add(ControlKind::Label, "lblNew", "neu");
  const DialogLayout flowing = layoutDialog(form);
  EXPECT_GT(itemOf(flowing, "Memo1").rect.top, 0);
  EXPECT_GT(itemOf(flowing, "lblNew").rect.top, itemOf(flowing, "Memo1").rect.top);
}

// Across, a pixel count is multiplied by 4 and divided by 6, so 564 gives 376; down, by 8 and 13.
// All the values here come out whole, so this test does not settle how a remainder is rounded.
TEST(LayoutDialog, PixelsToDialogUnits) {
  // MS Shell Dlg 8 pt at 96 dpi: 6 x 13 pixels a base unit; 4 x 8 dialog units.
  EXPECT_EQ(pixelsToDluX(6), 4);
  EXPECT_EQ(pixelsToDluX(564), 376);
  EXPECT_EQ(pixelsToDluY(13), 8);
  EXPECT_EQ(pixelsToDluY(0), 0);
}

// ---------------------------------------------------------------- template

// Reads a DLGTEMPLATE back as Windows does.
class TemplateReader {
 public:
  // Splits each value with the low half first, the order in which the 16-bit words lie in
  // little-endian memory: 0x00080004 becomes 4, then 8. The words are copied, so the vector passed
  // in may be a temporary.
  explicit TemplateReader(const std::vector<unsigned long>& dwords) {
    for (unsigned long d : dwords) {
      words_.push_back(static_cast<uint16_t>(d & 0xFFFF));
      words_.push_back(static_cast<uint16_t>(d >> 16));
    }
  }
  // Every read goes through at(), so a template that is too short throws instead of being read
  // past its end.
  uint16_t word() { return words_.at(pos_++); }
  unsigned long dword() {
    // The low word is read in a statement of its own because the order of two word() calls within
    // one expression is not fixed.
    const unsigned long low = word();
    return low | (static_cast<unsigned long>(word()) << 16);
  }
  short coordinate() { return static_cast<short>(word()); }
  // Consumes the closing NUL as well, which leaves the position on the next field; an empty text
  // takes up one word.
  std::wstring text() {
    std::wstring s;
    while (const uint16_t w = word()) s.push_back(static_cast<wchar_t>(w));
    return s;
  }
  // The position counts words, so an odd one lies in the middle of a dword: 31 moves to 32, while
  // 32 stays.
  void alignDword() { pos_ += pos_ % 2; }
  size_t position() const { return pos_; }
  size_t size() const { return words_.size(); }

 private:
  std::vector<uint16_t> words_;
  size_t pos_ = 0;
};

// The reads follow the order of the fields in a DLGTEMPLATE, and each moves the position on.
// Leaving one out or swapping two of different length shifts all that come after, so the first
// failure is the one to look at.
TEST(DialogTemplate, ReadsBackAsTheLayout) {
  ChoiceForm form;
  form.add(ControlKind::Edit, "EditKennung").text = "\xC3\x96lm\xC3\xBChle";  // "Ölmühle"
  const DialogLayout layout = layoutDialog(form);
  TemplateReader r(dialogTemplate(layout));

  const unsigned long style = r.dword();
  // This bit announces the point size and typeface after the caption; without it those two fields
  // would not be there and the reads below would run into the first item.
  EXPECT_EQ(style & DS_SETFONT, static_cast<unsigned long>(DS_SETFONT));
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the masked value is compared as
  // a whole.
  EXPECT_EQ(style & WS_CAPTION, static_cast<unsigned long>(WS_CAPTION));
  EXPECT_EQ(r.dword(), 0u);  // extended style
  EXPECT_EQ(r.word(), layout.items.size());
  EXPECT_EQ(r.coordinate(), 0);
  EXPECT_EQ(r.coordinate(), 0);
  EXPECT_EQ(r.coordinate(), layout.width);
  EXPECT_EQ(r.coordinate(), layout.height);
  EXPECT_EQ(r.word(), 0);  // no menu
  EXPECT_EQ(r.word(), 0);  // dialog class
  EXPECT_EQ(r.text(), L"Kennung f\u00fcr neues Objekt");
  EXPECT_EQ(r.word(), 8);
  EXPECT_EQ(r.text(), L"MS Shell Dlg");
  for (const DialogItem& item : layout.items) {
    // Each item has to start on a dword boundary, and the texts before it can end on either half.
    r.alignDword();
    EXPECT_EQ(r.dword(), item.style);
    EXPECT_EQ(r.dword(), item.exStyle);
    EXPECT_EQ(r.coordinate(), item.rect.left);
    EXPECT_EQ(r.coordinate(), item.rect.top);
    EXPECT_EQ(r.coordinate(), item.rect.width);
    EXPECT_EQ(r.coordinate(), item.rect.height);
    EXPECT_EQ(r.word(), item.id);
    // The class is expected spelled out as text; the format's short form, 0xFFFF and a number,
    // would not compare equal here.
    EXPECT_EQ(r.text(), item.windowClass);
    EXPECT_EQ(r.text(), item.text);
    EXPECT_EQ(r.word(), 0);  // no creation data
  }
  EXPECT_EQ(itemOf(layout, "EditKennung").text, L"\u00d6lm\u00fchle");
  // The template comes in whole dwords, so when the last item ends on an odd word, one unused word
  // remains.
  EXPECT_LE(r.size() - r.position(), 1u);  // nothing but the padding left
}

}  // namespace
}  // namespace kx::ui::win32
