#pragma once
// Host events and their bindings to plug-in exports. The binding file
// (KXEvents.cfg in the Verfahren directory) says which exports serve which
// event, in order; the host raises an event by calling each bound export
// synchronously with the event's fixed argument shape. Exports may call back
// into the host and so raise further events before they return.
//
// Each plug-in brings its bindings in a manifest, a file of the same syntax
// installed beside the library as "<Name>.bindings.cfg". The host knows a
// plug-in only through its manifest: the line "plugin LIBRARY" of a binding
// file binds it with every binding of its manifest.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/hostapi/export.h"
#include "host/events/plugins.h"

namespace kx::host {

struct Binding {
  std::string event;      // event name, e.g. "OnTablePost"
  std::string qualifier;  // menu command name, "Table.Attribute" of an attribute hook; else empty
  std::string library;    // file name as written ("EditLedger.dll")
  std::string exportName;
  std::optional<ArgText> text;  // text encoding of text arguments; none given: 8-bit
  int line = 0;
};

// One argument of an event, before it is converted for a binding.
struct EventArg {
  enum class Kind { Integer, Pointer, Text, Buffer };
  Kind kind = Kind::Integer;
  intptr_t value = 0;     // Integer, Pointer
  std::string text;       // Text; Buffer: initial content and, after the call, the result
  int capacity = 0;       // Buffer
  static EventArg integer(intptr_t v) { return {Kind::Integer, v, {}, 0}; }
  static EventArg pointer(const void* p) { return {Kind::Pointer, reinterpret_cast<intptr_t>(p), {}, 0}; }
  static EventArg textArg(std::string t) { return {Kind::Text, 0, std::move(t), 0}; }
  static EventArg buffer(std::string initial, int capacity) { return {Kind::Buffer, 0, std::move(initial), capacity}; }
};

// The events the host raises, with their argument shapes.
struct EventInfo {
  const char* name;
  const char* shape;  // for the documentation and error messages
  bool refusable;     // a 0 from an export stops the action
  bool qualified;     // bindings name a command or attribute
};
const std::vector<EventInfo>& hostEvents();
const EventInfo* findEvent(const std::string& name);

// The manifest of a plug-in library file: "<Name>.bindings.cfg" beside it
// ("/bin/EditLedger.so" -> "/bin/EditLedger.bindings.cfg").
std::string manifestFileOf(const std::string& libraryFile);

// The text encoding of an export's text arguments when the host calls it
// directly: the one its library's manifest gives the export's binding (or,
// when the manifest does not bind the export, its first binding); 8-bit for
// a library without manifest.
ArgText textEncodingOfCall(const Plugins& plugins, const std::string& library, const std::string& exportName);

class EventBindings {
 public:
  // Reads the binding file; throws with the line of a bad entry. A missing
  // file leaves no bindings.
  void load(const std::string& path);
  // Adds the bindings of a file after those already read (a missing file adds
  // none). A line "plugin LIBRARY" adds the bindings of the library's
  // manifest; the library is looked up beside the host and in the directory
  // of the binding file (for the parts read by loadWithParts: of the main
  // binding file, the Verfahren directory).
  void append(const std::string& path);
  // Adds the bindings of a plug-in's manifest (see manifestFileOf), the
  // library located through plugins. Throws with a German reason when the
  // library or its manifest is not found, a line is no binding, or a line
  // binds another library.
  void appendManifest(const Plugins& plugins, const std::string& library);
  // Reads the binding file and then every *.cfg file of the folder
  // "<binding file without .cfg>.d" (KXEvents.d), in name order: each plug-in
  // can bring its bindings in a file of its own.
  void loadWithParts(const std::string& path);
  // One line of the binding file's syntax; throws with a German reason.
  void addLine(const std::string& line);
  void clear() { bindings_.clear(); }
  void add(Binding b) { bindings_.push_back(std::move(b)); }
  const std::vector<Binding>& all() const { return bindings_; }
  std::vector<const Binding*> of(const std::string& event, const std::string& qualifier = "") const;

 private:
  // append with the directories a "plugin" line's library is looked up in.
  void appendFile(const std::string& path, const std::vector<std::string>& pluginDirs);
  std::vector<Binding> bindings_;
};

// A record of every event raised and every export called (for scenarios).
struct EventTraceEntry {
  int depth = 0;
  std::string text;  // "OnTablePost -> EditLedger.dll!OnTablePost = -1"
};

class EventRaiser {
 public:
  EventRaiser(Plugins& plugins, EventBindings& bindings) : plugins_(plugins), bindings_(bindings) {}
  // Calls every export bound to the event in order. For a refusable event the
  // first 0 stops and false is returned; otherwise true. Buffer arguments hold
  // the last export's result afterwards. A library or export that cannot be
  // found is reported in an error box and skipped.
  bool raise(const std::string& event, std::vector<EventArg>& args, const std::string& qualifier = "");
  bool raise(const std::string& event, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0);
  // Calls one export directly with three integer arguments.
  int16_t call(const std::string& library, const std::string& exportName, intptr_t a1 = 0, intptr_t a2 = 0,
               intptr_t a3 = 0);
  // Calls one export with up to three arguments of any kind; texts in the
  // library's encoding.
  int16_t call(const std::string& library, const std::string& exportName, std::vector<EventArg>& args);

  int depth() const { return depth_; }
  std::vector<EventTraceEntry>& trace() { return trace_; }

 private:
  int16_t invoke(const Binding& b, std::vector<EventArg>& args);
  Plugins& plugins_;
  EventBindings& bindings_;
  int depth_ = 0;
  std::vector<EventTraceEntry> trace_;
};

}  // namespace kx::host
