#include "host/ui/console_backend.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>

namespace kx::hostui {
namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string kindLabel(ui::MsgKind kind) {
  switch (kind) {
    case ui::MsgKind::Information: return "Information";
    case ui::MsgKind::Warning: return "Warnung";
    case ui::MsgKind::Error: return "Fehler";
    case ui::MsgKind::Confirmation: return "Bestätigung";
    case ui::MsgKind::Plain: break;
  }
  return "Meldung";
}

// Numbers a person may type, as the integer they stand for.
bool parseInt(const std::string& text, int& value) {
  try {
    size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

ConsoleBackend::ConsoleBackend(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

bool ConsoleBackend::readLine(const std::string& prompt, std::string& line) {
  out_ << prompt << std::flush;
  if (!std::getline(in_, line)) {
    out_ << "\n";
    return false;
  }
  line = trim(line);
  return true;
}

int ConsoleBackend::messageBox(ui::MsgKind kind, const std::string& text, const ui::Buttons& buttons) {
  const ui::Buttons choices = buttons.empty() ? ui::kOk : buttons;
  out_ << "\n[" << kindLabel(kind) << "]\n" << text << "\n";
  if (choices.size() == 1) {
    std::string line;
    readLine("  (Eingabe drücken für " + ui::modalResultName(choices[0]) + ") ", line);
    return choices[0];
  }
  for (;;) {
    std::string prompt = " ";
    for (size_t i = 0; i < choices.size(); ++i)
      prompt += " " + std::to_string(i + 1) + "=" + ui::modalResultName(choices[i]);
    std::string line;
    if (!readLine(prompt + " > ", line)) return choices.front();
    int n = 0;
    if (parseInt(line, n) && n >= 1 && n <= static_cast<int>(choices.size())) return choices[static_cast<size_t>(n - 1)];
    for (int c : choices)
      if (lower(ui::modalResultName(c)) == lower(line)) return c;
    out_ << "  Bitte eine der Nummern oder einen Knopfnamen eingeben.\n";
  }
}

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
    for (size_t i = 0; i < c->items.size(); ++i)
      out_ << "      " << (c->isSelected(static_cast<int>(i)) ? "> " : "  ") << i << ": " << c->items[i] << "\n";
  }
}

std::string ConsoleBackend::commandHelp() {
  return "  click NAME | set NAME TEXT | select NAME NR | pick NAME TEXT | toggle NAME NR |\n"
         "  check NAME | uncheck NAME | date NAME JJJJ-MM-TT | show | cancel\n";
}

bool ConsoleBackend::operate(ui::Form& form, const std::string& line) {
  std::istringstream s(line);
  std::string verb, name;
  s >> verb >> name;
  std::string rest;
  std::getline(s, rest);
  rest = trim(rest);
  verb = lower(verb);
  try {
    int n = 0;
    if (verb == "click" && !name.empty()) form.click(name);
    else if (verb == "set" && !name.empty()) form.setText(name, rest);
    else if (verb == "select" && parseInt(rest, n)) form.select(name, n);
    else if (verb == "pick" && !name.empty()) form.selectItem(name, rest);
    else if (verb == "toggle" && parseInt(rest, n)) form.toggleSelection(name, n);
    else if (verb == "check") form.setChecked(name, true);
    else if (verb == "uncheck") form.setChecked(name, false);
    else if (verb == "date") {
      ui::Date d;
      char dash1 = 0, dash2 = 0;
      std::istringstream ds(rest);
      if (!(ds >> d.year >> dash1 >> d.month >> dash2 >> d.day)) throw std::invalid_argument("Datum JJJJ-MM-TT erwartet");
      form.setDate(name, d);
    } else if (verb == "show") render(form);
    else if (verb == "cancel") form.close(ui::mrCancel);
    else {
      out_ << "  Unbekannter Befehl. Befehle:\n" << commandHelp();
      return false;
    }
  } catch (const std::exception& e) {
    out_ << "  " << e.what() << "\n";
    return false;
  }
  return true;
}

int ConsoleBackend::showModal(ui::Form& form) {
  form.modalResult = ui::mrNone;
  form.markShown(true);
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
    if (operate(form, line) && form.modalResult == ui::mrNone && lower(line.substr(0, 4)) != "show") render(form);
  }
  form.runOnClose();
  form.markShown(false);
  out_ << "  -> " << ui::modalResultName(form.modalResult) << "\n";
  return form.modalResult;
}

void ConsoleBackend::showNonModal(ui::Form& form) {
  windows_.addForm(form);
  form.markShown(true);
  form.runOnShow();
  render(form);
  out_ << "  (Fenster bleibt offen; bedienen mit: form " << form.className << " BEFEHL)\n";
}

void ConsoleBackend::formGone(ui::Form& form) { windows_.removeForm(form); }

bool ConsoleBackend::askPath(const char* what, const std::string& title, std::string& path) {
  out_ << "\n[" << what << "] " << title << "\n";
  if (!path.empty()) out_ << "  Vorschlag: " << path << "\n";
  std::string line;
  if (!readLine("  Pfad (leer = abbrechen, '.' = Vorschlag) > ", line) || line.empty()) return false;
  if (line != ".") path = line;
  return !path.empty();
}

bool ConsoleBackend::openFile(ui::FileDialog& d) {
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
  if (c == ui::Cursor::Wait && cursor_ != c) out_ << "  (bitte warten ...)\n" << std::flush;
  cursor_ = c;
}

void ConsoleBackend::timerChanged(ui::Timer& timer) { windows_.timerChanged(timer); }

}  // namespace kx::hostui
