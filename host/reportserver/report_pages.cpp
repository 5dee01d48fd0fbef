#include "host/reportserver/report_pages.h"

#include <utility>
#include <vector>

#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"

namespace kx::reportserver {
namespace {

// What one object's pages show, as UTF-8 lines before they are encoded.
struct ObjectFacts {
  std::string kennung;
  std::string className;
  int32_t classId = 0;
  int32_t id = 0;
  std::vector<std::pair<std::string, std::string>> values;  // title, value
};

ObjectFacts factsOf(const host::Project& project, const host::ObjectData& object) {
  ObjectFacts f{object.kennung, "", object.classId, object.id, {}};
  const auto& appdef = project.appdef();
  if (const auto* cls = appdef.objectClass(object.classId)) f.className = cls->longName;
  const host::TableDef* master = appdef.masterTable(object.classId);
  if (!master) return f;
  const int64_t record = project.recordOfObject(object.id, *master);
  if (record <= 0) return f;
  for (const host::AttributeDef* a : appdef.attributes(master->id)) {
    const auto value = project.value(*master, record, a->name);
    if (value && !value->empty()) f.values.emplace_back(a->title.empty() ? a->name : a->title, *value);
  }
  return f;
}

// A value's own line breaks (CR LF, lone CR or LF) as CR LF, so that a page
// holds no other.
std::string withCrLf(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string classLine(const ObjectFacts& f) {
  return (f.className.empty() ? std::string() : f.className + " ") + "(" + std::to_string(f.classId) + ")";
}

std::string htmlPage(const ObjectFacts& f) {
  auto row = [](const std::string& title, const std::string& value) {
    return "<tr><th>" + platform::escapeXml(title) + "</th><td>" + platform::escapeXml(withCrLf(value)) + "</td></tr>\r\n";
  };
  const std::string title = "Objektreport " + platform::escapeXml(f.kennung);
  std::string page = "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n";
  page += "<title>" + title + "</title>\r\n</head>\r\n<body>\r\n<h1>" + title + "</h1>\r\n<table>\r\n";
  page += row("Objektklasse", classLine(f));
  page += row("KARTIXID", std::to_string(f.id));
  for (const auto& [name, value] : f.values) page += row(name, value);
  page += "</table>\r\n</body>\r\n</html>\r\n";
  return cp::ansi(page);
}

std::string textPage(const ObjectFacts& f) {
  std::string page = "Objektreport " + f.kennung + "\r\n";
  page += "Objektklasse: " + classLine(f) + "\r\n";
  page += "KARTIXID: " + std::to_string(f.id) + "\r\n";
  for (const auto& [name, value] : f.values) page += name + ": " + withCrLf(value) + "\r\n";
  return cp::ansi(page);
}

}  // namespace

ServedObjects pagesOfProject(const host::Project& project) {
  ServedObjects served;
  for (int32_t id : project.objectIds()) {
    const auto object = project.objectData(id);
    if (!object) continue;
    const ObjectFacts f = factsOf(project, *object);
    served[id] = ServedObject{object->classId, htmlPage(f), textPage(f)};
  }
  return served;
}

}  // namespace kx::reportserver
