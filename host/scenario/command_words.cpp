#include "host/scenario/command_words.h"

#include <fstream>
#include <sstream>

#include "foundation/platform/text.h"
#include "host/scenario/runner.h"

namespace kx::scenario {

void need(const std::vector<std::string>& w, size_t min, size_t max, const char* usage) {
  if (w.size() < min || w.size() > max) throw Failure(std::string("Aufruf: ") + usage);
}

int64_t integer(const std::string& text, const char* what) {
  const auto v = platform::parseInteger(text);
  if (!v) throw Failure(std::string(what) + ": ganze Zahl erwartet, nicht '" + text + "'");
  return *v;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string joined(const std::vector<std::string>& items) {
  if (items.empty()) return "(nichts)";
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ", ") + inQuotes(i);
  return out;
}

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

}  // namespace kx::scenario
