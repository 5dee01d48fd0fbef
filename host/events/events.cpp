#include "host/events/events.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/hostapi/guards.h"
#include "foundation/platform/codepage.h"
#include "foundation/ui/backend.h"
#include "host/model/appdef.h"

namespace kx::host {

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
  if (hash != std::string::npos) line.erase(hash);
  if (words(line).empty()) return std::nullopt;
  auto fail = [](const std::string& why) { throw std::runtime_error(why); };
  auto eq = line.find('=');
  if (eq == std::string::npos) fail("'=' fehlt");
  auto left = words(line.substr(0, eq));
  auto right = words(line.substr(eq + 1));
  if (left.empty() || left.size() > 2) fail("Ereignis erwartet");
  const EventInfo* info = findEvent(left[0]);
  if (!info) fail("unbekanntes Ereignis " + left[0]);
  if (info->qualified != (left.size() == 2)) fail(info->qualified ? "Name fehlt nach " + left[0] : "zu viele Wörter vor '='");
  if (right.size() < 2 || right.size() > 3) fail("Bibliothek und Funktion erwartet");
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

}  // namespace

void EventBindings::load(const std::string& path) {
  bindings_.clear();
  append(path);
}

void EventBindings::append(const std::string& path) {
  std::ifstream in(path);
  if (!in) return;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::optional<Binding> b;
    try {
      b = parseBinding(line);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(path + ", Zeile " + std::to_string(number) + ": " + e.what());
    }
    if (!b) continue;
    b->line = number;
    bindings_.push_back(std::move(*b));
  }
}

void EventBindings::loadWithParts(const std::string& path) {
  load(path);
  std::string base = path;
  if (base.size() > 4 && equalsNoCase(base.substr(base.size() - 4), ".cfg")) base.resize(base.size() - 4);
  const std::filesystem::path dir = base + ".d";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".cfg"))
      files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) append(f);
}

void EventBindings::addLine(const std::string& line) {
  if (auto b = parseBinding(line)) bindings_.push_back(std::move(*b));
}

std::vector<const Binding*> EventBindings::of(const std::string& event, const std::string& qualifier) const {
  std::vector<const Binding*> out;
  for (const auto& b : bindings_)
    if (equalsNoCase(b.event, event) && equalsNoCase(b.qualifier, qualifier)) out.push_back(&b);
  return out;
}

int16_t EventRaiser::invoke(const Binding& b, std::vector<EventArg>& args) {
  const ArgText enc = b.text.value_or(Plugins::textEncodingOf(b.library));
  ExportFn fn = plugins_.exportOf(b.library, b.exportName);
  // Texts live in these buffers for the duration of the call.
  std::vector<std::u16string> wide(args.size());
  std::vector<std::string> narrow(args.size());
  KxArg slots[3] = {0, 0, 0};
  for (size_t i = 0; i < args.size() && i < 3; ++i) {
    auto& a = args[i];
    switch (a.kind) {
      case EventArg::Kind::Integer:
      case EventArg::Kind::Pointer: slots[i] = a.value; break;
      case EventArg::Kind::Text:
      case EventArg::Kind::Buffer: {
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
  const size_t at = trace_.size();
  trace_.push_back({depth_, b.event + (b.qualifier.empty() ? "" : " " + b.qualifier) + " -> " + b.library + "!" + b.exportName});
  int16_t result = 0;
  try {
    result = fn(slots[0], slots[1], slots[2]);
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
  trace_[at].text += " = " + std::to_string(result);
  for (size_t i = 0; i < args.size() && i < 3; ++i) {
    if (args[i].kind != EventArg::Kind::Buffer) continue;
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
      result = invoke(*b, args);
    } catch (const std::exception& e) {
      showErrorBox(e.what());
      continue;
    }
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
  Binding b{"Call", "", library, exportName, std::nullopt, 0};
  return invoke(b, args);
}

}  // namespace kx::host
