/*
 * Implements the behaviour of the form model, so that a dialog can be operated by control name
 * with or without a real window. The operating methods look the control up, change its state first
 * and then run its handlers, which therefore see the new values. A modal result other than mrNone
 * marks the form as finished. The shown_ and nonModal_ flags decide whether closing also has to be
 * reported to the backend, which does the actual showing and drives the timers.
 */
#include "foundation/ui/form.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "foundation/ui/backend.h"

namespace kx::ui {

// A number outside the known results comes back as its decimal digits.
std::string modalResultName(int result) {
  switch (result) {
    case mrNone: return "keine";
    case mrOk: return "OK";
    case mrCancel: return "Abbrechen";
    case mrAbort: return "Abbruch";
    case mrRetry: return "Wiederholen";
    case mrIgnore: return "Ignorieren";
    case mrYes: return "Ja";
    case mrNo: return "Nein";
    case mrAll: return "Alle";
    case mrNoToAll: return "Nein für alle";
    case mrYesToAll: return "Ja für alle";
    case mrClose: return "Schließen";
    default: return std::to_string(result);
  }
}

std::string controlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return "label";
    case ControlKind::Edit: return "edit";
    case ControlKind::Memo: return "memo";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::RadioButton: return "radio";
    case ControlKind::RadioGroup: return "radiogroup";
    case ControlKind::ListBox: return "list";
    case ControlKind::ComboBox: return "combo";
    case ControlKind::Button: return "button";
    case ControlKind::DatePicker: return "date";
    case ControlKind::Image: return "image";
    case ControlKind::StatusBar: return "status";
    case ControlKind::GroupBox: return "group";
    case ControlKind::Panel: return "panel";
    case ControlKind::SpinEdit: return "spin";
  }
  return "control";
}

// ---------------------------------------------------------------- Control

Control::Control(Form& owner, ControlKind kind, std::string name)
    : owner_(&owner), kind_(kind), name_(std::move(name)) {}

// The three lists run parallel and itemIndex points into them, so they are reset together.
void Control::clearItems() {
  items.clear();
  itemData.clear();
  selection.clear();
  itemIndex = -1;
}

// Fill the lists through here: items, itemData and selection must have equal lengths, or the
// inserts go astray. In a sorted list an equal entry goes after the existing ones. Adding "Banane"
// to "Apfel", "birne" returns 1, and a selected "birne" moves from index 1 to 2.
int Control::addItem(const std::string& item, int64_t data) {
  size_t pos = items.size();
  if (sorted) {
    // Case-insensitive order, as the host's sorted lists keep it.
    auto lower = [](const std::string& s) {
      std::string r = s;
      for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return r;
    };
    const std::string key = lower(item);
    pos = 0;
    while (pos < items.size() && lower(items[pos]) <= key) ++pos;
  }
  items.insert(items.begin() + static_cast<long>(pos), item);
  itemData.insert(itemData.begin() + static_cast<long>(pos), data);
  selection.insert(selection.begin() + static_cast<long>(pos), false);
  if (itemIndex >= static_cast<int>(pos)) ++itemIndex;
  return static_cast<int>(pos);
}

std::string Control::selectedItem() const {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return {};
  return items[static_cast<size_t>(itemIndex)];
}

int64_t Control::selectedData(int64_t none) const {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(itemData.size())) return none;
  return itemData[static_cast<size_t>(itemIndex)];
}

// With multiSelect the flags count, not itemIndex, which then only tells the entry last operated.
bool Control::isSelected(int index) const {
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  if (multiSelect) return selection[static_cast<size_t>(index)];
  return index == itemIndex;
}

std::string Control::memoText() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Accepts LF and CR LF. A final line break adds no empty line, so "a\r\nb\n" gives two lines,
// while an empty text gives one empty line.
void Control::setMemoText(const std::string& value) {
  lines.clear();
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find('\n', start);
    std::string line = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == std::string::npos) {
      if (!line.empty() || lines.empty()) lines.push_back(line);
      break;
    }
    lines.push_back(line);
    start = end + 1;
  }
}

namespace {

// The first n characters of a UTF-8 text (a character is never cut in half).
std::string firstCharacters(const std::string& text, int n) {
  // Steps over a lead byte and then its continuation bytes (10xxxxxx). The first 3 characters of
  // "Größe" are 4 bytes, as "ö" takes two.
  size_t pos = 0;
  for (int count = 0; pos < text.size() && count < n; ++count) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return text.substr(0, pos);
}

}  // namespace

// ---------------------------------------------------------------- Form

Form::Form(std::string cls, std::string cap) : className(std::move(cls)), caption(std::move(cap)) {}

Form::~Form() {
  // A form destroyed while its non-modal window is open must still be reported to the backend.
  // onClose does not run in this case.
  if (shown_ && nonModal_) backend().formGone(*this);
}

// Names must be unique because find returns the first match. The returned reference survives later
// adds, since the vector holds pointers to the controls.
Control& Form::add(ControlKind kind, const std::string& name, const std::string& cap) {
  if (find(name)) throw std::logic_error("Steuerelement doppelt: " + name);
  controls_.push_back(std::make_unique<Control>(*this, kind, name));
  controls_.back()->caption = cap;
  return *controls_.back();
}

Control* Form::find(const std::string& name) {
  for (auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

Control& Form::control(const std::string& name) {
  if (Control* c = find(name)) return *c;
  throw std::out_of_range("Steuerelement " + name + " fehlt in " + className);
}

const Control& Form::control(const std::string& name) const {
  return const_cast<Form*>(this)->control(name);
}

void Form::click(const std::string& name) {
  Control& c = control(name);
  if (!c.enabled || !c.visible) return;
  switch (c.kind()) {
    case ControlKind::CheckBox:
      c.checked = !c.checked;
      break;
    case ControlKind::RadioButton:
      // Radio buttons belong together by their group text alone, wherever they sit on the form; an
      // empty group is a group too.
      for (auto& other : controls_)
        if (other->kind() == ControlKind::RadioButton && other->group == c.group) other->checked = false;
      c.checked = true;
      break;
    default:
      break;
  }
  if (c.onClick) c.onClick();
  // Read after onClick, so a result the handler set through close is kept, and a handler can clear
  // the button's modalResult to keep the form open. The handler must not destroy the form, as it
  // is still used here.
  if (c.kind() == ControlKind::Button && c.modalResult != mrNone && modalResult == mrNone)
    close(c.modalResult);
}

void Form::doubleClick(const std::string& name) {
  Control& c = control(name);
  if (!c.enabled || !c.visible) return;
  if (c.onDblClick) c.onDblClick();
}

// maxLength counts characters, not bytes, and does not apply to memos. onChange runs even if the
// text stays the same.
void Form::setText(const std::string& name, const std::string& value) {
  Control& c = control(name);
  if (c.kind() == ControlKind::Memo)
    c.setMemoText(value);
  else
    c.text = c.maxLength > 0 ? firstCharacters(value, c.maxLength) : value;
  if (c.onChange) c.onChange();
}

// Runs onClick and then onChange, even when the index was already selected. In a multi-select list
// it replaces the whole selection; -1 clears it and also empties a combo box's text.
void Form::select(const std::string& name, int index) {
  Control& c = control(name);
  if (index < -1 || index >= static_cast<int>(c.items.size()))
    throw std::out_of_range("Eintrag " + std::to_string(index) + " fehlt in " + name);
  c.itemIndex = index;
  if (c.multiSelect) {
    std::fill(c.selection.begin(), c.selection.end(), false);
    if (index >= 0) c.selection[static_cast<size_t>(index)] = true;
  }
  if (c.kind() == ControlKind::ComboBox) c.text = c.selectedItem();
  if (c.onClick) c.onClick();
  if (c.onChange) c.onChange();
}

// Compares exactly, including case, and takes the first of several equal entries.
void Form::selectItem(const std::string& name, const std::string& item) {
  Control& c = control(name);
  auto it = std::find(c.items.begin(), c.items.end(), item);
  if (it == c.items.end()) throw std::out_of_range("Eintrag '" + item + "' fehlt in " + name);
  select(name, static_cast<int>(it - c.items.begin()));
}

void Form::toggleSelection(const std::string& name, int index) {
  Control& c = control(name);
  if (!c.multiSelect) {
    select(name, index);
    return;
  }
  if (index < 0 || index >= static_cast<int>(c.items.size()))
    throw std::out_of_range("Eintrag " + std::to_string(index) + " fehlt in " + name);
  c.selection[static_cast<size_t>(index)] = !c.selection[static_cast<size_t>(index)];
  // itemIndex follows the toggled entry even when it was just deselected. Unlike select, this runs
  // only onClick.
  c.itemIndex = index;
  if (c.onClick) c.onClick();
}

// Goes through click, so a disabled or invisible control keeps its state, and an equal value runs
// no handler.
void Form::setChecked(const std::string& name, bool value) {
  Control& c = control(name);
  if (c.checked != value) click(name);
}

void Form::setDate(const std::string& name, const Date& value) {
  Control& c = control(name);
  c.date = value;
  if (c.onChange) c.onChange();
}

int Form::showModal() {
  // A result left from an earlier showing would make the form look already finished.
  modalResult = mrNone;
  nonModal_ = false;
  return backend().showModal(*this);
}

void Form::close(int result) {
  // mrNone means "still open", so closing with it is recorded as mrCancel. For a modal form only
  // the result is set here; the window is left to the backend.
  modalResult = result == mrNone ? mrCancel : result;
  if (shown_ && nonModal_) closeWindow();
}

void Form::show() {
  if (shown_) return;
  nonModal_ = true;
  modalResult = mrNone;
  backend().showNonModal(*this);
}

// onClose runs while isShown() is still true. Clearing shown_ afterwards keeps the destructor from
// reporting the form a second time.
void Form::closeWindow() {
  if (!shown_) return;
  runOnClose();
  shown_ = false;
  if (nonModal_) backend().formGone(*this);
}

void Form::runOnShow() {
  if (onShow) onShow();
}

void Form::runOnClose() {
  if (onClose) onClose();
}

// ---------------------------------------------------------------- Timer

Timer::~Timer() {
  if (enabled_) {
    // Cleared first, so the backend already sees a stopped timer when it is told.
    enabled_ = false;
    backend().timerChanged(*this);
  }
}

// Only a real change reaches the backend; setting a new interval alone reports nothing.
void Timer::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  backend().timerChanged(*this);
}

void Timer::fire() {
  // A tick that arrives after the timer was switched off is dropped.
  if (enabled_ && onTimer) onTimer();
}

}  // namespace kx::ui
