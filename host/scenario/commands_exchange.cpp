// Exchange commands: the host's own geodata (shapefile sets) and XML export
// and import, as KARTIX's menu offers them, so that a scenario or a person in
// the shell can make and read exchange files without a plug-in.
#include "foundation/platform/file_names.h"
#include "host/api/exchange.h"
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
using host::Session;

constexpr const char* kExportUsage = "export geodata VERZEICHNIS PRÄFIX | export xml DATEI [WAHR FALSCH]";
constexpr const char* kImportUsage = "import geodata VERZEICHNIS PRÄFIX | import xml DATEI";

// The set's path: the prefix is a bare name inside the directory.
std::string setPath(const Words& w, const char* usage) {
  need(w, 4, 4, usage);
  if (!platform::isBareFileName(w[3])) throw Failure("Präfix " + inQuotes(w[3]) + " ist kein einfacher Dateiname");
  return host::joinPath(w[2], w[3]);
}

void exportCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 5, kExportUsage);
  Session& s = Session::get();
  const size_t selected = s.project().selection().size();
  if (w[1] == "geodata") {
    const std::string path = setPath(w, kExportUsage);
    if (!host::exportShapes(s, path)) throw Failure("Geodaten nach " + path + " nicht geschrieben");
    r.report(std::to_string(selected) + " Objekt(e) nach " + path + "{df,dl,dp,dm}.shp");
  } else if (w[1] == "xml" && (w.size() == 3 || w.size() == 5)) {
    host::BoolTexts texts;
    if (w.size() == 5) texts = {w[3], w[4]};
    if (!host::exportDataXml(s, w[2], texts)) throw Failure("XML-Datei " + w[2] + " nicht geschrieben");
    r.report(std::to_string(selected) + " Objekt(e) nach " + w[2]);
  } else {
    throw Failure(std::string("Aufruf: ") + kExportUsage);
  }
}

void importCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 4, kImportUsage);
  Session& s = Session::get();
  const size_t before = s.project().objectIds().size();
  if (w[1] == "geodata") {
    const std::string path = setPath(w, kImportUsage);
    if (!host::importShapes(s, path)) throw Failure("Geodaten aus " + path + " nicht gelesen");
    r.report(std::to_string(s.project().objectIds().size() - before) + " Objekt(e) neu");
  } else if (w[1] == "xml" && w.size() == 3) {
    if (!host::importDataXml(s, w[2])) throw Failure("XML-Datei " + w[2] + " nicht gelesen");
    r.report("Datensätze aus " + w[2] + " übernommen");
  } else {
    throw Failure(std::string("Aufruf: ") + kImportUsage);
  }
}

}  // namespace

void addExchangeCommands(CommandTable& t) {
  t.add("export", kExportUsage, exportCommand);
  t.add("import", kImportUsage, importCommand);
}

}  // namespace kx::scenario
