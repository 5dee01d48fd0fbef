#include "host/scenario/runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/platform/ini.h"
#include "foundation/storage/dbase/table.h"
#include "host/api/session.h"
#include "host/scenario/dbf_commands.h"
#include "host/scenario/sample_project.h"

namespace kx::scenario {
namespace fs = std::filesystem;
using host::Session;

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool parseInteger(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (*end != 0 || errno == ERANGE) return false;
  value = v;
  return true;
}

int64_t integer(const std::string& text, const char* what) {
  int64_t v = 0;
  if (!parseInteger(text, v)) throw Failure(std::string(what) + ": ganze Zahl erwartet, nicht '" + text + "'");
  return v;
}

void need(const std::vector<std::string>& w, size_t min, size_t max, const char* usage) {
  if (w.size() < min || w.size() > max) throw Failure(std::string("Aufruf: ") + usage);
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("Datei " + path + " kann nicht gelesen werden");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

host::Geometry geometryOf(const std::string& arg) {
  const std::string gml = !arg.empty() && arg[0] == '@' ? readFile(arg.substr(1)) : arg;
  try {
    return host::Geometry::fromGml(gml);
  } catch (const std::exception& e) {
    throw Failure(std::string("Geometrie: ") + e.what());
  }
}

// A modal result by the name a person reads ("OK", "Ja", ...) or its English word.
int modalResultOf(const std::string& name) {
  const std::string n = lower(name);
  static const std::pair<const char*, int> english[] = {{"yes", ui::mrYes}, {"no", ui::mrNo},
                                                        {"cancel", ui::mrCancel}, {"abort", ui::mrAbort},
                                                        {"retry", ui::mrRetry}, {"ignore", ui::mrIgnore},
                                                        {"close", ui::mrClose}, {"all", ui::mrAll}};
  for (const auto& [word, result] : english)
    if (n == word) return result;
  for (int r = ui::mrOk; r <= ui::mrClose; ++r)
    if (lower(ui::modalResultName(r)) == n) return r;
  throw Failure("unbekannter Knopf '" + name + "' (OK, Ja, Nein, Abbrechen, ...)");
}

// What a control shows, as a scenario compares it.
std::string controlValue(const ui::Control& c) {
  switch (c.kind()) {
    case ui::ControlKind::Edit:
    case ui::ControlKind::SpinEdit:
    case ui::ControlKind::ComboBox: return c.text;
    case ui::ControlKind::Memo: return c.memoText();
    case ui::ControlKind::ListBox:
    case ui::ControlKind::RadioGroup: return c.selectedItem();
    case ui::ControlKind::CheckBox:
    case ui::ControlKind::RadioButton: return c.checked ? "checked" : "unchecked";
    case ui::ControlKind::DatePicker: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.date.year, c.date.month, c.date.day);
      return buf;
    }
    default: return c.caption;
  }
}

// Rows of a query result: CR LF between rows, tabs between columns -> '|'.
std::vector<std::string> rowsOf(const std::string& text) {
  std::vector<std::string> rows;
  if (text.empty()) return rows;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (auto& c : row)
      if (c == '\t') c = '|';
    rows.push_back(row);
    if (end == std::string::npos) break;
    start = end + 2;
    if (start == text.size()) break;
  }
  return rows;
}

std::string joined(const std::vector<std::string>& items) {
  if (items.empty()) return "(nichts)";
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + inQuotes(i);
  return out;
}

bool isFormShown(const hostui::TranscriptEntry& e) {
  if (e.kind != "Form") return false;
  const std::string closed = " geschlossen";
  return !(e.text.size() >= closed.size() && e.text.compare(e.text.size() - closed.size(), closed.size(), closed) == 0);
}

}  // namespace

Runner::Runner(hostui::ScriptedBackend* scripted, hostui::ConsoleBackend* console, std::ostream& out)
    : scripted_(scripted), console_(console), out_(out) {
  if (scripted_) {
    scripted_->clearAnswers();
    checkedMessages_ = scripted_->messages().size();
    size_t forms = 0;
    for (const auto& e : scripted_->transcript()) forms += isFormShown(e) ? 1 : 0;
    checkedForms_ = forms;
    echoed_ = scripted_->transcript().size();
    Session::get().setUiBackend(scripted_);
  } else {
    Session::get().setUiBackend(console_);
  }
}

Runner::~Runner() {
  // The backend may end with the runner; the session must not keep it.
  if (Session::get().uiBackend() == (scripted_ ? static_cast<ui::Backend*>(scripted_) : console_))
    Session::get().setUiBackend(nullptr);
  if (!temp_.empty() && !keepTemp_) {
    std::error_code ec;
    fs::remove_all(temp_, ec);
  }
}

std::string Runner::tempDir() {
  if (temp_.empty()) {
    std::string pattern = (fs::temp_directory_path() / "kxscenarioXXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Failure("kein temporäres Verzeichnis");
    temp_ = pattern;
    if (keepTemp_) out_ << "  (temporäres Verzeichnis: " << temp_ << ")\n";
  }
  return temp_;
}

std::string Runner::variable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? std::string() : it->second;
}

int32_t Runner::idOf(const std::string& kennung) {
  const int32_t id = Session::get().project().idOfKennung(kennung);
  if (id <= 0) throw Failure("kein Objekt mit der Kennung " + kennung);
  return id;
}

std::string Runner::expandWord(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    }
    std::string name;
    if (i + 1 < text.size() && text[i + 1] == '{') {
      const size_t close = text.find('}', i + 2);
      if (close == std::string::npos) throw Failure("'}' fehlt nach ${ in " + text);
      name = text.substr(i + 2, close - i - 2);
      i = close;
    } else {
      size_t j = i + 1;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      name = text.substr(i + 1, j - i - 1);
      i = j - 1;
    }
    if (name.empty()) {
      out += '$';
      continue;
    }
    Session& s = Session::get();
    if (auto colon = name.find(':'); colon != std::string::npos) {
      const std::string fn = name.substr(0, colon), arg = name.substr(colon + 1);
      const int32_t id = idOf(arg);
      if (fn == "id") out += std::to_string(id);
      else if (fn == "class") out += std::to_string(s.project().object(id)->classId);
      else throw Failure("unbekannte Funktion ${" + name + "} (id:, class:)");
    } else if (variables_.count(name)) {
      out += variables_[name];
    } else if (name == "TMP") {
      out += tempDir();
    } else if (name == "PROJECT") {
      out += s.project().projectDir();
    } else if (name == "VERFAHREN") {
      out += s.verfahrenDir();
    } else if (name == "BIN") {
      out += host::programDir();
    } else if (name == "EXAMPLES") {
      out += host::examplesDir();
    } else if (name == "HERE") {
      out += currentFile_.empty() ? fs::current_path().string() : fs::absolute(currentFile_).parent_path().string();
    } else if (name == "RESULT") {
      if (!hasResult_) throw Failure("noch kein Ergebnis für $RESULT");
      out += std::to_string(result_);
    } else {
      throw Failure("unbekannte Variable $" + name);
    }
  }
  return out;
}

std::vector<std::string> Runner::expand(const std::vector<Word>& words) {
  std::vector<std::string> out;
  out.reserve(words.size());
  for (const auto& w : words) out.push_back(expandWord(w.text));
  return out;
}

void Runner::say(const std::string& text) { out_ << text << "\n" << std::flush; }

void Runner::report(const std::string& text) {
  if (verbose_ || console_) out_ << "  = " << text << "\n" << std::flush;
}

void Runner::setResult(int64_t value) {
  result_ = value;
  hasResult_ = true;
  report("Ergebnis " + std::to_string(value));
}

hostui::ScriptedBackend& Runner::scripted(const char* what) {
  if (!scripted_) throw Failure(std::string(what) + " gibt es nur in Szenarien (kxhost run), nicht in der Shell");
  return *scripted_;
}

void Runner::echoTranscript() {
  if (!scripted_) return;
  const auto& t = scripted_->transcript();
  for (; echoed_ < t.size(); ++echoed_) {
    if (!verbose_ || t[echoed_].kind == "Cursor" || t[echoed_].kind == "Timer") continue;
    out_ << "  > " << hostui::ScriptedBackend::oneLine(t[echoed_]) << "\n";
  }
  out_ << std::flush;
}

// ---- commands ----

void Runner::execute(const Command& c) {
  formFailures_.clear();
  const std::vector<std::string> w = expand(c.words);
  if (w.empty()) return;
  if (verbose_ && showCommands_ && w[0] != "say" && w[0] != "echo") {
    std::string line;
    for (const auto& x : w) line += (line.empty() ? "" : " ") + (x.find(' ') != std::string::npos || x.empty() ? inQuotes(x) : x);
    out_ << "$ " << line << (c.hasBlock ? " { ... }" : "") << "\n" << std::flush;
  }
  Session& s = Session::get();
  const std::string& verb = w[0];
  try {
    if (verb == "say" || verb == "echo") {
      std::string text;
      for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
      say(text);
    } else if (verb == "let") {
      need(w, 3, 3, "let NAME WERT");
      variables_[w[1]] = w[2];
    } else if (verb == "project") {
      projectCommand(w);
    } else if (verb == "plugin") {
      need(w, 3, 3, "plugin install BIBLIOTHEK");
      if (w[1] != "install") throw Failure("plugin install BIBLIOTHEK erwartet");
      const std::string stem = host::Plugins::stem(w[2]);
      const std::string from = s.plugins().locate(w[2]);
      if (from.empty()) throw Failure("Plug-in " + w[2] + " nicht gefunden (in " + host::programDir() + ")");
      const fs::path to = fs::path(s.verfahrenDir()) / fs::path(from).filename();
      if (fs::absolute(from) != fs::absolute(to)) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    } else if (verb == "ini") {
      need(w, 6, 6, "ini set DATEI ABSCHNITT SCHLÜSSEL WERT");
      if (w[1] != "set") throw Failure("ini set erwartet");
      if (!platform::IniFile(w[2]).writeString(w[3], w[4], w[5])) throw Failure("kann " + w[2] + " nicht schreiben");
    } else if (verb == "file") {
      if (w.size() == 4 && w[1] == "write") {
        std::ofstream f(w[2], std::ios::binary | std::ios::trunc);
        if (!(f << w[3])) throw Failure("kann " + w[2] + " nicht schreiben");
      } else if (w.size() == 3 && w[1] == "remove") {
        std::error_code ec;
        fs::remove(w[2], ec);
      } else {
        throw Failure("Aufruf: file write PFAD TEXT | file remove PFAD");
      }
    } else if (verb == "dbf") {
      dbfCommand(w);
    } else if (verb == "bind") {
      std::string line;
      for (size_t i = 1; i < w.size(); ++i) line += w[i] + " ";
      try {
        if (w.size() == 3 && w[1] == "plugin")
          s.bindings().appendManifest(s.plugins(), w[2]);
        else
          s.bindings().addLine(line);
      } catch (const std::runtime_error& e) {
        throw Failure(std::string("bind: ") + e.what());
      }
    } else if (verb == "object" || verb == "objects" || verb == "construction" || verb == "kennung" ||
               verb == "select" || verb == "deselect" || verb == "activate" || verb == "objectclass" ||
               verb == "paste" || verb == "repaint" || verb == "delete") {
      objectCommand(w);
    } else if (verb == "value" || verb == "post" || verb == "record") {
      recordCommand(w);
    } else if (verb == "call") {
      callCommand(w);
    } else if (verb == "event" || verb == "command") {
      eventCommand(w);
    } else if (verb == "tick") {
      need(w, 1, 2, "tick [N]");
      const int64_t n = w.size() == 2 ? integer(w[1], "tick") : 1;
      for (int64_t i = 0; i < n; ++i) scripted_ ? scripted_->fireTimers() : console_->fireTimers();
    } else if (verb == "form") {
      formCommand(w, c);
    } else if (verb == "answer") {
      answerCommand(w, c);
    } else if (verb == "expect") {
      expectCommand(w);
    } else if (verb == "show") {
      showCommand(w);
    } else if (verb == "help") {
      out_ << help();
    } else {
      throw Failure("unbekannter Befehl '" + verb + "' (help zeigt alle)");
    }
  } catch (...) {
    echoTranscript();
    throw;
  }
  echoTranscript();
  if (!formFailures_.empty()) throw Failure(formFailures_.front());
}

void Runner::projectCommand(const std::vector<std::string>& w) {
  Session& s = Session::get();
  need(w, 2, 4, "project new VERZEICHNIS [--sample] | project open VERZEICHNIS [VERFAHREN] | project close");
  if (w[1] == "new") {
    need(w, 3, 4, "project new VERZEICHNIS [--sample]");
    const bool sample = w.size() == 4 && w[3] == "--sample";
    if (w.size() == 4 && !sample) throw Failure("project new VERZEICHNIS [--sample]");
    host::buildProject(w[2], sample);
    s.openProject(w[2]);
  } else if (w[1] == "open") {
    need(w, 3, 4, "project open VERZEICHNIS [VERFAHREN]");
    s.openProject(w[2], w.size() == 4 ? w[3] : "");
  } else if (w[1] == "close") {
    s.closeProject();
  } else {
    throw Failure("project new|open|close erwartet");
  }
}

void Runner::objectCommand(const std::vector<std::string>& w) {
  Session& s = Session::get();
  host::Project& p = s.project();
  const std::string& verb = w[0];
  if (verb == "object") {
    need(w, 3, 5, "object create|build KENNUNG KLASSE GML | object geometry KENNUNG GML");
    if (w[1] == "create" || w[1] == "build") {
      need(w, 5, 5, "object create|build KENNUNG KLASSE GML|@DATEI");
      const auto classId = static_cast<int32_t>(integer(w[3], "Klasse"));
      if (!p.appdef().objectClass(classId)) throw Failure("unbekannte Objektklasse " + w[3]);
      const host::Geometry g = geometryOf(w[4]);
      if (w[1] == "create") {
        s.createObject(w[2], classId, g);
      } else {
        setResult(s.buildObject(classId, w[2], g));
      }
    } else if (w[1] == "geometry") {
      need(w, 4, 4, "object geometry KENNUNG GML|@DATEI");
      setResult(s.changeGeometry(idOf(w[2]), geometryOf(w[3])) ? -1 : 0);
    } else {
      throw Failure("object create|build|geometry erwartet");
    }
  } else if (verb == "objects") {
    need(w, 3, 3, "objects load DATEI");
    if (w[1] != "load") throw Failure("objects load DATEI erwartet");
    setResult(host::loadObjects(w[2]));
  } else if (verb == "construction") {
    need(w, 2, 4, "construction start KLASSE [KENNUNG] | complete GML | cancel");
    if (w[1] == "start") {
      need(w, 3, 4, "construction start KLASSE [KENNUNG]");
      const auto classId = static_cast<int32_t>(integer(w[2], "Klasse"));
      const host::ObjectClassDef* cls = p.appdef().objectClass(classId);
      if (!cls) throw Failure("unbekannte Objektklasse " + w[2]);
      s.startConstruction(classId, cls->geoType, w.size() == 4 ? w[3] : "");
    } else if (w[1] == "complete") {
      need(w, 3, 3, "construction complete GML|@DATEI");
      if (!s.construction()) throw Failure("keine Objektkonstruktion begonnen");
      setResult(s.completeConstruction(geometryOf(w[2])));
    } else if (w[1] == "cancel") {
      if (!s.construction()) throw Failure("keine Objektkonstruktion begonnen");
      s.cancelConstruction();
    } else {
      throw Failure("construction start|complete|cancel erwartet");
    }
  } else if (verb == "kennung") {
    need(w, 4, 4, "kennung set KENNUNG NEUE-KENNUNG");
    if (w[1] != "set") throw Failure("kennung set erwartet");
    setResult(s.setKennung(idOf(w[2]), w[3]) ? -1 : 0);
  } else if (verb == "select") {
    need(w, 2, 1000, "select KENNUNG...");
    for (size_t i = 1; i < w.size(); ++i) p.select(idOf(w[i]));
  } else if (verb == "deselect") {
    p.deselectAll();
  } else if (verb == "activate") {
    need(w, 2, 2, "activate KENNUNG");
    p.setActiveObject(idOf(w[1]));
  } else if (verb == "objectclass") {
    need(w, 2, 2, "objectclass KLASSE");
    const auto classId = static_cast<int32_t>(integer(w[1], "Klasse"));
    if (!p.appdef().objectClass(classId)) throw Failure("unbekannte Objektklasse " + w[1]);
    p.setActiveClass(classId);
  } else if (verb == "paste") {
    need(w, 2, 1000, "paste KENNUNG...");
    std::vector<int32_t> ids;
    for (size_t i = 1; i < w.size(); ++i) ids.push_back(idOf(w[i]));
    s.paste(ids);
  } else if (verb == "repaint") {
    s.repaint();
  } else if (verb == "delete") {
    need(w, 3, 3, "delete object KENNUNG");
    if (w[1] != "object") throw Failure("delete object KENNUNG erwartet (Datensätze: record delete TABELLE)");
    setResult(s.deleteObject(idOf(w[2])) ? -1 : 0);
  }
}

void Runner::showCommand(const std::vector<std::string>& w) {
  Session& s = Session::get();
  need(w, 2, 3, "show objects | show object KENNUNG | show sql \"SELECT ...\"");
  auto& p = s.project();
  auto describe = [&](int32_t id) {
    auto o = p.object(id);
    if (!o) return;
    const host::ObjectClassDef* cls = p.appdef().objectClass(o->classId);
    char line[512];
    const host::Coord c = o->geometry.centre();
    std::snprintf(line, sizeof line, "  %s: %s (%d), %d Teil(e)", o->kennung.c_str(),
                  cls ? cls->longName.c_str() : "?", o->classId, o->geometry.partCount());
    out_ << line;
    if (o->geometry.kind == host::Geometry::Kind::Area) {
      std::snprintf(line, sizeof line, ", Fläche %.1f m²", o->geometry.area());
      out_ << line;
    }
    std::snprintf(line, sizeof line, ", Mitte %.1f / %.1f", c.x, c.y);
    out_ << line << (id == p.activeObject() ? " [aktiv]" : "") << "\n";
  };
  if (w[1] == "objects" && w.size() == 2) {
    for (int32_t id : p.objectIds()) describe(id);
  } else if (w[1] == "object" && w.size() == 3) {
    describe(idOf(w[2]));
  } else if (w[1] == "sql" && w.size() == 3) {
    for (const auto& row : rowsOf(p.query(w[2]))) out_ << "  " << row << "\n";
  } else {
    throw Failure("show objects | show object KENNUNG | show sql \"SELECT ...\"");
  }
  out_ << std::flush;
}

void Runner::recordCommand(const std::vector<std::string>& w) {
  Session& s = Session::get();
  host::Project& p = s.project();
  if (w[0] == "value") {
    need(w, 5, 5, "value set TABELLE ATTRIBUT WERT");
    if (w[1] != "set") throw Failure("value set erwartet");
    const auto& t = p.table(w[2]);
    if (p.currentRecord(t) <= 0) throw Failure("kein aktueller Datensatz in " + t.name + " (activate, record append)");
    if (!s.userSetValue(w[2], w[3], w[4])) throw Failure("Wert " + inQuotes(w[4]) + " passt nicht in " + w[2] + "." + w[3]);
  } else if (w[0] == "post") {
    need(w, 2, 2, "post TABELLE");
    if (!s.postRecord(w[1])) throw Failure("kein aktueller Datensatz in " + w[1]);
  } else {
    need(w, 3, 3, "record append|first|next|last|delete TABELLE");
    const auto& t = p.table(w[2]);
    if (w[1] == "append") {
      if (p.dataObject() <= 0) throw Failure("kein aktives Objekt (activate KENNUNG)");
      setResult(p.appendRecord(t));
    } else if (w[1] == "first") {
      p.first(t);
    } else if (w[1] == "next") {
      p.next(t);
    } else if (w[1] == "last") {
      p.last(t);
    } else if (w[1] == "delete") {
      const int64_t pkey = p.currentRecord(t);
      if (pkey <= 0 || !s.deleteRecord(t.name, pkey)) throw Failure("kein aktueller Datensatz in " + t.name);
    } else {
      throw Failure("record append|first|next|last|delete erwartet");
    }
  }
}

void Runner::callCommand(const std::vector<std::string>& w) {
  need(w, 3, 6, "call BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]");
  std::vector<host::EventArg> args;
  for (size_t i = 3; i < w.size(); ++i) {
    int64_t v = 0;
    args.push_back(parseInteger(w[i], v) ? host::EventArg::integer(static_cast<intptr_t>(v)) : host::EventArg::textArg(w[i]));
  }
  while (args.size() < 3) args.push_back(host::EventArg::integer(0));
  int16_t result = 0;
  try {
    result = Session::get().events().call(w[1], w[2], args);
  } catch (const Failure&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw Failure(e.what());
  }
  setResult(result);
}

void Runner::eventCommand(const std::vector<std::string>& w) {
  Session& s = Session::get();
  if (w[0] == "command") {
    need(w, 2, 2, "command NAME");
    setResult(s.runCommand(w[1]) ? -1 : 0);
    return;
  }
  need(w, 2, 5, "event NAME [A1 [A2 [A3]]]");
  const host::EventInfo* info = host::findEvent(w[1]);
  if (!info) throw Failure("unbekanntes Ereignis " + w[1]);
  std::vector<host::EventArg> args;
  std::string qualifier;
  size_t first = 2;
  if (info->qualified) {
    if (w.size() < 3) throw Failure("event " + w[1] + " NAME erwartet");
    qualifier = w[2];
    first = 3;
  }
  if (std::string(info->name) == "Attribute") {
    const std::string value = w.size() > 3 ? w[3] : "";
    args = {host::EventArg::textArg(value), host::EventArg::buffer(value, 4095), host::EventArg::integer(4095)};
  } else {
    for (size_t i = first; i < w.size(); ++i) {
      int64_t v = 0;
      args.push_back(parseInteger(w[i], v) ? host::EventArg::integer(static_cast<intptr_t>(v)) : host::EventArg::textArg(w[i]));
    }
    while (args.size() < 3) args.push_back(host::EventArg::integer(0));
  }
  const bool ok = s.events().raise(info->name, args, qualifier);
  if (std::string(info->name) == "Attribute") {
    variables_["BUFFER"] = args[1].text;
    report("Puffer " + inQuotes(args[1].text));
  }
  setResult(ok ? -1 : 0);
}

std::vector<hostui::FormAction> Runner::formActions(const Command& c, size_t firstWord) {
  std::vector<std::vector<std::string>> steps;
  if (c.words.size() > firstWord) {
    steps.push_back(expand(std::vector<Word>(c.words.begin() + static_cast<long>(firstWord), c.words.end())));
  }
  for (const auto& step : c.steps) steps.push_back(expand(step));
  using T = hostui::FormAction::Type;
  std::vector<hostui::FormAction> actions;
  for (const auto& st : steps) {
    if (st.empty()) continue;
    const std::string v = lower(st[0]);
    hostui::FormAction a;
    auto arg = [&](size_t n, const char* usage) {
      if (st.size() != n) throw Failure(std::string("Formularschritt: ") + usage);
    };
    if (v == "click" || v == "dblclick" || v == "check" || v == "uncheck") {
      arg(2, (v + " NAME").c_str());
      a.type = v == "click" ? T::Click : v == "dblclick" ? T::DoubleClick : v == "check" ? T::Check : T::Uncheck;
      a.control = st[1];
    } else if (v == "set" || v == "pick" || v == "date") {
      arg(3, (v + " NAME TEXT").c_str());
      a.type = v == "set" ? T::SetText : v == "pick" ? T::SelectItem : T::SetDate;
      a.control = st[1];
      a.value = st[2];
    } else if (v == "select" || v == "toggle") {
      arg(3, (v + " NAME NR").c_str());
      a.type = v == "select" ? T::Select : T::Toggle;
      a.control = st[1];
      a.index = static_cast<int>(integer(st[2], "Eintrag"));
    } else if (v == "close") {
      arg(2, "close ERGEBNIS");
      a.type = T::Close;
      a.index = modalResultOf(st[1]);
    } else if (v == "cancel") {
      a.type = T::Close;
      a.index = ui::mrCancel;
    } else if (v == "expect") {
      const bool contains = st.size() == 4 && st[2] == "contains";
      if (st.size() != 3 && !contains) throw Failure("Formularschritt: expect NAME TEXT | expect NAME contains TEXT");
      a.type = T::Inspect;
      const std::string name = st[1], want = st.back();
      a.index = scripted("Formularprüfungen").addInspector([this, name, want, contains](const ui::Form& form) {
        const ui::Control* control = nullptr;
        for (const auto& ctl : form.controls())
          if (ctl->name() == name) control = ctl.get();
        if (!control) {
          formFailures_.push_back("Formular " + form.className + " hat kein Element " + name);
          return;
        }
        const std::string seen = controlValue(*control);
        const bool held = contains ? seen.find(want) != std::string::npos : seen == want;
        if (!held)
          formFailures_.push_back("Formular " + form.className + ", " + name + ": " + (contains ? "enthält " : "") +
                                  inQuotes(want) + " erwartet -- gesehen " + inQuotes(seen));
      });
    } else {
      throw Failure("unbekannter Formularschritt '" + st[0] + "'");
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

void Runner::answerCommand(const std::vector<std::string>& w, const Command& c) {
  need(w, 3, 1000, "answer message|form|file|directory ...");
  if (!scripted_) {
    out_ << "  (In der Shell beantworten Sie Dialoge selbst, wenn sie erscheinen.)\n";
    return;
  }
  if (w[1] == "message") {
    for (size_t i = 2; i < w.size(); ++i) scripted_->queueMessageAnswer(modalResultOf(w[i]));
  } else if (w[1] == "form") {
    hostui::FormScript script;
    script.className = w[2];
    script.actions = formActions(c, 3);
    scripted_->queueForm(std::move(script));
  } else if (w[1] == "file") {
    need(w, 3, 4, "answer file PFAD|cancel [FILTERNUMMER]");
    const int index = w.size() == 4 ? static_cast<int>(integer(w[3], "Filter")) : 0;
    scripted_->queueFile(w[2] == "cancel" ? std::nullopt : std::optional<std::string>(w[2]), index);
  } else if (w[1] == "directory") {
    need(w, 3, 3, "answer directory PFAD|cancel");
    scripted_->queueDirectory(w[2] == "cancel" ? std::nullopt : std::optional<std::string>(w[2]));
  } else {
    throw Failure("answer message|form|file|directory erwartet");
  }
}

void Runner::formCommand(const std::vector<std::string>& w, const Command& c) {
  need(w, 2, 1000, "form KLASSE SCHRITT");
  if (console_) {
    ui::Form* form = console_->findOpenForm(w[1]);
    if (!form) throw Failure("kein offenes Formular " + w[1]);
    std::string line;
    for (size_t i = 2; i < w.size(); ++i) line += (i > 2 ? " " : "") + w[i];
    if (line.empty()) line = "show";
    if (!console_->operate(*form, line)) throw Failure("Formularbefehl nicht verstanden");
    return;
  }
  ui::Form* form = scripted_->findOpenForm(w[1]);
  if (!form) throw Failure("kein offenes Formular " + w[1]);
  scripted_->operate(*form, formActions(c, 2));
}

void Runner::expectCommand(const std::vector<std::string>& w) {
  need(w, 2, 1000, "expect ...");
  Session& s = Session::get();
  const std::string& what = w[1];
  auto fail = [](const std::string& expected, const std::string& seen) {
    throw Failure(expected + " erwartet -- gesehen " + seen);
  };
  if (what == "result") {
    need(w, 3, 3, "expect result N");
    const int64_t want = integer(w[2], "Ergebnis");
    if (!hasResult_) fail("Ergebnis " + w[2], "noch kein Ergebnis");
    if (result_ != want) fail("Ergebnis " + w[2], std::to_string(result_));
  } else if (what == "message") {
    need(w, 3, 4, "expect message [contains] TEXT");
    const bool contains = w.size() == 4;
    if (contains && w[2] != "contains") throw Failure("expect message contains TEXT erwartet");
    const std::string want = w.back();
    const auto messages = scripted("expect message").messages();
    const std::string expected = std::string("Meldung ") + (contains ? "mit " : "") + inQuotes(want);
    if (checkedMessages_ >= messages.size()) fail(expected, "keine weitere Meldung");
    const std::string& seen = messages[checkedMessages_++];
    const std::string text = seen.substr(seen.find(": ") + 2);
    const bool held = contains ? text.find(want) != std::string::npos : (seen == want || text == want);
    if (!held) fail(expected, inQuotes(seen));
  } else if (what == "no") {
    need(w, 3, 3, "expect no messages|forms|violations");
    auto& sb = scripted("expect no");
    if (w[2] == "messages") {
      const auto messages = sb.messages();
      if (checkedMessages_ < messages.size())
        fail("keine weitere Meldung",
             joined(std::vector<std::string>(messages.begin() + static_cast<long>(checkedMessages_), messages.end())));
    } else if (w[2] == "forms") {
      std::vector<std::string> forms;
      for (const auto& e : sb.transcript())
        if (isFormShown(e)) forms.push_back(e.text);
      if (checkedForms_ < forms.size())
        fail("kein weiteres Formular",
             joined(std::vector<std::string>(forms.begin() + static_cast<long>(checkedForms_), forms.end())));
    } else if (w[2] == "violations") {
      if (!sb.violations().empty()) fail("keine Verletzung der Regeln der Oberfläche", joined(sb.violations()));
    } else {
      throw Failure("expect no messages|forms|violations erwartet");
    }
  } else if (what == "form") {
    expectForm(w);
  } else if (what == "value") {
    need(w, 6, 6, "expect value KENNUNG TABELLE ATTRIBUT TEXT");
    auto& p = s.project();
    const auto& t = p.table(w[3]);
    const int64_t pkey = p.recordOfObject(idOf(w[2]), t);
    if (pkey <= 0) fail(w[3] + "." + w[4] + " = " + inQuotes(w[5]), "kein Datensatz in " + t.name);
    const std::string seen = p.value(t, pkey, w[4]).value_or("");
    if (seen != w[5]) fail(w[3] + "." + w[4] + " = " + inQuotes(w[5]), inQuotes(seen));
  } else if (what == "object") {
    need(w, 3, 4, "expect object KENNUNG [exists|missing]");
    const bool want = w.size() == 3 || w[3] == "exists";
    if (w.size() == 4 && w[3] != "exists" && w[3] != "missing") throw Failure("exists oder missing erwartet");
    const bool there = s.project().idOfKennung(w[2]) > 0;
    if (there != want) fail("Objekt " + w[2] + (want ? " vorhanden" : " nicht vorhanden"), there ? "vorhanden" : "nicht vorhanden");
  } else if (what == "active") {
    need(w, 3, 3, "expect active KENNUNG");
    auto& p = s.project();
    auto o = p.object(p.activeObject());
    if (!o || o->kennung != w[2]) fail("aktives Objekt " + w[2], o ? o->kennung : "keins");
  } else if (what == "selection") {
    auto& p = s.project();
    std::vector<std::string> seen, want(w.begin() + 2, w.end());
    for (int32_t id : p.selection())
      if (auto o = p.object(id)) seen.push_back(o->kennung);
    if (seen != want) fail("Auswahl " + joined(want), joined(seen));
  } else if (what == "symbol") {
    need(w, 4, 4, "expect symbol KENNUNG ID");
    const int32_t id = idOf(w[2]);
    auto it = s.symbols().find(id);
    if (it == s.symbols().end()) fail("Symbol " + w[3] + " für " + w[2], "kein Symbol (repaint?)");
    if (it->second.symbolId != integer(w[3], "Symbol")) fail("Symbol " + w[3] + " für " + w[2], std::to_string(it->second.symbolId));
  } else if (what == "file") {
    need(w, 3, 5, "expect file PFAD [exists|missing|contains TEXT]");
    const std::string mode = w.size() >= 4 ? w[3] : "exists";
    const bool there = fs::is_regular_file(w[2]);
    if (mode == "exists" && w.size() <= 4) {
      if (!there) fail("Datei " + w[2], "keine solche Datei");
    } else if (mode == "missing") {
      if (there) fail("keine Datei " + w[2], "die Datei ist da");
    } else if (mode == "contains" && w.size() == 5) {
      if (!there) fail("Datei " + w[2] + " mit " + inQuotes(w[4]), "keine solche Datei");
      if (readFile(w[2]).find(w[4]) == std::string::npos) fail("Datei " + w[2] + " mit " + inQuotes(w[4]), "den Text nicht darin");
    } else {
      throw Failure("expect file PFAD [exists|missing|contains TEXT]");
    }
  } else if (what == "sql") {
    need(w, 3, 100000, "expect sql \"SELECT ...\" [ZEILE...]");
    const std::vector<std::string> seen = rowsOf(s.project().query(w[2]));
    const std::vector<std::string> want(w.begin() + 3, w.end());
    if (seen != want) fail("Zeilen " + joined(want), joined(seen));
  } else if (what == "dbf") {
    expectDbf(w);
  } else if (what == "trace") {
    need(w, 4, 4, "expect trace contains TEXT");
    if (w[2] != "contains") throw Failure("expect trace contains TEXT erwartet");
    for (const auto& e : s.events().trace())
      if (e.text.find(w[3]) != std::string::npos) return;
    fail("Aufruf wie " + inQuotes(w[3]), "keinen solchen Aufruf");
  } else if (what == "cursor") {
    need(w, 3, 3, "expect cursor default|wait");
    const std::string seen = ui::backend().cursor() == ui::Cursor::Wait ? "wait" : "default";
    if (seen != w[2]) fail("Cursor " + w[2], seen);
  } else {
    throw Failure("unbekannte Erwartung '" + what + "'");
  }
}

void Runner::expectForm(const std::vector<std::string>& w) {
  need(w, 3, 4, "expect form KLASSE [ERGEBNIS|open]");
  auto& sb = scripted("expect form");
  const std::string& cls = w[2];
  if (w.size() == 4 && w[3] == "open") {
    if (!sb.findOpenForm(cls)) throw Failure("offenes Formular " + cls + " erwartet -- gesehen keins");
  }
  std::vector<std::string> forms;
  for (const auto& e : sb.transcript())
    if (isFormShown(e)) forms.push_back(e.text);
  const std::string expected = "Formular " + cls + (w.size() == 4 ? " (" + w[3] + ")" : "");
  if (checkedForms_ >= forms.size()) throw Failure(expected + " erwartet -- gesehen kein weiteres Formular");
  const std::string& seen = forms[checkedForms_++];
  bool held = seen.rfind(cls + " ", 0) == 0;
  if (held && w.size() == 4) {
    if (w[3] == "open")
      held = seen.find("\" geöffnet") != std::string::npos;
    else
      held = seen.find("-> " + ui::modalResultName(modalResultOf(w[3]))) != std::string::npos;
  }
  if (!held) throw Failure(expected + " erwartet -- gesehen " + inQuotes(seen));
}

namespace {

// A dBase value against the text a scenario expects: equal texts, or equal numbers.
bool sameDbfValue(const dbase::Value& v, const std::string& want) {
  const std::string seen = dbase::toText(v);
  if (seen == want) return true;
  char* end = nullptr;
  const double w = std::strtod(want.c_str(), &end);
  if (want.empty() || *end != 0) return false;
  const auto r = dbase::toReal(v);
  return r && *r == w;
}

std::string describeRow(const dbase::Table& t, const dbase::Row& row) {
  std::string out;
  for (size_t i = 0; i < t.fields().size(); ++i)
    out += (i ? " " : "") + t.fields()[i].name + "=" + dbase::toText(row.value(static_cast<int>(i)));
  return out;
}

}  // namespace

void Runner::expectDbf(const std::vector<std::string>& w) {
  const char* usage = "expect dbf DATEI rows N | row N FELD=WERT... | has FELD=WERT...";
  if (w.size() < 5) throw Failure(std::string("Aufruf: ") + usage);
  if (!fs::is_regular_file(w[2])) throw Failure("dBase-Tabelle " + w[2] + " erwartet -- gesehen keine solche Datei");
  const dbase::Table t = dbase::Table::open(w[2], dbase::Access::ReadOnly);
  const std::vector<dbase::Row> rows = t.rows();
  auto conditions = [&](size_t from) {
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = from; i < w.size(); ++i) {
      const auto eq = w[i].find('=');
      if (eq == std::string::npos || eq == 0) throw Failure("FELD=WERT erwartet, nicht '" + w[i] + "'");
      const std::string field = w[i].substr(0, eq);
      if (t.fieldIndex(field) < 0) throw Failure(w[2] + " hat kein Feld " + field);
      out.emplace_back(field, w[i].substr(eq + 1));
    }
    return out;
  };
  auto matches = [&](const dbase::Row& row, const std::vector<std::pair<std::string, std::string>>& c) {
    for (const auto& [field, want] : c)
      if (!sameDbfValue(row.value(field), want)) return false;
    return true;
  };
  const std::string& mode = w[3];
  if (mode == "rows" && w.size() == 5) {
    const int64_t want = integer(w[4], "Zeilen");
    if (static_cast<int64_t>(rows.size()) != want)
      throw Failure(w[4] + " Zeilen in " + w[2] + " erwartet -- gesehen " + std::to_string(rows.size()));
  } else if (mode == "row" && w.size() >= 6) {
    const int64_t n = integer(w[4], "Zeile");
    const auto c = conditions(5);
    if (n < 1 || n > static_cast<int64_t>(rows.size()))
      throw Failure("Zeile " + w[4] + " in " + w[2] + " erwartet -- gesehen " + std::to_string(rows.size()) + " Zeilen");
    const dbase::Row& row = rows[static_cast<size_t>(n - 1)];
    for (const auto& [field, want] : c)
      if (!sameDbfValue(row.value(field), want))
        throw Failure(w[2] + " Zeile " + w[4] + ": " + field + "=" + inQuotes(want) + " erwartet -- gesehen " +
                      inQuotes(dbase::toText(row.value(field))));
  } else if (mode == "has") {
    const auto c = conditions(4);
    for (const auto& row : rows)
      if (matches(row, c)) return;
    std::string seen;
    for (size_t i = 0; i < rows.size() && i < 5; ++i) seen += "\n    " + describeRow(t, rows[i]);
    if (rows.size() > 5) seen += "\n    ...";
    throw Failure("eine Zeile mit " + joined(std::vector<std::string>(w.begin() + 4, w.end())) + " in " + w[2] +
                  " erwartet -- gesehen " + std::to_string(rows.size()) + " Zeilen" + seen);
  } else {
    throw Failure(std::string("Aufruf: ") + usage);
  }
}

// ---- files ----

bool Runner::runCommands(const std::vector<Command>& commands) {
  for (const auto& c : commands) {
    try {
      execute(c);
    } catch (const std::exception& e) {
      lastFailure_ = c.file + ":" + std::to_string(c.line) + ": " + e.what();
      out_ << lastFailure_ << "\n" << std::flush;
      return false;
    }
  }
  return true;
}

bool Runner::runFile(const std::string& path) {
  currentFile_ = path;
  lastFailure_.clear();
  std::vector<Command> commands;
  try {
    commands = readScript(path);
  } catch (const SyntaxError& e) {
    lastFailure_ = e.file + ":" + std::to_string(e.line) + ": " + e.what();
  } catch (const std::exception& e) {
    lastFailure_ = path + ": " + e.what();
  }
  if (!lastFailure_.empty()) {
    out_ << lastFailure_ << "\n" << std::flush;
    return false;
  }
  if (!runCommands(commands)) return false;
  if (scripted_ && scripted_->pendingAnswers() > 0) {
    lastFailure_ = path + ": " + std::to_string(scripted_->pendingAnswers()) +
                   " vorbereitete Antwort(en) nicht gebraucht: der erwartete Dialog kam nicht";
    scripted_->clearAnswers();
    out_ << lastFailure_ << "\n" << std::flush;
    return false;
  }
  return true;
}

std::string Runner::help() {
  return R"(Befehle (Einzelheiten: docs/scenarios.md):
  project new DIR [--sample] | project open DIR | project close
  plugin install BIBLIOTHEK | ini set DATEI ABSCHNITT SCHLÜSSEL WERT | bind EREIGNIS = BIBLIOTHEK FUNKTION
  dbf create DATEI FELD:TYP[BREITE[.DEZ]]... | dbf append DATEI FELD=WERT...
  object create|build KENNUNG KLASSE GML|@DATEI | object geometry KENNUNG GML | objects load DATEI
  construction start KLASSE [KENNUNG] | construction complete GML | construction cancel
  kennung set KENNUNG NEU | select KENNUNG... | deselect | activate KENNUNG | objectclass KLASSE
  delete object KENNUNG | paste KENNUNG... | repaint
  value set TABELLE ATTRIBUT WERT | post TABELLE | record append|first|next|last|delete TABELLE
  call BIBLIOTHEK FUNKTION [A1 A2 A3] | event NAME [A1 A2 A3] | command NAME | tick [N]
  form KLASSE SCHRITT   (Schritte: click NAME, set NAME TEXT, select NAME NR, pick NAME TEXT, check NAME, cancel, show)
  expect value KENNUNG TABELLE ATTRIBUT TEXT | expect sql "SELECT ..." ZEILE... | expect file PFAD ...
  expect object KENNUNG [exists|missing] | expect active KENNUNG | expect selection KENNUNG... | expect result N
  show objects | show object KENNUNG | show sql "SELECT ..."
  say TEXT | let NAME WERT | help | quit
  Variablen: $PROJECT $VERFAHREN $TMP $BIN $EXAMPLES $RESULT ${id:KENNUNG}
)";
}

}  // namespace kx::scenario
