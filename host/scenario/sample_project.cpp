/*
 * Creates a project directory from text sources: SQL scripts become the databases of the Verfahren
 * folder, settings files are copied, and opening the project as new creates its own database.
 * Feature files are read by addFeatures, which leaves storing to a callback: buildProject adds
 * straight to the project it has just made, while loadObjects goes through the open session. The
 * examples folder is process-wide state and is looked up anew at each call.
 */
#include "host/scenario/sample_project.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "foundation/platform/fs_path.h"
#include "foundation/storage/sql/database.h"
#include "host/api/session.h"

namespace kx::host {
namespace fs = std::filesystem;

namespace {

// Binary mode hands the bytes over unchanged, line ends included.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("Datei " + platform::utf8Path(p) + " kann nicht gelesen werden");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole script runs in one transaction, and commit is reached only if exec did not throw.
void runSql(const fs::path& dbFile, const fs::path& script) {
  sql::Database db(platform::utf8Path(dbFile));
  sql::Database::Transaction tx(db);
  db.exec(readFile(script));
  tx.commit();
}

// Adds every KartixFeature of a feature collection file through add.
template <class Add>
int addFeatures(Project&, const std::string& file, Add add) {
  pugi::xml_document doc;
  const std::string xml = readFile(platform::fsPath(file));
  if (!doc.load_buffer(xml.data(), xml.size())) throw std::runtime_error(file + " kann nicht gelesen werden");
  int n = 0;
  // Looks only at direct children of the root element.
  for (auto member : doc.document_element().children("gml:featureMember")) {
    auto f = member.child("KartixFeature");
    std::ostringstream xml;
    f.print(xml, "", pugi::format_raw);
    // fromGml gets the whole feature element as text; the geometry inside it is not picked out
    // here.
    add(f.child_value("gml:name"), f.child("classid").text().as_int(), Geometry::fromGml(xml.str()));
    // Counts after add has returned. If add throws, the exception goes to the caller and no number
    // is returned, while features added earlier are not taken back here.
    ++n;
  }
  return n;
}

}  // namespace

namespace {
std::string g_examplesDir;  // set by setExamplesDir
}  // namespace

std::string examplesDir() {
  if (!g_examplesDir.empty()) return g_examplesDir;
  // An environment variable that is set but empty counts as unset.
  if (const char* env = std::getenv("KX_EXAMPLES_DIR"); env && *env) return env;
  return (fs::path(KX_SOURCE_DIR) / "examples").string();
}

void setExamplesDir(const std::string& dir) { g_examplesDir = dir; }

std::string sampleSourceDir() { return (fs::path(examplesDir()) / "sample").string(); }

void buildProject(const std::string& dir, bool sample) {
  const fs::path src = platform::fsPath(sampleSourceDir());
  const fs::path project = platform::fsPath(dir);
  const fs::path verfahren = project / "Verfahren";
  // Checked before anything is written, so an existing project is left untouched.
  if (fs::exists(project / kProjectFile)) throw std::runtime_error("In " + dir + " liegt bereits ein Projekt");
  fs::create_directories(verfahren);
  runSql(verfahren / kVerfahrenDbFile, src / "verfahren.sql");
  runSql(verfahren / kMappingDbFile, src / "mapping.sql");
  fs::copy_file(src / kApplicatIni, verfahren / kApplicatIni, fs::copy_options::overwrite_existing);
  fs::copy_file(src / kEventBindingFile, verfahren / kEventBindingFile, fs::copy_options::overwrite_existing);
  // The bindings of the plug-ins the sample Verfahren uses (KXEvents.d/*.cfg).
  const fs::path parts = fs::path(kEventBindingFile).stem().string() + ".d";
  // The folder is optional. Only regular .cfg files directly inside it are copied, not those in
  // subfolders.
  if (fs::is_directory(src / parts)) {
    fs::create_directories(verfahren / parts);
    for (const auto& e : fs::directory_iterator(src / parts))
      if (e.is_regular_file() && e.path().extension() == ".cfg")
        fs::copy_file(e.path(), verfahren / parts / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  // The project file is what the check at the top looks for. It is copied only once the Verfahren
  // folder is complete, so a failure before this point does not leave a directory that counts as a
  // project.
  fs::copy_file(src / kProjectFile, project / kProjectFile, fs::copy_options::overwrite_existing);
  // Creates the project database.
  Project p(platform::utf8Path(project), platform::utf8Path(verfahren), ProjectOpening::New);
  // The project database already exists here, created by the constructor above; without the sample
  // it simply stays without objects.
  if (!sample) return;
  addFeatures(p, platform::utf8Path(src / "objects.gml"), [&](const std::string& k, int32_t c, const Geometry& g) {
    p.addObject(k, c, g);
  });
  p.db().exec(readFile(src / "records.sql"));
}

// Needs a session with an open project. Objects are made by the session's createObject, not by
// Project::addObject as in buildProject.
int loadObjects(const std::string& gmlFile) {
  Session& session = Session::get();
  return addFeatures(session.project(), gmlFile, [&](const std::string& k, int32_t c, const Geometry& g) {
    session.createObject(k, c, g);
  });
}

}  // namespace kx::host
