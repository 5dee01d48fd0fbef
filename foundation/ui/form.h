#pragma once
// The form model: a dialog is data (a form with named controls) plus plain C++
// behaviour (handlers), shown through whatever backend the host offers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/platform/date.h"

namespace kx::ui {

// Modal results, numbered as the host's toolkit numbers them.
enum : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11,
};

// Name of a modal result as a person reads it ("OK", "Abbrechen", "Ja" ...).
std::string modalResultName(int result);

enum class ControlKind {
  Label,
  Edit,
  Memo,
  CheckBox,
  RadioButton,
  RadioGroup,
  ListBox,
  ComboBox,
  Button,
  DatePicker,
  Image,
  StatusBar,
  GroupBox,
  Panel,
  SpinEdit,
};

std::string controlKindName(ControlKind kind);

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

using platform::Date;
// What a date picker shows before it is given a date: the toolkit's day zero.
inline constexpr Date kNoPickedDate{1899, 12, 30};

class Form;

// One control. Which properties matter depends on its kind.
class Control {
 public:
  Control(Form& owner, ControlKind kind, std::string name);

  Form& owner() const { return *owner_; }
  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }

  std::string caption;               // label, button, check box, group, radio
  std::string text;                  // edit, combo box, spin edit
  std::vector<std::string> lines;    // memo
  std::vector<std::string> items;    // list box, combo box, radio group
  std::vector<int64_t> itemData;     // a value carried by each entry (parallel to items)
  std::vector<bool> selection;       // multi-select list box: which entries are selected
  int itemIndex = -1;                // selected entry, -1 none
  bool multiSelect = false;
  bool sorted = false;               // list keeps its entries sorted
  bool checked = false;              // check box, radio button
  bool enabled = true;
  bool visible = true;
  bool readOnly = false;
  bool password = false;             // edit shows * for each character
  bool bold = false;
  bool underline = false;
  int maxLength = 0;                 // 0: unlimited
  int minValue = 0;                  // spin edit
  int maxValue = 0;
  int tag = 0;
  int modalResult = mrNone;          // button: closes its form with this result
  std::string group;                 // radio button: the group it belongs to
  std::string parent;                // container control, empty for the form
  std::string hint;
  Rect bounds;
  Date date = kNoPickedDate;         // date picker
  int imageWidth = 0;                // image: size of the picture held, 0 when empty
  int imageHeight = 0;
  std::string imagePath;

  std::function<void()> onClick;
  std::function<void()> onChange;
  std::function<void()> onDblClick;

  // Entries (list box, combo box).
  void clearItems();
  int addItem(const std::string& item, int64_t data = 0);  // keeps `sorted`; returns index
  std::string selectedItem() const;                        // empty when none
  int64_t selectedData(int64_t none = -1) const;
  bool isSelected(int index) const;                        // multi-select aware

  // Memo text as one string, lines joined by CR LF.
  std::string memoText() const;
  void setMemoText(const std::string& text);

 private:
  Form* owner_;
  ControlKind kind_;
  std::string name_;
};

// A form. Dialog classes derive from it, add their controls in the
// constructor and wire the handlers to their own member functions.
class Form {
 public:
  Form(std::string className, std::string caption);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  std::string className;
  std::string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  Rect bounds;            // outer position and size of the window
  bool stayOnTop = false;
  int modalResult = mrNone;

  std::function<void()> onShow;
  std::function<void()> onClose;  // runs when the form closes (modal or not)

  Control& add(ControlKind kind, const std::string& name, const std::string& caption = "");
  Control& control(const std::string& name);              // throws when missing
  const Control& control(const std::string& name) const;  // throws when missing
  Control* find(const std::string& name);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  // Operating the form as a user does; each runs the control's handlers.
  void click(const std::string& name);   // buttons, check boxes, radio buttons
  void doubleClick(const std::string& name);
  void setText(const std::string& name, const std::string& text);  // edits, memos
  void select(const std::string& name, int index);  // list, combo, radio group; -1 clears
  void selectItem(const std::string& name, const std::string& item);  // by text; throws when absent
  void toggleSelection(const std::string& name, int index);  // multi-select lists
  void setChecked(const std::string& name, bool checked);     // runs onClick when it changes
  void setDate(const std::string& name, const Date& date);

  // Modal use.
  int showModal();            // through the backend; returns the modal result
  void close(int result);     // sets the modal result; a shown non-modal form closes

  // Non-modal use.
  void show();
  bool isShown() const { return shown_; }
  void closeWindow();         // the window's close button: runs onClose and hides

  // Used by the backends.
  void markShown(bool shown) { shown_ = shown; }
  void runOnShow();
  void runOnClose();

 private:
  std::vector<std::unique_ptr<Control>> controls_;
  bool shown_ = false;
  bool nonModal_ = false;
};

// A timer of a form; the backend fires it.
class Timer {
 public:
  Timer() = default;
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int interval = 1000;  // milliseconds
  std::function<void()> onTimer;

  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  void fire();  // one tick

 private:
  bool enabled_ = false;
};

}  // namespace kx::ui
