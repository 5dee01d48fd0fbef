// Words for people and the scenario's own variables: say, echo, show, help
// and let.
#include <cstdio>

#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
using host::Session;

void sayCommand(Runner& r, const Words& w, const Command&) {
  std::string text;
  for (size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
  r.say(text);
}

void letCommand(Runner& r, const Words& w, const Command&) {
  need(w, 3, 3, "let NAME WERT");
  r.setVariable(w[1], w[2]);
}

// One line about an object: class, parts, area, centre.
std::string objectLine(int32_t id) {
  auto& p = Session::get().project();
  const std::optional<host::ObjectInfo> o = p.object(id);
  if (!o) return {};
  const host::ObjectClassDef* cls = p.appdef().objectClass(o->classId);
  char part[512];
  std::snprintf(part, sizeof part, "  %s: %s (%d), %d Teil(e)", o->kennung.c_str(), cls ? cls->longName.c_str() : "?",
                o->classId, o->geometry.partCount());
  std::string line = part;
  if (o->geometry.kind == host::Geometry::Kind::Area) {
    std::snprintf(part, sizeof part, ", Fläche %.1f m²", o->geometry.area());
    line += part;
  }
  const host::Coord c = o->geometry.centre();
  std::snprintf(part, sizeof part, ", Mitte %.1f / %.1f", c.x, c.y);
  return line + part + (id == p.activeObject() ? " [aktiv]" : "") + "\n";
}

// An object that cannot be read (its stored geometry is broken, say) is
// named with the reason, and the others still show. False for such an object.
bool describeObject(std::ostream& out, int32_t id) {
  try {
    out << objectLine(id);
    return true;
  } catch (const std::exception& e) {
    const auto kennung =
        Session::get().project().db().scalar("SELECT kennung FROM OBJ_MASTER WHERE KARTIXID = ?", {int64_t{id}});
    out << "  " << (kennung ? sql::toText(*kennung) : "?") << " (KARTIXID " << id << "): nicht lesbar (" << e.what()
        << ")\n";
    return false;
  }
}

// One line per object: the symbol fields the last repaint left.
void describeSymbols(Runner& r, const std::vector<int32_t>& ids) {
  auto& p = Session::get().project();
  const auto& symbols = Session::get().symbols();
  for (int32_t id : ids) {
    auto o = p.objectData(id);
    auto it = symbols.find(id);
    if (!o || it == symbols.end()) continue;
    r.out() << "  " << o->kennung << ":";
    for (const auto& field : host::symbolFieldNames())
      r.out() << " " << field << "=" << host::symbolField(it->second, field).value_or(0);
    r.out() << "\n";
  }
}

void showCommand(Runner& r, const Words& w, const Command&) {
  const char* usage = "show objects | show object KENNUNG | show symbols [KENNUNG...] | show sql \"SELECT ...\"";
  need(w, 2, 100, usage);
  auto& p = Session::get().project();
  int unreadable = 0;
  if (w[1] == "objects" && w.size() == 2) {
    const auto ids = p.objectIds();
    if (ids.empty()) r.out() << "  (keine Objekte im Projekt)\n";
    for (int32_t id : ids) unreadable += describeObject(r.out(), id) ? 0 : 1;
  } else if (w[1] == "object" && w.size() == 3) {
    unreadable += describeObject(r.out(), r.idOf(w[2])) ? 0 : 1;
  } else if (w[1] == "symbols") {
    std::vector<int32_t> ids;
    for (size_t i = 2; i < w.size(); ++i) ids.push_back(r.idOf(w[i]));
    const auto shown = w.size() == 2 ? p.objectIds() : ids;
    if (shown.empty()) r.out() << "  (keine Objekte im Projekt)\n";
    describeSymbols(r, shown);
  } else if (w[1] == "sql" && w.size() == 3) {
    try {
      for (const auto& row : p.db().queryRows(w[2], "|")) r.out() << "  " << row << "\n";
    } catch (const sql::Error& e) {
      throw Failure(std::string("show sql: ") + e.what());
    }
  } else {
    throw Failure(usage);
  }
  r.out() << std::flush;
  // Every readable object has been shown; the command still fails, so that a
  // damaged project never passes for a sound one.
  if (unreadable > 0) throw Failure("show: " + std::to_string(unreadable) + " Objekt(e) nicht lesbar");
}

void helpCommand(Runner& r, const Words&, const Command&) { r.out() << Runner::help(); }

}  // namespace

void addTextCommands(CommandTable& t) {
  t.add("say", "say TEXT", sayCommand);
  t.add("echo", "echo TEXT", sayCommand);
  t.add("show", "show objects | show object KENNUNG | show symbols [KENNUNG...] | show sql \"SELECT ...\"",
        showCommand);
  t.add("let", "let NAME WERT", letCommand);
  t.add("help", "help | quit (Shell)", helpCommand);
}

}  // namespace kx::scenario
