/*
 * Binds host events to exported functions of plug-in libraries and calls them. Binding files are
 * parsed line by line into one ordered list, and a "plugin" line is replaced by the bindings of
 * the manifest lying beside that library. Raising an event picks its matching bindings in list
 * order and passes each to invoke, which converts the arguments, makes the call, records it in the
 * trace and copies changed buffers back. A direct call takes the same path with a binding made up
 * on the spot. The order of the list therefore decides which plug-in is asked first.
 */
#include "host/events/events.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/hostapi/guards.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs_path.h"
#include "foundation/ui/backend.h"
#include "host/model/appdef.h"

namespace kx::host {

// parseBinding accepts only events named here, and raise looks up here whether a result of 0
// refuses the event. An event missing from the table can still be raised but cannot be refused.
const std::vector<EventInfo>& hostEvents() {
  static const std::vector<EventInfo> events = {
      {"BeforeLoadProject", "(-, -, -)", false, false},
      {"AfterLoadProject", "(-, -, -)", false, false},
      {"BeforeCloseProject", "(-, -, -)", false, false},
      {"AfterCloseProject", "(-, -, -)", false, false},
      {"BeforeCreateObject", "(class id, TGetNewKennung*, geometry type)", true, false},
      {"ObjectBuilt", "(1058, new id, 0)", false, false},
      {"AfterCreateObject", "(class id, new id, geometry type)", false, false},
      {"AfterKARTIXCommand", "(command, lParam, wParam)", false, false},
      {"CheckStatus", "(0, id, 0)", true, false},
      {"GeometryChanged", "(id, class id, 0)", false, false},
      {"AfterEditObject", "(-, -, -)", false, false},
      {"BeforeChangeKennung", "(id, -, -)", false, false},
      {"AfterChangeKennung", "(id, -, -)", false, false},
      {"KennungCorrection", "(id, -, -) before and after", false, false},
      {"BeforeDeleteObject", "(id, -, -)", false, false},
      {"OnTablePost", "(0, table name, event code)", false, false},
      {"AfterPaste", "(id, class id, 0)", false, false},
      {"OnGetSymbolData", "(TKXObjectData*, TSymbolDataStruct*, 0)", false, false},
      {"Command", "(-, -, -)", false, true},
      {"Attribute", "(current value, buffer, capacity)", false, true},
  };
  return events;
}

// Ignores case. The pointer leads into the static table and stays valid.
const EventInfo* findEvent(const std::string& name) {
  for (const auto& e : hostEvents())
    if (equalsNoCase(e.name, name)) return &e;
  return nullptr;
}

namespace {
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}
}  // namespace

namespace {

// The binding of one line of the binding file; nullopt for a blank or comment
// line. Throws the reason when the line is no binding.
std::optional<Binding> parseBinding(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto hash = line.find('#');
  // A '#' starts a comment anywhere in the line, so no name in a binding can contain one.
  if (hash != std::string::npos) line.erase(hash);
  if (words(line).empty()) return std::nullopt;
  // The exception carries only the reason; forEachLine adds file and line for callers that read
  // from a file.
  auto fail = [](const std::string& why) { throw std::runtime_error(why); };
  auto eq = line.find('=');
  if (eq == std::string::npos) fail("'=' fehlt");
  // "Command Foo = demo AskName utf16" gives two words on the left, the event and its qualifier,
  // and three on the right: library, function and text encoding.
  auto left = words(line.substr(0, eq));
  auto right = words(line.substr(eq + 1));
  if (left.empty() || left.size() > 2) fail("Ereignis erwartet");
  const EventInfo* info = findEvent(left[0]);
  if (!info) fail("unbekanntes Ereignis " + left[0]);
  // A qualified event needs exactly two words before '=', any other event exactly one.
  if (info->qualified != (left.size() == 2)) fail(info->qualified ? "Name fehlt nach " + left[0] : "zu viele Wörter vor '='");
  if (right.size() < 2 || right.size() > 3) fail("Bibliothek und Funktion erwartet");
  // The event name is taken in the table's spelling. The encoding stays unset when the line names
  // none, which the callers treat as ANSI, and the line number is 0 until the reader of the file
  // fills it in.
  Binding b{info->name, left.size() == 2 ? left[1] : "", right[0], right[1], std::nullopt, 0};
  if (right.size() == 3) {
    if (equalsNoCase(right[2], "utf16"))
      b.text = ArgText::Utf16;
    else if (equalsNoCase(right[2], "ansi"))
      b.text = ArgText::Ansi;
    else
      fail("Textkodierung utf16 oder ansi erwartet");
  }
  return b;
}

// The folder of a file named in UTF-8.
std::string parentDirOf(const std::string& path) { return platform::utf8Path(platform::fsPath(path).parent_path()); }

}  // namespace

// For a library with the stem demo this is demo.bindings.cfg in the library's own folder.
std::string manifestFileOf(const std::string& libraryFile) {
  return platform::utf8Path(platform::fsPath(libraryFile).parent_path() /
                           platform::fsPath(Plugins::stem(libraryFile) + ".bindings.cfg"));
}

namespace {

// Calls each(line, number) for every line of a file, adding the file and
// line to the reason of a failure. False when the file cannot be read.
template <class Each>
bool forEachLine(const std::string& path, Each each) {
  std::ifstream in(platform::fsPath(path));
  if (!in) return false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    try {
      each(line, number);
    } catch (const std::runtime_error& e) {
      // Prefixes add up when files nest: a bad manifest line reached through a "plugin" line is
      // reported with the binding file and its line first, then the manifest and its line, then
      // the reason.
      throw std::runtime_error(path + ", Zeile " + std::to_string(number) + ": " + e.what());
    }
  }
  return true;
}

// The library of a line "plugin LIBRARY"; empty for any other line.
std::string pluginOfLine(const std::string& line) {
  // Without a '#', find returns npos and substr takes the whole line. Exactly two words are
  // required, so a line with more is left to parseBinding.
  const auto w = words(line.substr(0, line.find('#')));
  return w.size() == 2 && equalsNoCase(w[0], "plugin") ? w[1] : std::string();
}

}  // namespace

// The function's own binding in the manifest decides; failing that the manifest's first binding,
// then ANSI. A library or manifest that cannot be found also ends in ANSI, without an error.
ArgText textEncodingOfCall(const Plugins& plugins, const std::string& library, const std::string& exportName) {
  const std::string file = plugins.locate(library);
  std::optional<ArgText> first, own;
  if (!file.empty())
    forEachLine(manifestFileOf(file), [&](const std::string& line, int) {
      std::optional<Binding> b;
      try {
        b = parseBinding(line);
      } catch (const std::runtime_error&) {
        return;  // a broken line is reported where the manifest is bound
      }
      if (!b) return;
      const ArgText text = b->text.value_or(ArgText::Ansi);
      if (!first) first = text;
      if (!own && equalsNoCase(b->exportName, exportName)) own = text;
    });
  return own.value_or(first.value_or(ArgText::Ansi));
}

void EventBindings::appendManifest(const Plugins& plugins, const std::string& library) {
  const std::string file = plugins.locate(library);
  if (file.empty()) throw std::runtime_error("Bibliothek " + library + " nicht gefunden");
  const std::string manifest = manifestFileOf(file);
  const bool byPath = library.find_first_of("/\\") != std::string::npos;
  // Collected apart from bindings_ so that an error in any line leaves the list as it was, not
  // with half a manifest.
  std::vector<Binding> added;
  const bool read = forEachLine(manifest, [&](const std::string& line, int number) {
    std::optional<Binding> b = parseBinding(line);
    if (!b) return;
    // A manifest may bind only the library it belongs to; stems are compared without regard to
    // case.
    if (!equalsNoCase(Plugins::stem(b->library), Plugins::stem(library)))
      throw std::runtime_error("bindet die Bibliothek " + b->library + ", nicht " + library);
    if (byPath) b->library = library;  // found where the manifest was found
    b->line = number;
    added.push_back(std::move(*b));
  });
  // A "plugin" line relies on the manifest, so a missing one is an error here, whereas
  // textEncodingOfCall does without it.
  if (!read) throw std::runtime_error("Bibliothek " + library + " bringt keine Bindungsdatei mit (" + manifest + ")");
  bindings_.insert(bindings_.end(), added.begin(), added.end());
}

void EventBindings::load(const std::string& path) {
  bindings_.clear();
  append(path);
}

void EventBindings::append(const std::string& path) {
  appendFile(path, {programDir(), parentDirOf(path)});
}

void EventBindings::appendFile(const std::string& path, const std::vector<std::string>& pluginDirs) {
  // The result is ignored, so a binding file that cannot be read adds no bindings and raises no
  // error.
  forEachLine(path, [&](const std::string& line, int number) {
    if (const std::string library = pluginOfLine(line); !library.empty()) {
      Plugins plugins;
      plugins.setSearchDirs(pluginDirs);
      // The manifest's bindings land at the position of the "plugin" line, between those of the
      // lines before and after it, which fixes their turn when an event is raised.
      appendManifest(plugins, library);
      return;
    }
    std::optional<Binding> b = parseBinding(line);
    if (!b) return;
    b->line = number;
    bindings_.push_back(std::move(*b));
  });
}

void EventBindings::loadWithParts(const std::string& path) {
  bindings_.clear();
  // The parts search for plug-ins in the same folders as the main file, not in their own ".d"
  // folder.
  const std::vector<std::string> pluginDirs{programDir(), parentDirOf(path)};
  appendFile(path, pluginDirs);
  std::string base = path;
  // "host.cfg" leads to the folder "host.d"; a path without that ending just gets ".d" appended.
  if (base.size() > 4 && equalsNoCase(base.substr(base.size() - 4), ".cfg")) base.resize(base.size() - 4);
  const std::filesystem::path dir = platform::fsPath(base + ".d");
  std::error_code ec;
  // The error_code overload turns a missing folder into a plain return, since parts are optional.
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = platform::utf8Path(entry.path().filename());
    if (entry.is_regular_file(ec) && name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".cfg"))
      files.push_back(platform::utf8Path(entry.path()));
  }
  // Directory iteration has no fixed order; sorting makes the call order repeatable, so "10-a.cfg"
  // comes before "20-b.cfg".
  std::sort(files.begin(), files.end());
  for (const auto& f : files) appendFile(f, pluginDirs);
}

// Such a binding keeps line number 0, and a parse error reaches the caller without file or line.
void EventBindings::addLine(const std::string& line) {
  if (auto b = parseBinding(line)) bindings_.push_back(std::move(*b));
}

// The pointers refer to elements of bindings_ and hold only until that list changes. An empty
// qualifier matches only bindings that have none.
std::vector<const Binding*> EventBindings::of(const std::string& event, const std::string& qualifier) const {
  std::vector<const Binding*> out;
  for (const auto& b : bindings_)
    if (equalsNoCase(b.event, event) && equalsNoCase(b.qualifier, qualifier)) out.push_back(&b);
  return out;
}

int16_t EventRaiser::invoke(const Binding& b, std::vector<EventArg>& args) {
  const ArgText enc = b.text.value_or(ArgText::Ansi);
  ExportFn fn = plugins_.exportOf(b.library, b.exportName);
  // Texts live in these buffers for the duration of the call.
  std::vector<std::u16string> wide(args.size());
  // Sized once before the loop, because the slots point into these strings and they must not move
  // before the call returns.
  std::vector<std::string> narrow(args.size());
  // Exports take three arguments: missing ones are passed as 0, and any beyond the third are not
  // passed.
  KxArg slots[3] = {0, 0, 0};
  for (size_t i = 0; i < args.size() && i < 3; ++i) {
    auto& a = args[i];
    switch (a.kind) {
      case EventArg::Kind::Integer:
      case EventArg::Kind::Pointer: slots[i] = a.value; break;
      case EventArg::Kind::Text:
      case EventArg::Kind::Buffer: {
        // One unit more than the capacity leaves room for the terminator. A capacity of 10 with
        // the text "abc" gives 11 units; an initial text of 20 units is not cut but gets 21. Plain
        // texts are not enlarged.
        const size_t units = a.kind == EventArg::Kind::Buffer ? static_cast<size_t>(a.capacity) + 1 : 0;
        if (enc == ArgText::Utf16) {
          wide[i] = cp::utf8ToUtf16(a.text);
          if (units) wide[i].resize(std::max(units, wide[i].size() + 1), u'\0');
          slots[i] = reinterpret_cast<KxArg>(wide[i].c_str());
        } else {
          narrow[i] = cp::ansi(a.text);
          if (units) narrow[i].resize(std::max(units, narrow[i].size() + 1), '\0');
          slots[i] = reinterpret_cast<KxArg>(narrow[i].c_str());
        }
        break;
      }
    }
  }
  ++depth_;
  // Kept as an index because a plug-in may cause further calls before it returns, and their trace
  // entries can reallocate the vector.
  const size_t at = trace_.size();
  trace_.push_back({depth_, b.event + (b.qualifier.empty() ? "" : " " + b.qualifier) + " -> " + b.library + "!" + b.exportName});
  int16_t result = 0;
  try {
    result = fn(slots[0], slots[1], slots[2]);
  } catch (...) {
    // The depth must be restored on this path too, or later entries would be traced too deep; the
    // failed call's entry stays without a result.
    --depth_;
    throw;
  }
  --depth_;
  trace_[at].text += " = " + std::to_string(result);
  for (size_t i = 0; i < args.size() && i < 3; ++i) {
    if (args[i].kind != EventArg::Kind::Buffer) continue;
    // Reads up to the first null character, so the unused rest of the buffer does not get into the
    // text.
    args[i].text = enc == ArgText::Utf16 ? cp::utf16ToUtf8(std::u16string_view(wide[i].c_str()))
                                         : cp::fromAnsi(std::string_view(narrow[i].c_str()));
  }
  return result;
}

bool EventRaiser::raise(const std::string& event, std::vector<EventArg>& args, const std::string& qualifier) {
  const EventInfo* info = findEvent(event);
  const bool refusable = info && info->refusable;
  for (const Binding* b : bindings_.of(event, qualifier)) {
    int16_t result = -1;
    try {
      // All bindings share args, so text one plug-in leaves in a buffer is what the next one
      // receives.
      result = invoke(*b, args);
    } catch (const std::exception& e) {
      showErrorBox(e.what());
      // A failed call is shown to the user and counts neither as a refusal nor as a reason to skip
      // the remaining bindings.
      continue;
    }
    // The first refusal ends the round and later bindings are not asked. For events that cannot be
    // refused a 0 has no effect.
    if (refusable && result == 0) return false;
  }
  return true;
}

bool EventRaiser::raise(const std::string& event, intptr_t a1, intptr_t a2, intptr_t a3) {
  std::vector<EventArg> args{EventArg::integer(a1), EventArg::integer(a2), EventArg::integer(a3)};
  return raise(event, args);
}

int16_t EventRaiser::call(const std::string& library, const std::string& exportName, intptr_t a1, intptr_t a2,
                          intptr_t a3) {
  std::vector<EventArg> args{EventArg::integer(a1), EventArg::integer(a2), EventArg::integer(a3)};
  return call(library, exportName, args);
}

int16_t EventRaiser::call(const std::string& library, const std::string& exportName, std::vector<EventArg>& args) {
  // The event name "Call" serves only the trace. Unlike raise, this path lets exceptions through
  // to the caller.
  Binding b{"Call", "", library, exportName, std::nullopt, 0};
  // The manifest is read only when a text or buffer is passed, since the encoding does not matter
  // for numbers and pointers.
  const bool withText = std::any_of(args.begin(), args.end(), [](const EventArg& a) {
    return a.kind == EventArg::Kind::Text || a.kind == EventArg::Kind::Buffer;
  });
  if (withText) b.text = textEncodingOfCall(plugins_, library, exportName);
  return invoke(b, args);
}

}  // namespace kx::host
