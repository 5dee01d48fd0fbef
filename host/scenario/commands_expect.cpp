// Expectations: what a scenario checks after its commands. A failed one
// throws Failure "EXPECTED erwartet -- gesehen SEEN".
#include <cstdlib>
#include <filesystem>

#include "foundation/platform/settings.h"
#include "foundation/storage/dbase/table.h"
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/commands_reportserver.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
namespace fs = std::filesystem;
using host::Session;

// Being noreturn, this lets callers go on without an else: code after a call to it may rely on the
// tested condition having held.
[[noreturn]] void fail(const std::string& expected, const std::string& seen) {
  throw Failure(expected + " erwartet -- gesehen " + seen);
}

// The items from the first not yet checked on, for a report.
std::vector<std::string> unchecked(const std::vector<std::string>& items, size_t checked) {
  // checked must not exceed items.size(), or the range would be invalid; the callers compare the
  // two first. With five items and three checked, the last two are returned.
  return std::vector<std::string>(items.begin() + static_cast<long>(checked), items.end());
}

void expectResult(Runner& r, const Words& w) {
  need(w, 3, 3, "expect result N");
  const int64_t want = integer(w[2], "Ergebnis");
  // A missing result is told apart from a result of 0, so "expect result 0" fails when nothing has
  // set one yet.
  if (!r.hasResult()) fail("Ergebnis " + w[2], "noch kein Ergebnis");
  if (r.result() != want) fail("Ergebnis " + w[2], std::to_string(r.result()));
}

// The kinds of message boxes, by the names the transcript gives them.
bool isMessageKind(const std::string& word) {
  for (auto kind : {ui::MsgKind::Plain, ui::MsgKind::Information, ui::MsgKind::Warning, ui::MsgKind::Error,
                    ui::MsgKind::Confirmation})
    if (word == ui::msgKindName(kind)) return true;
  return false;
}

// "[contains] TEXT" from word `at` on, checked against the next of items not
// yet checked (counted by checked): TEXT is the item's text (textOf) or, with
// contains, part of it. With a kind, the item ("Kind: text") must be of
// exactly that kind.
template <class TextOf>
void expectNext(const Words& w, size_t at, const char* usage, const std::vector<std::string>& items, size_t& checked,
                const std::string& noun, const std::string& noneLeft, const std::string& kind, TextOf&& textOf) {
  // Two words left from `at` on mean "contains TEXT", one means TEXT alone. For "expect message
  // Warning contains disk", `at` is 3 and the word count 5, so contains is true.
  const bool contains = w.size() - at == 2;
  if (w.size() - at > 2 || (contains && w[at] != "contains")) throw Failure(std::string("Aufruf: ") + usage);
  const std::string want = w.back();
  const std::string expected = noun + " " + (kind.empty() ? "" : kind + " ") + (contains ? "mit " : "") + inQuotes(want);
  if (checked >= items.size()) fail(expected, noneLeft);
  // The counter belongs to the Runner and moves on before the comparison, so an item is used up
  // even when the expectation fails, and the next one looks at the item after it.
  const std::string& seen = items[checked++];
  const std::string text = textOf(seen);
  // With contains, only the text without its kind is searched. An exact TEXT may also equal the
  // whole item, kind included, but only when no separate kind was given.
  bool held = contains ? text.find(want) != std::string::npos : text == want || (kind.empty() && seen == want);
  // The kind is what stands before the first ": ". An item without one is compared as a whole,
  // since substr with npos keeps everything.
  if (!kind.empty() && seen.substr(0, seen.find(": ")) != kind) held = false;
  if (!held) fail(expected, inQuotes(seen));
}

// expect message [KIND] [contains] TEXT: a message is "Kind: text"; without
// KIND, TEXT may name the kind or not.
void expectMessage(Runner& r, const Words& w) {
  const char* usage = "expect message [ART] [contains] TEXT";
  need(w, 3, 5, usage);
  size_t at = 2;
  std::string kind;
  // A kind needs a TEXT after it: in "expect message Warning" the word count is 3, so the word is
  // taken as the text. Otherwise `at` moves past the kind and expectNext sees only what follows.
  if (w.size() > 3 && isMessageKind(w[at])) kind = w[at++];
  expectNext(w, at, usage, r.scripted("expect message").messages(), r.checkedMessages(), "Meldung",
             "keine weitere Meldung", kind, [](const std::string& seen) {
               // Only the first ": " separates the kind, so "Error: disk: full" gives "disk:
               // full". The 2 skips the colon and the space.
               const size_t colon = seen.find(": ");
               return colon == std::string::npos ? seen : seen.substr(colon + 2);
             });
}

// The next text a form's status line showed (in order, as messages are checked).
void expectStatus(Runner& r, const Words& w) {
  const char* usage = "expect status [contains] TEXT";
  need(w, 3, 4, usage);
  expectNext(w, 2, usage, r.scripted("expect status").statusTexts(), r.checkedStatus(), "Statuszeile",
             "keinen weiteren Text der Statuszeile", "", [](const std::string& seen) { return seen; });
}

void expectNo(Runner& r, const Words& w) {
  const char* usage = "expect no messages|forms|status|violations | expect no file PFAD";
  // The file form has four words and needs no user interface, so it is handled before the check
  // for three words and before the scripted backend is fetched.
  if (w.size() == 4 && w[2] == "file") {
    // Anything at the path fails this, a directory too, and the message says which of the two was
    // found.
    if (fs::exists(w[3])) fail("keine Datei " + w[3], fs::is_directory(w[3]) ? "ein Verzeichnis" : "die Datei ist da");
    return;
  }
  need(w, 3, 3, usage);
  auto& ui = r.scripted("expect no");
  if (w[2] == "messages") {
    // Only items past the counter count here, and the counter is left where it is: messages
    // already matched by "expect message" are fine, and the unread ones stay available to a later
    // expectation. Forms and status texts work the same way.
    const auto messages = ui.messages();
    if (r.checkedMessages() < messages.size())
      fail("keine weitere Meldung", joined(unchecked(messages, r.checkedMessages())));
  } else if (w[2] == "forms") {
    const auto forms = ui.forms();
    if (r.checkedForms() < forms.size()) fail("kein weiteres Formular", joined(unchecked(forms, r.checkedForms())));
  } else if (w[2] == "status") {
    const auto texts = ui.statusTexts();
    if (r.checkedStatus() < texts.size())
      fail("kein weiterer Text der Statuszeile", joined(unchecked(texts, r.checkedStatus())));
  } else if (w[2] == "violations") {
    // Violations have no counter, so everything the backend lists fails this, however often it is
    // asked.
    if (!ui.violations().empty()) fail("keine Verletzung der Regeln der Oberfläche", joined(ui.violations()));
  } else {
    throw Failure(std::string("Aufruf: ") + usage);
  }
}

void expectForm(Runner& r, const Words& w) {
  need(w, 3, 4, "expect form KLASSE [ERGEBNIS|open]");
  auto& ui = r.scripted("expect form");
  const std::string& cls = w[2];
  // "open" is checked twice: the form must be open now, and below, the next unchecked entry must
  // record that it was opened. This first test uses up no entry when it fails.
  if (w.size() == 4 && w[3] == "open") {
    if (!ui.findOpenForm(cls)) throw Failure("offenes Formular " + cls + " erwartet -- gesehen keins");
  }
  const std::vector<std::string> forms = ui.forms();
  const std::string expected = "Formular " + cls + (w.size() == 4 ? " (" + w[3] + ")" : "");
  size_t& checked = r.checkedForms();
  if (checked >= forms.size()) fail(expected, "kein weiteres Formular");
  // As in expectNext, the entry is used up before it is judged.
  const std::string& seen = forms[checked++];
  // The entry must start with the class name and a space; without the space, class "TForm1" would
  // also accept an entry for "TForm10".
  bool held = seen.rfind(cls + " ", 0) == 0;
  if (held && w.size() == 4) {
    if (w[3] == "open")
      held = seen.find("\" geöffnet") != std::string::npos;
    else
      held = seen.find("-> " + ui::modalResultName(hostui::modalResultOf(w[3]))) != std::string::npos;
  }
  if (!held) fail(expected, inQuotes(seen));
}

void expectValue(Runner& r, const Words& w) {
  need(w, 6, 6, "expect value KENNUNG TABELLE ATTRIBUT TEXT");
  auto& p = Session::get().project();
  const auto& t = p.table(w[3]);
  const int64_t pkey = p.recordOfObject(r.idOf(w[2]), t);
  // A key of 0 or less means the object has no record in this table, which is reported apart from
  // a wrong value.
  if (pkey <= 0) fail(w[3] + "." + w[4] + " = " + inQuotes(w[5]), "kein Datensatz in " + t.name);
  // An attribute without a value reads as an empty text, so expecting "" accepts both.
  const std::string seen = p.value(t, pkey, w[4]).value_or("");
  if (seen != w[5]) fail(w[3] + "." + w[4] + " = " + inQuotes(w[5]), inQuotes(seen));
}

void expectObject(Runner&, const Words& w) {
  need(w, 3, 4, "expect object KENNUNG [exists|missing]");
  const bool want = w.size() == 3 || w[3] == "exists";
  // A word other than exists or missing is refused here, before `want`, which would be false for
  // it, is used.
  if (w.size() == 4 && w[3] != "exists" && w[3] != "missing") throw Failure("exists oder missing erwartet");
  const bool there = Session::get().project().idOfKennung(w[2]) > 0;
  if (there != want) fail("Objekt " + w[2] + (want ? " vorhanden" : " nicht vorhanden"), there ? "vorhanden" : "nicht vorhanden");
}

void expectActive(Runner&, const Words& w) {
  need(w, 3, 3, "expect active KENNUNG");
  auto& p = Session::get().project();
  auto o = p.object(p.activeObject());
  // The empty case is tested first, so kennung is read only from an object that is there.
  if (!o || o->kennung != w[2]) fail("aktives Objekt " + w[2], o ? o->kennung : "keins");
}

void expectSelection(Runner&, const Words& w) {
  auto& p = Session::get().project();
  // All words after the second are wanted identifiers. With none given, the expectation is that
  // nothing is selected.
  std::vector<std::string> seen, want(w.begin() + 2, w.end());
  for (int32_t id : p.selection())
    if (auto o = p.object(id)) seen.push_back(o->kennung);
  // The vectors are compared element by element, so order and duplicates matter: a selection of A,
  // B does not satisfy "B A".
  if (seen != want) fail("Auswahl " + joined(want), joined(seen));
}

// expect symbol KENNUNG ID, or expect symbol KENNUNG FIELD=VALUE... for the
// fields of host::symbolFieldNames.
void expectSymbol(Runner& r, const Words& w) {
  need(w, 4, 100, "expect symbol KENNUNG ID | expect symbol KENNUNG FELD=WERT...");
  const auto& symbols = Session::get().symbols();
  auto it = symbols.find(r.idOf(w[2]));
  const std::string what = "Symbol " + joined(Words(w.begin() + 3, w.end())) + " für " + w[2];
  if (it == symbols.end()) fail(what, "kein Symbol (repaint?)");
  // A single word without "=" is a symbol ID and is compared alone; anything else goes to the loop
  // below, where every word must be FIELD=VALUE.
  if (w.size() == 4 && w[3].find('=') == std::string::npos) {
    if (it->second.symbolId != integer(w[3], "Symbol")) fail(what, std::to_string(it->second.symbolId));
    return;
  }
  for (size_t i = 3; i < w.size(); ++i) {
    const auto eq = w[i].find('=');
    if (eq == std::string::npos) throw Failure("FELD=WERT erwartet: " + w[i]);
    const std::string field = w[i].substr(0, eq);
    const auto seen = host::symbolField(it->second, field);
    if (!seen) throw Failure("unbekanntes Symbolfeld " + field + " (" + joined(host::symbolFieldNames()) + ")");
    // The fields are checked in the order given, and the first that differs ends the command with
    // the value seen.
    if (*seen != integer(w[i].substr(eq + 1), field.c_str())) fail(what, field + "=" + std::to_string(*seen));
  }
}

void expectFile(Runner&, const Words& w) {
  need(w, 3, 5, "expect file PFAD [exists|missing|contains TEXT|same PFAD]");
  const std::string mode = w.size() >= 4 ? w[3] : "exists";
  // Only a regular file counts as there, so "missing" accepts a path that is a directory, whereas
  // "expect no file" does not.
  const bool there = fs::is_regular_file(w[2]);
  if (mode == "exists" && w.size() <= 4) {
    if (!there) fail("Datei " + w[2], "keine solche Datei");
  } else if (mode == "missing") {
    if (there) fail("keine Datei " + w[2], "die Datei ist da");
  } else if (mode == "contains" && w.size() == 5) {
    if (!there) fail("Datei " + w[2] + " mit " + inQuotes(w[4]), "keine solche Datei");
    // The text is searched in the file's raw content, so its encoding and line ends must agree
    // with what the scenario writes.
    if (readFile(w[2]).find(w[4]) == std::string::npos) fail("Datei " + w[2] + " mit " + inQuotes(w[4]), "den Text nicht darin");
  } else if (mode == "same" && w.size() == 5) {
    // Byte for byte the same content.
    const std::string what = "Datei " + w[2] + " gleich " + w[4];
    if (!there) fail(what, "keine Datei " + w[2]);
    if (!fs::is_regular_file(w[4])) fail(what, "keine Datei " + w[4]);
    if (readFile(w[2]) != readFile(w[4])) fail(what, "der Inhalt ist verschieden");
  } else {
    throw Failure("expect file PFAD [exists|missing|contains TEXT|same PFAD]");
  }
}

void expectSql(Runner&, const Words& w) {
  need(w, 3, 100000, "expect sql \"SELECT ...\" [ZEILE...]");
  std::vector<std::string> seen;
  try {
    // An SQL error becomes a Failure, so a faulty query is reported like any other failed command.
    seen = Session::get().project().db().queryRows(w[2], "|");
  } catch (const sql::Error& e) {
    throw Failure(std::string("expect sql: ") + e.what());
  }
  const std::vector<std::string> want(w.begin() + 3, w.end());
  // Number and order of rows must agree, so a query whose order matters needs ORDER BY. Without
  // any ZEILE the query must return no rows.
  if (seen != want) fail("Zeilen " + joined(want), joined(seen));
}

// A dBase value against the text a scenario expects: equal texts, or equal numbers.
bool sameDbfValue(const dbase::Value& v, const std::string& want) {
  const std::string seen = dbase::toText(v);
  // The text comparison comes first, so values that are not numbers never need the conversion
  // below.
  if (seen == want) return true;
  char* end = nullptr;
  const double w = std::strtod(want.c_str(), &end);
  // The whole word must be a number: "12 m" leaves strtod at the space and is refused. An empty
  // word has to be refused separately, because strtod returns 0 for it with end at the terminator,
  // and it would then match a stored 0.
  if (want.empty() || *end != 0) return false;
  const auto r = dbase::toReal(v);
  // Numbers are compared exactly, without tolerance: "12.50" equals a stored 12.5 although the
  // texts differ. A value that toReal cannot turn into a number does not match.
  return r && *r == w;
}

std::string describeRow(const dbase::Table& t, const dbase::Row& row) {
  std::string out;
  for (size_t i = 0; i < t.fields().size(); ++i)
    out += (i ? " " : "") + t.fields()[i].name + "=" + dbase::toText(row.value(static_cast<int>(i)));
  return out;
}

void expectDbf(Runner&, const Words& w) {
  const char* usage = "expect dbf DATEI rows N | row N FELD=WERT... | has FELD=WERT...";
  // Five words is the least any mode needs; "row" asks for six below, because it takes a number
  // and at least one condition.
  if (w.size() < 5) throw Failure(std::string("Aufruf: ") + usage);
  if (!fs::is_regular_file(w[2])) throw Failure("dBase-Tabelle " + w[2] + " erwartet -- gesehen keine solche Datei");
  const dbase::Table t = dbase::Table::open(w[2], dbase::Access::ReadOnly);
  const std::vector<dbase::Row> rows = t.rows();
  // Splits the words from `from` on into field and wanted value at the first "=", so a value may
  // itself contain "=". Unknown fields fail here, before any row is compared, and so are not
  // mistaken for a value that differs.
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
  // A row matches only if all conditions hold.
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
    // The conditions start after the row number. They are parsed before the range check, so a
    // misspelled field is reported even when the row does not exist.
    const auto c = conditions(5);
    if (n < 1 || n > static_cast<int64_t>(rows.size()))
      throw Failure("Zeile " + w[4] + " in " + w[2] + " erwartet -- gesehen " + std::to_string(rows.size()) + " Zeilen");
    // Rows are numbered from 1 in scenarios, so row 1 is rows[0]; the range check above keeps the
    // index valid.
    const dbase::Row& row = rows[static_cast<size_t>(n - 1)];
    for (const auto& [field, want] : c)
      if (!sameDbfValue(row.value(field), want))
        throw Failure(w[2] + " Zeile " + w[4] + ": " + field + "=" + inQuotes(want) + " erwartet -- gesehen " +
                      inQuotes(dbase::toText(row.value(field))));
  } else if (mode == "has") {
    const auto c = conditions(4);
    // One matching row anywhere is enough.
    for (const auto& row : rows)
      if (matches(row, c)) return;
    std::string seen;
    // At most five rows are listed to keep the message short: of eight rows, five are shown,
    // followed by "...".
    for (size_t i = 0; i < rows.size() && i < 5; ++i) seen += "\n    " + describeRow(t, rows[i]);
    if (rows.size() > 5) seen += "\n    ...";
    throw Failure("eine Zeile mit " + joined(std::vector<std::string>(w.begin() + 4, w.end())) + " in " + w[2] +
                  " erwartet -- gesehen " + std::to_string(rows.size()) + " Zeilen" + seen);
  } else {
    throw Failure(std::string("Aufruf: ") + usage);
  }
}

void expectTrace(Runner&, const Words& w) {
  need(w, 4, 4, "expect trace contains TEXT");
  if (w[2] != "contains") throw Failure("expect trace contains TEXT erwartet");
  // The whole trace is searched and nothing is counted off, so the same call can satisfy several
  // expectations.
  for (const auto& e : Session::get().events().trace())
    if (e.text.find(w[3]) != std::string::npos) return;
  fail("Aufruf wie " + inQuotes(w[3]), "keinen solchen Aufruf");
}

// A value of the per-user settings store (the registry on Windows).
void expectSetting(Runner&, const Words& w) {
  need(w, 5, 5, "expect setting SCHLÜSSEL NAME WERT");
  // The key path and section are one word: the last backslash parts the section off.
  const std::string& key = w[2];
  // "Software\App\Window" is split into the path "Software\App" and the section "Window". A word
  // without a backslash, or with an empty part on either side of the last one, is refused.
  const size_t cut = key.find_last_of('\\');
  if (cut == std::string::npos || cut == 0 || cut + 1 == key.size())
    throw Failure("SCHLÜSSEL als Pfad\\Abschnitt erwartet, nicht " + inQuotes(key));
  const auto store = platform::SettingsStore::currentUser();
  // This control character is passed as the default value, so a setting that does not exist can be
  // told from one stored as an empty text.
  const std::string missing = "\x01";
  const std::string seen = store.readString(key.substr(0, cut), key.substr(cut + 1), w[3], missing);
  const std::string what = "Einstellung " + key + " " + w[3] + " = " + inQuotes(w[4]);
  if (seen == missing) fail(what, "keine solche Einstellung");
  if (seen != w[4]) fail(what, inQuotes(seen));
}

void expectCursor(Runner&, const Words& w) {
  need(w, 3, 3, "expect cursor default|wait");
  // Every cursor other than Wait reads as "default".
  const std::string seen = ui::backend().cursor() == ui::Cursor::Wait ? "wait" : "default";
  if (seen != w[2]) fail("Cursor " + w[2], seen);
}

// The expectations by their second word.
struct Expectation {
  const char* what;
  void (*check)(Runner&, const Words&);
};
// A new expectation needs an entry here and a line in the usage text of addExpectCommands, which
// is kept separately. "expect xml" is not in this table: addFileCommands registers it as a command
// of its own.
constexpr Expectation kExpectations[] = {
    {"result", expectResult}, {"message", expectMessage},     {"no", expectNo},         {"form", expectForm},
    {"value", expectValue},   {"object", expectObject},       {"active", expectActive}, {"selection", expectSelection},
    {"symbol", expectSymbol}, {"file", expectFile},           {"sql", expectSql},       {"dbf", expectDbf},
    {"trace", expectTrace},   {"cursor", expectCursor},       {"status", expectStatus},
    {"request", expectRequest}, {"requests", expectRequests}, {"page", expectPage},
    {"setting", expectSetting},
};

void expectCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 1000, "expect ...");
  // what is compared as a std::string, by content. Only the minimum of two words is settled here;
  // the function found checks its own words, counting from the start of the line.
  for (const auto& e : kExpectations)
    if (w[1] == e.what) return e.check(r, w);
  throw Failure("unbekannte Erwartung '" + w[1] + "'");
}

}  // namespace

void addExpectCommands(CommandTable& t) {
  t.add("expect",
        "expect result N | expect message [ART] [contains] TEXT | expect no messages|forms|status|violations\n"
        "expect no file PFAD | expect setting SCHLÜSSEL\\ABSCHNITT NAME WERT\n"
        "expect form KLASSE [ERGEBNIS|open] | expect value KENNUNG TABELLE ATTRIBUT TEXT\n"
        "expect object KENNUNG [exists|missing] | expect active KENNUNG | expect selection KENNUNG...\n"
        "expect symbol KENNUNG ID|FELD=WERT... | expect file PFAD [exists|missing|contains TEXT|same PFAD] | expect sql \"SELECT ...\" [ZEILE...]\n"
        "expect dbf DATEI rows N | row N FELD=WERT... | has FELD=WERT...\n"
        "expect trace contains TEXT | expect cursor default|wait | expect status [contains] TEXT\n"
        "expect request PFAD | expect requests N | expect page DATEI html|text KENNUNG",
        expectCommand);
}

}  // namespace kx::scenario
