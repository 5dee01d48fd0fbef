// Calling plug-ins: exports by name, host events through their bindings,
// menu commands and timers.
#include "foundation/platform/text.h"
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
using host::Session;

// Export arguments from words: integers as given, any other word as a text;
// always three.
std::vector<host::EventArg> argumentsOf(const Words& w, size_t first) {
  std::vector<host::EventArg> args;
  for (size_t i = first; i < w.size(); ++i) {
    // A word counts as text only when it does not parse as a whole number: "5 abc" becomes integer
    // 5, text "abc" and a padding integer 0. The padding loop only fills up; it is the callers'
    // word limits that keep the list from growing past three.
    const auto v = platform::parseInteger(w[i]);
    args.push_back(v ? host::EventArg::integer(static_cast<intptr_t>(*v)) : host::EventArg::textArg(w[i]));
  }
  while (args.size() < 3) args.push_back(host::EventArg::integer(0));
  return args;
}

void callCommand(Runner& r, const Words& w, const Command&) {
  need(w, 3, 6, "call BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]");
  std::vector<host::EventArg> args = argumentsOf(w, 3);
  int16_t result = 0;
  // Failure is caught first so that it passes through unchanged; any other runtime_error is turned
  // into a Failure with the same text, so the caller sees one kind of error.
  try {
    result = Session::get().events().call(w[1], w[2], args);
  } catch (const Failure&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw Failure(e.what());
  }
  r.setResult(result);
}

void eventCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 5, "event NAME [A1 [A2 [A3]]]");
  const host::EventInfo* info = host::findEvent(w[1]);
  if (!info) throw Failure("unbekanntes Ereignis " + w[1]);
  std::string qualifier;
  size_t first = 2;
  // A qualified event takes word 2 as its qualifier, so its arguments start one word later and at
  // most two of them fit.
  if (info->qualified) {
    if (w.size() < 3) throw Failure("event " + w[1] + " NAME erwartet");
    qualifier = w[2];
    first = 3;
  }
  const bool attribute = std::string(info->name) == "Attribute";
  std::vector<host::EventArg> args;
  // This event gets its value twice, as a text and as a buffer preloaded with it, followed by the
  // buffer's capacity from the session, which "host capacity attribute N" changes.
  if (attribute) {
    const std::string value = w.size() > 3 ? w[3] : "";
    const int32_t capacity = Session::get().textCapacities.attribute;
    args = {host::EventArg::textArg(value), host::EventArg::buffer(value, capacity), host::EventArg::integer(capacity)};
  } else {
    args = argumentsOf(w, first);
  }
  const bool ok = Session::get().events().raise(info->name, args, qualifier);
  // args[1] is read back only after raise, because the handlers may have rewritten the buffer by
  // then.
  if (attribute) {
    r.setVariable("BUFFER", args[1].text);
    r.report("Puffer " + inQuotes(args[1].text));
  }
  r.setResult(ok ? -1 : 0);
}

void commandCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 2, "command NAME");
  r.setResult(Session::get().runCommand(w[1]) ? -1 : 0);
}

void tickCommand(Runner& r, const Words& w, const Command&) {
  need(w, 1, 2, "tick [N]");
  // Without N there is one round; zero or a negative N fires nothing.
  const int64_t n = w.size() == 2 ? integer(w[1], "tick") : 1;
  for (int64_t i = 0; i < n; ++i) {
    if (r.scriptedBackend())
      r.scriptedBackend()->fireTimers();
    else
      r.consoleBackend()->fireTimers();
  }
}

}  // namespace

void addCallCommands(CommandTable& t) {
  t.add("call", "call BIBLIOTHEK FUNKTION [A1 [A2 [A3]]]", callCommand);
  t.add("event", "event NAME [A1 [A2 [A3]]]", eventCommand);
  t.add("command", "command NAME", commandCommand);
  t.add("tick", "tick [N]", tickCommand);
}

}  // namespace kx::scenario
