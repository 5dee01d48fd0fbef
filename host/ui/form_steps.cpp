/*
 * Reads the words of a step on a form into a FormAction and carries that action out on the form.
 * The table of step shapes decides which verbs exist, how many words each takes and which usage
 * text an error shows. A typed line first goes through formStepWords, which joins loose text words
 * so that the count suits parseFormStep; scripted words can go to parseFormStep directly. Reading
 * never touches a form: unreadable steps throw there, while applyFormStep returns a failed check
 * as text.
 */
#include "host/ui/form_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/platform/text.h"

namespace kx::hostui {
namespace {

using Type = FormAction::Type;

// What a step takes after its verb.
enum class Arg { Name, NameText, NameNumber, Result, Nothing, Check };

// One row of the step table. The verb has to be spelt as foldCase leaves it, because shapeOf folds
// only the word it is given and then compares exactly.
struct StepShape {
  const char* verb;
  Arg arg;
  Type type;
  const char* usage;
};

// close and cancel share Type::Close and differ in arg: close names its result, cancel takes none.
// expect is listed once as Type::Expect; parseFormStep narrows it to contains or lacks.
constexpr StepShape kSteps[] = {
    {"click", Arg::Name, Type::Click, "click NAME"},
    {"dblclick", Arg::Name, Type::DoubleClick, "dblclick NAME"},
    {"set", Arg::NameText, Type::SetText, "set NAME TEXT"},
    {"select", Arg::NameNumber, Type::Select, "select NAME NR"},
    {"pick", Arg::NameText, Type::SelectItem, "pick NAME TEXT"},
    {"toggle", Arg::NameNumber, Type::Toggle, "toggle NAME NR"},
    {"check", Arg::Name, Type::Check, "check NAME"},
    {"uncheck", Arg::Name, Type::Uncheck, "uncheck NAME"},
    {"date", Arg::NameText, Type::SetDate, "date NAME TEXT"},
    {"close", Arg::Result, Type::Close, "close ERGEBNIS"},
    {"cancel", Arg::Nothing, Type::Close, "cancel"},
    {"expect", Arg::Check, Type::Expect, "expect NAME TEXT | expect NAME contains|lacks TEXT"},
};

const StepShape* shapeOf(const std::string& verb) {
  const std::string v = platform::foldCase(verb);
  for (const auto& s : kSteps)
    if (v == s.verb) return &s;
  return nullptr;
}

// How many words a step of this shape has (expect: without "contains").
size_t wordCount(const StepShape& s) {
  // Counts include the verb, so "set NAME TEXT" is 3.
  switch (s.arg) {
    case Arg::Nothing: return 1;
    case Arg::Name:
    case Arg::Result: return 2;
    case Arg::NameText:
    case Arg::NameNumber: return 3;
    case Arg::Check: return 3;
  }
  return 1;
}

}  // namespace

bool isFormStep(const std::string& verb) { return shapeOf(verb) != nullptr; }

int modalResultOf(const std::string& name) {
  const std::string n = platform::foldCase(name);
  static const std::pair<const char*, int> english[] = {{"yes", ui::mrYes}, {"no", ui::mrNo},
                                                        {"cancel", ui::mrCancel}, {"abort", ui::mrAbort},
                                                        {"retry", ui::mrRetry}, {"ignore", ui::mrIgnore},
                                                        {"close", ui::mrClose}, {"all", ui::mrAll}};
  for (const auto& [word, result] : english)
    if (n == word) return result;
  // Tries the integers from mrOk to mrClose against their display names. A result outside that
  // range can be reached only by its English word above.
  for (int r = ui::mrOk; r <= ui::mrClose; ++r)
    if (platform::foldCase(ui::modalResultName(r)) == n) return r;
  throw FormStepError("unbekannter Knopf '" + name + "' (OK, Ja, Nein, Abbrechen, ...)");
}

FormAction parseFormStep(const std::vector<std::string>& st) {
  if (st.empty()) throw FormStepError("Formularschritt fehlt");
  const StepShape* shape = shapeOf(st[0]);
  if (!shape) throw FormStepError("unbekannter Formularschritt '" + st[0] + "'");
  FormAction a;
  a.type = shape->type;
  // cancel returns before the word count is tested, so further words after it are ignored and
  // control stays empty.
  if (shape->arg == Arg::Nothing) {
    a.index = ui::mrCancel;
    return a;
  }
  // A fourth word is accepted only after contains or lacks, which must be in lower case, unlike
  // the verb. With three words, {"expect", "eName", "contains"} compares the control with the text
  // "contains".
  const bool fits = shape->arg == Arg::Check
                        ? st.size() == 3 || (st.size() == 4 && (st[2] == "contains" || st[2] == "lacks"))
                        : st.size() == wordCount(*shape);
  if (!fits) throw FormStepError(std::string("Formularschritt: ") + shape->usage);
  switch (shape->arg) {
    case Arg::Result: a.index = modalResultOf(st[1]); break;
    case Arg::NameNumber: {
      const auto n = platform::parseInteger(st[2]);
      // The range is tested before the cast to int below: 3000000000 is refused instead of being
      // narrowed. Negative numbers pass and are left to the form.
      if (!n || *n < INT32_MIN || *n > INT32_MAX)
        throw FormStepError("Eintrag: ganze Zahl erwartet, nicht '" + st[2] + "'");
      a.control = st[1];
      a.index = static_cast<int>(*n);
      break;
    }
    case Arg::Check:
      a.type = st.size() == 3 ? Type::Expect : st[2] == "contains" ? Type::ExpectContains : Type::ExpectLacks;
      a.control = st[1];
      a.value = st.back();
      break;
    // Stores the text, then falls through for the control's name, which the steps with only a name
    // need as well.
    case Arg::NameText: a.value = st[2]; [[fallthrough]];
    default: a.control = st[1]; break;
  }
  return a;
}

// Brings a typed line to the word count parseFormStep expects: set eName Wiese am Bach becomes
// {"set", "eName", "Wiese am Bach"}. The quoted flag of each word is dropped here.
std::vector<std::string> formStepWords(const std::string& line) {
  std::vector<std::string> words;
  for (auto& w : splitWords(line)) words.push_back(std::move(w.text));
  if (words.empty()) return words;
  const StepShape* shape = shapeOf(words[0]);
  // An unknown verb keeps all its words, so that parseFormStep can name it in its error; cancel is
  // cut down to the verb.
  if (!shape || shape->arg == Arg::Nothing) return shape ? std::vector<std::string>{words[0]} : words;
  if (shape->arg == Arg::Name || shape->arg == Arg::Result) {
    // Surplus words are dropped, so "click btnOK now" clicks btnOK. A missing name is not filled
    // in, and parseFormStep then reports the usage.
    if (words.size() > 2) words.resize(2);
    return words;
  }
  if (words.size() < 2) return words;
  size_t textAt = 2;
  // The mode word counts as one only if text follows it: expect eName contains am Bach keeps four
  // words, the last being "am Bach", while expect eName contains looks for the text "contains".
  if (shape->arg == Arg::Check && words.size() > 3 && (words[2] == "contains" || words[2] == "lacks")) textAt = 3;
  std::string text;
  // Unquoted blanks between words shrink to one; blanks inside a quoted word survive.
  for (size_t i = textAt; i < words.size(); ++i) text += (i > textAt ? " " : "") + words[i];
  words.resize(textAt);
  words.push_back(text);
  return words;
}

std::string controlValue(const ui::Control& c) {
  switch (c.kind()) {
    case ui::ControlKind::Edit:
    case ui::ControlKind::SpinEdit:
    case ui::ControlKind::ComboBox:
    case ui::ControlKind::StatusBar: return c.text;
    case ui::ControlKind::Memo: return c.memoText();
    case ui::ControlKind::ListBox:
    case ui::ControlKind::RadioGroup: return c.selectedItem();
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton: return c.checked ? "checked" : "unchecked";
    case ui::ControlKind::DatePicker: {
      char buf[16];
      // Padded with zeros, so a check on 7 March 2024 has to expect 2024-03-07, although the date
      // step also reads 2024-3-7.
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.date.year, c.date.month, c.date.day);
      return buf;
    }
    case ui::ControlKind::Image:
      if (c.imageWidth <= 0 || c.imageHeight <= 0) return "kein Bild";
      return std::to_string(c.imageWidth) + "x" + std::to_string(c.imageHeight);
    default: return c.caption;
  }
}

std::string applyFormStep(ui::Form& form, const FormAction& a) {
  switch (a.type) {
    case Type::SetText: form.setText(a.control, a.value); break;
    case Type::Select: form.select(a.control, a.index); break;
    case Type::SelectItem: form.selectItem(a.control, a.value); break;
    case Type::Toggle: form.toggleSelection(a.control, a.index); break;
    case Type::Check: form.setChecked(a.control, true); break;
    case Type::Uncheck: form.setChecked(a.control, false); break;
    case Type::Click: form.click(a.control); break;
    case Type::DoubleClick: form.doubleClick(a.control); break;
    case Type::SetDate: {
      ui::Date d;
      // The date is taken apart only when the step is done, so a malformed one gets through
      // parseFormStep and throws here.
      if (std::sscanf(a.value.c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) != 3)
        throw std::invalid_argument("Datum erwartet (JJJJ-MM-TT): " + a.value);
      form.setDate(a.control, d);
      break;
    }
    case Type::Close: form.close(a.index); break;
    case Type::ExpectLacks: {
      const ui::Control* control = nullptr;
      for (const auto& ctl : form.controls())
        if (ctl->name() == a.control) control = ctl.get();
      // An absent control fails the check too; otherwise a misspelt name would pass as lacking the
      // text.
      if (!control) return "Formular " + form.className + " hat kein Element " + a.control;
      // With entries, only a whole entry counts: a list offering "Hohe Ward" still lacks "Ward".
      // Without entries, any part of the shown value counts, so an edit showing "Hohe Ward" does
      // not lack it.
      const bool offered = control->items.empty()
                               ? controlValue(*control).find(a.value) != std::string::npos
                               : std::find(control->items.begin(), control->items.end(), a.value) != control->items.end();
      if (offered)
        return "Formular " + form.className + ", " + a.control + ": ohne \"" + a.value + "\" erwartet -- gesehen " +
               (control->items.empty() ? "\"" + controlValue(*control) + "\"" : "als Eintrag");
      break;
    }
    case Type::Expect:
    case Type::ExpectContains: {
      const ui::Control* control = nullptr;
      for (const auto& ctl : form.controls())
        if (ctl->name() == a.control) control = ctl.get();
      if (!control) return "Formular " + form.className + " hat kein Element " + a.control;
      const std::string seen = controlValue(*control);
      const bool contains = a.type == Type::ExpectContains;
      // Both comparisons heed case; plain expect needs the whole value to be equal.
      const bool held = contains ? seen.find(a.value) != std::string::npos : seen == a.value;
      if (!held)
        return "Formular " + form.className + ", " + a.control + ": " + (contains ? "enthält " : "") + "\"" +
               a.value + "\" erwartet -- gesehen \"" + seen + "\"";
      break;
    }
  }
  return {};
}

std::vector<std::string> formStepUsages() {
  std::vector<std::string> out;
  for (const auto& s : kSteps) out.push_back(s.usage);
  return out;
}

}  // namespace kx::hostui
