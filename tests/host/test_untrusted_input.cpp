// The host under input it must not trust: directories that hold no project
// database, and GML nested far deeper than any geometry, reaching the host
// through a scenario, kxCreateObjectGML and a project's stored objects.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/hostapi/kxapi.h"
#include "foundation/storage/sql/database.h"
#include "tests/support/host_fixture.h"

namespace fs = std::filesystem;
using kx::testing::CommandOutcome;

namespace {

const std::string kKxhost = std::string(KX_BIN_DIR) + "/kxhost";

// Decodes the wait status in r.status: the exit code after a normal end, -1 after a signal. A
// check for exactly 1 therefore tells a reported error from a crash, which a check for non-zero
// cannot.
int exitStatus(const CommandOutcome& r) { return WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1; }

// A point wrapped into 100,000 levels of collections.
std::string deepGml() {
  std::string open, close;
  for (int i = 0; i < 100000; ++i) {
    open += "<gml:MultiGeometry><gml:geometryMember>";
    close += "</gml:geometryMember></gml:MultiGeometry>";
  }
  return "<gml:MultiGeometry xmlns:gml=\"http://www.opengis.net/gml\"><gml:geometryMember>" + open +
         "<gml:Point><gml:pos>1 2</gml:pos></gml:Point>" + close + "</gml:geometryMember></gml:MultiGeometry>";
}

// The temporary stream closes at the end of the statement, so the file is complete for the next
// step.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class UntrustedInput : public kx::testing::HostFixture {
 protected:
  bool withSampleObjects() const override { return false; }
  std::string projectDir() const { return dir() + "/Projekt"; }
  int objectCount() { return static_cast<int>(project().objectIds().size()); }
};

}  // namespace

TEST_F(UntrustedInput, OpeningNeedsAProjectDatabaseAndCreatesNone) {
  session().closeProject();
  const std::string db = projectDir() + "/Projekt.mdb";
  struct Case {
    const char* what;
    void (*prepare)(const std::string& db);
  };
  // The cases work on the same file in this order. The last one must remove the text left by the
  // one before, since a database cannot be created on top of it.
  const Case cases[] = {
      {"missing", [](const std::string& db) { fs::remove(db); }},
      {"empty", [](const std::string& db) { writeFile(db, ""); }},
      {"not a database", [](const std::string& db) { writeFile(db, "Dies ist keine Datenbank, nur Text.\n"); }},
      {"a database without OBJ_MASTER",
       [](const std::string& db) {
         fs::remove(db);
         kx::sql::Database(db).exec("CREATE TABLE Anderes (x INTEGER)");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare(db);
    // Taken after prepare and before opening: a missing file must stay missing, and an empty one
    // must stay at 0 bytes instead of being filled with a new schema.
    const bool existed = fs::exists(db);
    const auto size = existed ? fs::file_size(db) : 0;
    try {
      session().openProject(projectDir());
      ADD_FAILURE() << "opened";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), db + " ist keine Projektdatenbank");
    }
    EXPECT_FALSE(session().hasProject());
    EXPECT_EQ(fs::exists(db), existed);
    if (existed) {
      EXPECT_EQ(fs::file_size(db), size);
    }
  }
}

TEST_F(UntrustedInput, CallOnAnEmptyDirectoryNamesTheMissingDatabase) {
  const std::string empty = dir() + "/leer";
  fs::create_directories(empty);
  CommandOutcome r = kx::testing::runCommand(kKxhost + " call --project " + empty + " HostDemo.dll ShowActive");
  EXPECT_NE(exitStatus(r), 0);
  EXPECT_NE(r.out.find(empty + "/Projekt.mdb ist keine Projektdatenbank"), std::string::npos) << r.out;
  // The error alone is not enough: a database made on the way would leave a file here.
  EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(UntrustedInput, DeepGmlThroughKxCreateObjectGmlIsRefused) {
  const int before = objectCount();
  // Ids of objects are above 0, so a result below 1 means refused; the count then shows that no
  // object was left behind.
  EXPECT_LT(kxCreateObjectGML("TIEF", deepGml().c_str(), 10000001), 1);
  EXPECT_EQ(objectCount(), before);
}

TEST_F(UntrustedInput, DeepGmlThroughAScenarioFailsItCleanly) {
  writeFile(dir() + "/tief.gml", deepGml());
  writeFile(dir() + "/tief.scn", "project new $TMP/p\nobject create TIEF 10000001 @" + dir() + "/tief.gml\n");
  CommandOutcome r = kx::testing::runCommand(kKxhost + " run " + dir() + "/tief.scn");
  EXPECT_EQ(exitStatus(r), 1) << r.out;
  EXPECT_NE(r.out.find("verschachtelt"), std::string::npos) << r.out;
}

TEST_F(UntrustedInput, DeepGmlStoredInAProjectIsAnErrorOfThatObject) {
  // A sound point is added first and its GML is then replaced in the table by SQL, because fromGml
  // would have to parse the nested text before addObject could store it.
  const int32_t id = project().addObject("TIEF", 10000001, kx::host::Geometry::fromGml(
      "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:pos>1 2</gml:pos></gml:Point>"));
  project().db().execute("UPDATE OBJ_MASTER SET GML = ? WHERE KARTIXID = ?", {deepGml(), int64_t{id}});
  // In the process: the model reports the object's geometry as an error; what
  // needs no geometry still answers.
  EXPECT_THROW(project().object(id), kx::host::GeometryError);
  EXPECT_EQ(kxGetClassOf(id), 10000001);
  EXPECT_EQ(kxGetGeoTypeOf(id), 6);
  // Calls that need the geometry answer with 0 here instead of letting the GeometryError through:
  // the area, and below it the GML.
  EXPECT_EQ(kxGetObjectArea(id), 0.0);
  std::vector<char> gml(1024);
  EXPECT_EQ(kxGetObjectGML(id, gml.data(), static_cast<int32_t>(gml.size())), 0);
  // Through kxhost: the scenario fails with the error, no crash.
  session().closeProject();
  // The session was closed just before, so kxhost is the one that has the project open.
  writeFile(dir() + "/zeigen.scn", "project open " + projectDir() + "\nshow objects\n");
  CommandOutcome r = kx::testing::runCommand(kKxhost + " run " + dir() + "/zeigen.scn");
  EXPECT_EQ(exitStatus(r), 1) << r.out;
  EXPECT_NE(r.out.find("verschachtelt"), std::string::npos) << r.out;
}

TEST_F(UntrustedInput, DeeplyNestedRecordsOfADataImportDoNotExhaustTheStack) {
  project().addObject("TIEF", 10000001, kx::host::Geometry::fromGml(
      "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:pos>1 2</gml:pos></gml:Point>"));
  std::string open, close;
  // The closing tags mirror the opening ones, so the records are nested in one another 100,000
  // deep.
  for (int i = 0; i < 100000; ++i) {
    open += "<Record table=\"LINFOS\">";
    close += "</Record>";
  }
  const std::string file = dir() + "/tief.xml";
  writeFile(file, "<KartixData version=\"1\"><Object kennung=\"TIEF\" class=\"10000001\">" + open + close +
                      "</Object></KartixData>");
  // Non-zero means the import went through. The nesting is no error here, unlike that of GML: each
  // level becomes a row of LINFOS for the object TIEF, hence 100000 rows.
  EXPECT_NE(kxImportDataXML(file.c_str(), 0), 0);
  EXPECT_EQ(project().query("SELECT count(*) FROM LINFOS WHERE KARTIXID = " +
                            std::to_string(project().idOfKennung("TIEF"))),
            "100000");
}
