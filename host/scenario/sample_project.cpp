#include "host/scenario/sample_project.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "foundation/storage/sql/database.h"
#include "host/api/session.h"

namespace kx::host {
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("Datei " + p.string() + " kann nicht gelesen werden");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void runSql(const fs::path& dbFile, const fs::path& script) {
  sql::Database db(dbFile.string());
  sql::Database::Transaction tx(db);
  db.exec(readFile(script));
  tx.commit();
}

}  // namespace

std::string sampleSourceDir() {
  if (const char* env = std::getenv("KX_EXAMPLES_DIR")) return (fs::path(env) / "sample").string();
  return (fs::path(KX_SOURCE_DIR) / "examples" / "sample").string();
}

void buildProject(const std::string& dir, bool sample) {
  const fs::path src = sampleSourceDir();
  const fs::path project = dir;
  const fs::path verfahren = project / "Verfahren";
  if (fs::exists(project / kProjectFile)) throw std::runtime_error("In " + dir + " liegt bereits ein Projekt");
  fs::create_directories(verfahren);
  runSql(verfahren / kVerfahrenDbFile, src / "verfahren.sql");
  runSql(verfahren / kMappingDbFile, src / "mapping.sql");
  fs::copy_file(src / kApplicatIni, verfahren / kApplicatIni, fs::copy_options::overwrite_existing);
  fs::copy_file(src / kEventBindingFile, verfahren / kEventBindingFile, fs::copy_options::overwrite_existing);
  fs::copy_file(src / kProjectFile, project / kProjectFile, fs::copy_options::overwrite_existing);
  Project p(project.string(), verfahren.string());  // creates the project database
  if (!sample) return;
  auto& session = Session::get();
  const bool hadProject = session.hasProject();
  if (!hadProject) {
    // Objects are added without any plug-in involved: bindings are not read here.
    Project& model = p;
    pugi::xml_document doc;
    if (!doc.load_file((src / "objects.gml").c_str())) throw std::runtime_error("objects.gml kann nicht gelesen werden");
    for (auto member : doc.document_element().children("gml:featureMember")) {
      auto f = member.child("KartixFeature");
      std::ostringstream xml;
      f.print(xml, "", pugi::format_raw);
      model.addObject(f.child_value("gml:name"), f.child("classid").text().as_int(), Geometry::fromGml(xml.str()));
    }
    model.db().exec(readFile(src / "records.sql"));
  }
}

int loadObjects(const std::string& gmlFile) {
  Project& p = Session::get().project();
  pugi::xml_document doc;
  if (!doc.load_file(gmlFile.c_str())) throw std::runtime_error(gmlFile + " kann nicht gelesen werden");
  int n = 0;
  for (auto member : doc.document_element().children("gml:featureMember")) {
    auto f = member.child("KartixFeature");
    std::ostringstream xml;
    f.print(xml, "", pugi::format_raw);
    Session::get().createObject(f.child_value("gml:name"), f.child("classid").text().as_int(), Geometry::fromGml(xml.str()));
    ++n;
  }
  (void)p;
  return n;
}

}  // namespace kx::host
