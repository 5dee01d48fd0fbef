// Record commands: the records of the active object, as a user edits them.
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
using host::Session;

void valueCommand(Runner&, const Words& w, const Command&) {
  Session& s = Session::get();
  need(w, 5, 5, "value set TABELLE ATTRIBUT WERT");
  if (w[1] != "set") throw Failure("value set erwartet");
  const auto& t = s.project().table(w[2]);
  // Keys of real records are positive; zero or less means that no record is current. Testing this
  // first lets a false from userSetValue below be reported as a value that does not fit.
  if (s.project().currentRecord(t) <= 0)
    throw Failure("kein aktueller Datensatz in " + t.name + " (activate, record append)");
  if (!s.userSetValue(w[2], w[3], w[4])) throw Failure("Wert " + inQuotes(w[4]) + " passt nicht in " + w[2] + "." + w[3]);
}

void postCommand(Runner&, const Words& w, const Command&) {
  need(w, 2, 2, "post TABELLE");
  if (!Session::get().postRecord(w[1])) throw Failure("kein aktueller Datensatz in " + w[1]);
}

void recordCommand(Runner& r, const Words& w, const Command&) {
  Session& s = Session::get();
  host::Project& p = s.project();
  need(w, 3, 3, "record append|first|next|last|delete TABELLE");
  const auto& t = p.table(w[2]);
  if (w[1] == "append") {
    // A new record belongs to the active object, so without one there is nothing to append to. The
    // other actions do not make this test.
    if (p.dataObject() <= 0) throw Failure("kein aktives Objekt (activate KENNUNG)");
    r.setResult(p.appendRecord(t));
  } else if (w[1] == "first") {
    // The three moves set no result; only append does. Whether a record is current afterwards has
    // to be checked separately.
    p.first(t);
  } else if (w[1] == "next") {
    p.next(t);
  } else if (w[1] == "last") {
    p.last(t);
  } else if (w[1] == "delete") {
    const int64_t pkey = p.currentRecord(t);
    // The order matters: with no current record the first test already decides, and deleteRecord
    // is never called with a key of zero or less. A deletion the session refuses gives the same
    // message.
    if (pkey <= 0 || !s.deleteRecord(t.name, pkey)) throw Failure("kein aktueller Datensatz in " + t.name);
  } else {
    throw Failure("record append|first|next|last|delete erwartet");
  }
}

}  // namespace

void addRecordCommands(CommandTable& t) {
  t.add("value", "value set TABELLE ATTRIBUT WERT", valueCommand);
  t.add("post", "post TABELLE", postCommand);
  t.add("record", "record append|first|next|last|delete TABELLE", recordCommand);
}

}  // namespace kx::scenario
