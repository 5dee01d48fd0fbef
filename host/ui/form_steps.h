#pragma once
// Steps on a form, as a scenario writes them and a person types them in the
// shell: click, dblclick, set, select, pick, toggle, check, uncheck, date,
// close, cancel and the checks expect NAME TEXT / expect NAME contains TEXT /
// expect NAME lacks TEXT.
// Their words are read as scenario lines are (host/ui/line_words.h).
// One reader and one way of doing them serve the scripted and the console
// backend alike.
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ui/form.h"
#include "host/ui/line_words.h"

namespace kx::hostui {

// One step a script does on a form, as a user would.
struct FormAction {
  enum class Type {
    SetText, Select, SelectItem, Toggle, Check, Uncheck, Click, DoubleClick, SetDate, Close,
    Expect,          // the control shows value
    ExpectContains,  // value is part of what the control shows
    ExpectLacks,     // a list offers no entry value; another control does not show it
  };
  Type type = Type::Click;
  std::string control;
  std::string value;  // text, item text, date (YYYY-MM-DD) or the text a check expects
  int index = -1;     // entry index, or the modal result for Close
};

// A step that cannot be read: unknown, with the wrong words, or without a
// number where one belongs.
class FormStepError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Whether a word names a step.
bool isFormStep(const std::string& verb);

// Reads a step from its words ({"set", "EditName", "Hohe Ward"}); the verb
// in any case. Throws FormStepError.
FormAction parseFormStep(const std::vector<std::string>& words);

// The words of a step a person typed, read by splitWords: a step that takes
// a text joins the words after the control's name with single blanks, so that
// both set eName "Wiese am Bach" and set eName Wiese am Bach set that text;
// a missing text is an empty text. Throws WordError.
std::vector<std::string> formStepWords(const std::string& line);

// Does the step on the form. A check that does not hold gives what was
// expected and what was seen; every other step gives empty text. Throws what
// the form throws for an unknown control or a bad value.
std::string applyFormStep(ui::Form& form, const FormAction& step);

// What a control shows, as a check compares it: an edit's or a status line's text, a list's
// selected entry, "checked"/"unchecked", a date as JJJJ-MM-TT, else the caption.
std::string controlValue(const ui::Control& control);

// A modal result by the name a person reads ("OK", "Ja", ...) or its English
// word ("Yes", "Cancel"), in any case. Throws FormStepError.
int modalResultOf(const std::string& name);

// The steps, one usage per entry ("click NAME", "set NAME TEXT", ...).
std::vector<std::string> formStepUsages();

}  // namespace kx::hostui
