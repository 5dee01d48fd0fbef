/*
 * Builds a throwaway project around a small application definition, opens it in the host session
 * and turns a written report back into UTF-8 lines for comparison. SetUp puts directories,
 * definition database and project files in place before it opens the project; addObject, sql and
 * addRecord then work on that project through the session, while report opens the definition
 * through a data module of its own. The session outlives each fixture, so TearDown has to close
 * the project and take back the scripted UI.
 */
#include "tests/reports/report_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "host/api/session.h"
#include "host/model/project.h"
#include "host/scenario/sample_project.h"
#include "reports/local/report_model.h"
#include "tests/support/host_fixture.h"

namespace kx::reporttest {
namespace fs = std::filesystem;

namespace {

// The rows of the definition; its tables are those of the sample Verfahren.
constexpr const char* kDefinition = R"sql(
INSERT INTO Tabelle VALUES (1, 'LINFOS', 0), (2, 'BTypHTyp', 1), (3, 'Pflanzen', 1), (4, 'Fundorte', 3),
  (5, 'Verborgen', 1), (50, 'Kreis', 51), (51, 'Bogen', 50), (53, 'Blatt', 51);
INSERT INTO attribute VALUES
  (101, 'KENNUNG', 'Kennung', 'C', 1, 0), (102, 'Name', 'Name', 'C', 1, 0), (103, 'Groesse', 'Größe', 'N', 1, 0),
  (104, 'Bemerkung', 'Bemerkung', 'M', 1, 0), (105, 'PKEY', 'Schlüssel', 'N', 1, 0),
  (106, 'pkey', 'Satz', 'N', 1, 0), (107, 'KARTIXID', 'Objekt', 'N', 1, 0), (108, 'Leer', 'Leerfeld', 'C', 1, 0),
  (109, 'Titellos', '  ', 'C', 1, 0),
  (201, 'Biotoptyp', 'Biotoptyp', 'K', 2, 1), (202, 'Anteil', 'Anteil', 'N', 2, 0),
  (301, 'Art', 'Art', 'C', 3, 0), (302, 'Menge', 'Menge', 'N', 3, 0),
  (401, 'Ort', 'Ort', 'C', 4, 0),
  (501, 'Geheim', 'Geheim', 'C', 5, 0),
  (5001, 'A', 'A', 'C', 50, 0), (5101, 'B', 'B', 'C', 51, 0), (5301, 'C', 'C', 'C', 53, 0);
INSERT INTO ObjectClass (OKL_ID, Shortname, Longname, MasterTable, Type, GeoType) VALUES
  (100, 'BT', 'Biotop', 1, 'd', 6), (200, 'OHNE', 'Ohne Stammtabelle', -1, 'd', 6),
  (300, 'ALT', 'Alte Klasse', 1, 'x', 6), (500, 'RING', 'Ring', 50, 'd', 6);
INSERT INTO views (OKL_ID, Attribute_ID) SELECT 100, Attribute_ID FROM attribute WHERE Tabelle_ID BETWEEN 1 AND 4
  ORDER BY Attribute_ID;
INSERT INTO views (OKL_ID, Attribute_ID, type) VALUES (100, 501, 'x');
INSERT INTO views (OKL_ID, Attribute_ID) VALUES (500, 5001), (500, 5101), (500, 5301);
INSERT INTO CodeList VALUES (1001, 1, 'NA0', 'Fettwiese', 1), (1002, 1, 'AA0', 'Buchenwald', 2),
  (1003, 1, 'XX0', '', 3);
INSERT INTO zInfoRun VALUES (1001, 1, 'Pflege', 'zweischürig', 2), (1001, 1, 'Nutzung', 'Mahd', 1),
  (1001, 2, 'Fremd', 'andere Liste', 1);
)sql";

// The CREATE TABLE statements of the sample's application definition.
std::string sampleTables() {
  // Comment lines are dropped before the split, since a semicolon inside one would end a statement
  // early and a leading one would hide the CREATE TABLE prefix. The split cuts at every semicolon,
  // so the script's table statements must not hold one in a literal. The prefix is matched in
  // capitals only.
  const auto script = platform::readFile(host::sampleSourceDir() + "/verfahren.sql");
  if (!script) throw std::runtime_error("verfahren.sql of the sample cannot be read");
  std::string code;  // without comment lines
  std::istringstream lines(*script);
  for (std::string line; std::getline(lines, line);)
    if (platform::trimText(line).rfind("--", 0) != 0) code += line + "\n";
  std::string tables;
  std::istringstream statements(code);
  for (std::string statement; std::getline(statements, statement, ';');) {
    statement = platform::trimText(statement);
    if (statement.rfind("CREATE TABLE", 0) == 0) tables += statement + ";\n";
  }
  return tables;
}

void writeText(const std::string& path, const std::string& text) {
  // Binary mode keeps the CR LF of the project file as given on every platform. A failed assertion
  // leaves only this helper; its caller runs on.
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

}  // namespace

void writeVerfahrenDb(const std::string& path, const std::string& extraSql) {
  sql::Database db(path, sql::OpenMode::ReadWriteCreate);
  // The order matters: the tables must exist before the rows, and extraSql comes last so that it
  // can change or add to both.
  db.exec(sampleTables());
  db.exec(kDefinition);
  if (!extraSql.empty()) db.exec(extraSql);
}

std::vector<std::string> reportLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    // Each step takes the text up to the next CR LF and skips the two bytes. "a\r\nb" yields "a",
    // then a recorded failure, and "b" is not returned. Empty input gives no lines.
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF: " << bytes.substr(start);
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    // The explicit length 3 keeps the NUL in the search set; built from a plain literal, the
    // string would stop before it.
    EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << "a break inside: " << line;
    lines.push_back(cp::fromAnsi(line));
    start = end + 2;
  }
  return lines;
}

void ReportHost::SetUp() {
  dir_ = testing::makeTempDir("kxreport");
  const std::string project = dir_ + "/Projekt";
  fs::create_directories(verfahrenDir());
  writeVerfahrenDb(verfahrenDir() + "Verfahren.mdb");
  writeText(project + "/KXProjekt.kxp", "[Projekt]\r\nName=Berichte\r\nVerfahren=Verfahren\r\n");
  writeText(verfahrenDir() + "KXEvents.cfg", "");
  // The temporary is gone at the end of this statement, before openProject opens the same
  // directory.
  host::Project(project, verfahrenDir(), host::ProjectOpening::New);  // creates the empty project database
  host::Session::get().setUiBackend(&ui_);
  host::Session::get().openProject(project);
}

void ReportHost::TearDown() {
  testing::expectNoUiViolations(ui_);
  auto& session = host::Session::get();
  // A test may have closed the project itself. Closing comes before the backend is unset, and that
  // before ui_ is destroyed, so the session keeps no pointer to a dead member. The error_code
  // overload stops a failed removal from throwing.
  if (session.hasProject()) session.closeProject();
  session.setUiBackend(nullptr);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

int32_t ReportHost::addObject(const std::string& kennung, int32_t classId) {
  host::Geometry point;
  point.points = {{404000, 5757000}};
  const int32_t id = host::Session::get().createObject(kennung, classId, point);
  EXPECT_GT(id, 0) << kennung;
  return id;
}

void ReportHost::sql(const std::string& statement, std::initializer_list<sql::Value> params) {
  host::Session::get().project().db().execute(statement, params);
}

int64_t ReportHost::linfos(int32_t id) {
  auto& p = host::Session::get().project();
  return p.recordOfObject(id, p.table("LINFOS"));
}

int64_t ReportHost::addRecord(const std::string& table, int64_t parent, int32_t id,
                              const std::vector<std::pair<std::string, sql::Value>>& values) {
  auto& db = host::Session::get().project().db();
  // Table and column names cannot be bound as parameters, so they are quoted into the text, while
  // values are bound. The key is read straight after the insert and then addresses one UPDATE per
  // column; with no values the record holds just its two links.
  db.execute("INSERT INTO " + sql::quoteIdentifier(table) + " (FKEY, KARTIXID) VALUES (?, ?)", {parent, int64_t{id}});
  const int64_t pkey = db.lastInsertId();
  for (const auto& [column, value] : values)
    db.execute("UPDATE " + sql::quoteIdentifier(table) + " SET " + sql::quoteIdentifier(column) + " = ? WHERE PKEY = ?",
               {value, pkey});
  return pkey;
}

void ReportHost::writeConfig(const std::string& text) { writeText(verfahrenDir() + "ObjRpCfg.ini", text); }

std::vector<std::string> ReportHost::report(int32_t id, int lineLength) {
  reportlocal::TdmVerfahren3X dm;
  EXPECT_TRUE(dm.OpenVerfahren(verfahrenDir() + "Verfahren.mdb")) << dm.LastError();
  const reportlocal::TReportContext context(dm, lineLength);
  const std::string file = dir_ + "/report.txt";
  // The report object lives only for this statement, so whatever it holds is released before the
  // file is read back. The path is the same for each call within a test.
  reportlocal::TReportObject(context, id, file, true).WriteReport();
  const auto bytes = platform::readFile(file);
  EXPECT_TRUE(bytes.has_value());
  return reportLines(bytes.value_or(""));
}

}  // namespace kx::reporttest
