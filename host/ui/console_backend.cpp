/*
 * Shows message boxes, forms and path dialogs as text and takes the answers from typed lines,
 * which all come in through readLine. showModal repeats reading a line and passing it to operate
 * until the form has a modal result; operate uses the form step parser for everything but "show".
 * Non-modal forms are displayed and registered in windows_, and the call returns without reading
 * anything. When input ends, a dialog closes with a fixed answer instead of waiting.
 */
#include "host/ui/console_backend.h"

#include <iostream>

#include "foundation/platform/text.h"
#include "host/ui/form_steps.h"

namespace kx::hostui {
ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

bool ConsoleBackend::readFrom(std::istream& in, std::ostream& out, const std::string& prompt, std::string& line) {
  out << prompt << std::flush;
  const bool read = static_cast<bool>(std::getline(in, line));
  if (read && !line.empty() && line.back() == '\r') line.pop_back();
  // A line holding only the Ctrl-D character counts as end of input, just like a failed read.
  if (!read || line == "\x04") {
    // A terminal's end of input ends this dialog only: the next read may go on.
    if (in.eof()) in.clear();
    out << "\n";
    return false;
  }
  return true;
}

// A reader_, when set, takes the place of the streams. The line is trimmed only after a successful
// read; after false its content means nothing.
bool ConsoleBackend::readLine(const std::string& prompt, std::string& line) {
  const bool read = reader_ ? reader_(prompt, line) : readFrom(in_, out_, prompt, line);
  if (read) line = platform::trimText(line);
  return read;
}

int ConsoleBackend::messageBox(ui::MsgKind kind, const std::string& text, const ui::Buttons& buttons) {
  // A box without buttons is treated as one with OK, so choices is never empty and front() below
  // is valid.
  const ui::Buttons choices = buttons.empty() ? ui::kOk : buttons;
  // The kind by the name transcripts and scenarios use ("Warning").
  out_ << "\n[" << ui::msgKindName(kind) << "]\n" << text << "\n";
  if (choices.size() == 1) {
    // Nothing to choose: acknowledged at once, the next typed line stays a command.
    out_ << "  -> " << ui::modalResultName(choices[0]) << "\n";
    return choices[0];
  }
  for (;;) {
    std::string prompt = " ";
    for (size_t i = 0; i < choices.size(); ++i)
      prompt += " " + std::to_string(i + 1) + "=" + ui::modalResultName(choices[i]);
    std::string line;
    // End of input picks the first button, whichever that is.
    if (!readLine(prompt + " > ", line)) return choices.front();
    const auto n = platform::parseInteger(line);
    // Typed numbers start at 1: with two buttons, 2 returns choices[1]. A 3 is out of range, is
    // then compared with the button names, and leads to another prompt.
    if (n && *n >= 1 && *n <= static_cast<int64_t>(choices.size())) return choices[static_cast<size_t>(*n - 1)];
    for (int c : choices)
      if (platform::equalsIgnoreCase(ui::modalResultName(c), line)) return c;
    out_ << "  Bitte eine der Nummern oder einen Knopfnamen eingeben.\n";
  }
}

// Hidden controls are left out, while disabled ones are listed and marked as such.
void ConsoleBackend::render(const ui::Form& form) const {
  out_ << "\n=== " << form.caption << " (" << form.className << ") ===\n";
  for (const auto& c : form.controls()) {
    if (!c->visible) continue;
    out_ << "  " << c->name() << " [" << ui::controlKindName(c->kind()) << (c->enabled ? "" : ", gesperrt") << "]";
    if (!c->caption.empty()) out_ << " \"" << c->caption << "\"";
    switch (c->kind()) {
      case ui::ControlKind::Edit:
      case ui::ControlKind::SpinEdit:
      case ui::ControlKind::ComboBox:
      case ui::ControlKind::StatusBar:
        // A password appears as asterisks, one for each char of the text, so its length still
        // shows.
        out_ << " = \"" << (c->password ? std::string(c->text.size(), '*') : c->text) << "\"";
        break;
      case ui::ControlKind::CheckBox:
      case ui::ControlKind::RadioButton:
        out_ << (c->checked ? " [x]" : " [ ]");
        break;
      case ui::ControlKind::DatePicker:
        out_ << " = " << c->date.year << "-" << c->date.month << "-" << c->date.day;
        break;
      case ui::ControlKind::Image:
        out_ << (c->imageWidth > 0 ? " (Bild " + std::to_string(c->imageWidth) + "x" + std::to_string(c->imageHeight) + ")" : " (kein Bild)");
        break;
      default:
        break;
    }
    out_ << "\n";
    if (c->kind() == ui::ControlKind::Memo)
      for (const auto& l : c->lines) out_ << "      | " << l << "\n";
    // Items are numbered from 0, unlike the buttons of a message box; '>' marks the selected ones.
    for (size_t i = 0; i < c->items.size(); ++i)
      out_ << "      " << (c->isSelected(static_cast<int>(i)) ? "> " : "  ") << i << ": " << c->items[i] << "\n";
  }
}

std::string ConsoleBackend::commandHelp() {
  std::string help = " ";
  size_t width = 1;
  for (const auto& usage : formStepUsages()) {
    // Each usage takes its length plus 3 for the blank in front and the " |" behind. With usages
    // of 20 characters the width goes from 1 to 24, 47 and 70; a fourth would reach 93, beyond 80,
    // and starts a new line.
    if (width + usage.size() + 3 > 80) {
      help += "\n ";
      width = 1;
    }
    help += " " + usage + " |";
    width += usage.size() + 3;
  }
  return help + " show\n";
}

// Returns true only when the line was carried out. Errors come back as text from applyFormStep or
// as exceptions from the parser; both are printed here, so a typing mistake does not end the
// dialog.
bool ConsoleBackend::operate(ui::Form& form, const std::string& line) {
  try {
    const std::vector<std::string> words = formStepWords(line);
    if (words.empty()) return false;
    if (platform::equalsIgnoreCase(words[0], "show")) {
      render(form);
      return true;
    }
    if (!isFormStep(words[0])) {
      out_ << "  Unbekannter Befehl. Befehle:\n" << commandHelp();
      return false;
    }
    const FormAction step = parseFormStep(words);
    const std::string failure = applyFormStep(form, step);
    if (!failure.empty()) {
      out_ << "  " << failure << "\n";
      return false;
    }
    // Expectations leave the form as it is, so success needs a line of its own to be visible.
    if (step.type == FormAction::Type::Expect || step.type == FormAction::Type::ExpectContains ||
        step.type == FormAction::Type::ExpectLacks)
      out_ << "  ok\n";
  } catch (const std::exception& e) {
    out_ << "  " << e.what() << "\n";
    return false;
  }
  return true;
}

int ConsoleBackend::showModal(ui::Form& form) {
  // Must be reset first: a result left from an earlier showing would end the loop below at once.
  form.modalResult = ui::mrNone;
  form.markShown(true);
  // Runs before render so that the first display includes what the handler fills in. If the
  // handler sets a modal result, no line is read at all.
  form.runOnShow();
  render(form);
  out_ << ConsoleBackend::commandHelp();
  while (form.modalResult == ui::mrNone) {
    std::string line;
    if (!readLine(form.className + "> ", line)) {
      form.modalResult = ui::mrCancel;
      break;
    }
    if (line.empty()) continue;
    const std::string verb = line.substr(0, line.find_first_of(" \t"));
    // "show" has already drawn the form and "expect" changes nothing, so neither draws it again;
    // nor does a step that closed the form.
    const bool changes = !platform::equalsIgnoreCase(verb, "show") && !platform::equalsIgnoreCase(verb, "expect");
    if (operate(form, line) && form.modalResult == ui::mrNone && changes) render(form);
  }
  // Runs for cancelled dialogs too. The result is read afterwards, so a change made by the close
  // handler still counts.
  form.runOnClose();
  form.markShown(false);
  out_ << "  -> " << ui::modalResultName(form.modalResult) << "\n";
  return form.modalResult;
}

void ConsoleBackend::showNonModal(ui::Form& form) {
  // Registered before its show handler runs; formGone takes the form out again.
  windows_.addForm(form);
  form.markShown(true);
  form.runOnShow();
  render(form);
  out_ << "  (Fenster bleibt offen; bedienen mit: form " << form.className << " BEFEHL)\n";
}

void ConsoleBackend::formGone(ui::Form& form) { windows_.removeForm(form); }

// On entry path holds the suggestion, on success the choice. An empty line or end of input cancels
// and leaves it unchanged; '.' accepts the suggestion, which fails when there is none.
bool ConsoleBackend::askPath(const char* what, const std::string& title, std::string& path) {
  out_ << "\n[" << what << "] " << title << "\n";
  if (!path.empty()) out_ << "  Vorschlag: " << path << "\n";
  std::string line;
  if (!readLine("  Pfad (leer = abbrechen, '.' = Vorschlag) > ", line) || line.empty()) return false;
  if (line != ".") path = line;
  return !path.empty();
}

bool ConsoleBackend::openFile(ui::FileDialog& d) {
  // Works on a copy, so the dialog keeps its file name when the user cancels.
  std::string p = d.fileName;
  if (!askPath("Datei öffnen", d.title + (d.filter.empty() ? "" : " (" + d.filter + ")"), p)) return false;
  d.fileName = p;
  return true;
}

bool ConsoleBackend::saveFile(ui::FileDialog& d) {
  std::string p = d.fileName;
  if (!askPath("Datei speichern", d.title + (d.filter.empty() ? "" : " (" + d.filter + ")"), p)) return false;
  d.fileName = p;
  return true;
}

bool ConsoleBackend::selectDirectory(ui::DirDialog& d) {
  std::string p = d.directory;
  if (!askPath("Verzeichnis wählen", d.title, p)) return false;
  d.directory = p;
  return true;
}

void ConsoleBackend::setCursor(ui::Cursor c) {
  // Prints only on the change to Wait, so repeated calls do not repeat the notice.
  if (c == ui::Cursor::Wait && cursor_ != c) out_ << "  (bitte warten ...)\n" << std::flush;
  cursor_ = c;
}

void ConsoleBackend::timerChanged(ui::Timer& timer) { windows_.timerChanged(timer); }

}  // namespace kx::hostui
