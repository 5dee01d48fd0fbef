// HabitatPaint driven by the substitute host: symbol requests over small
// mapping databases the tests write, the sample's colouring, the dialog, and
// a mapping database that cannot be read.
//
// Each test loads its own copy of the library, so that every test starts
// with a library loaded anew (no data module, no visualizer).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/hostapi/records.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/text.h"
#include "foundation/storage/sql/database.h"
#include "host/api/session.h"
#include "host/scenario/sample_project.h"
#include "tests/support/host_fixture.h"

namespace {
namespace fs = std::filesystem;
using kx::host::Geometry;
using kx::hostui::FormAction;
using kx::hostui::FormScript;

constexpr int32_t kClassBT = 7660130;
constexpr int32_t kClassVB = 7690510;
constexpr int32_t kClassNSG = 7600200;
constexpr const char* kOpenFailed = "Error: Fehler beim Öffnen der Mapping-Datenbank";

// The vis* tables as the sample's mapping database creates them.
std::string visTables() {
  const auto script = kx::platform::readFile(kx::host::sampleSourceDir() + "/mapping.sql");
  if (!script) throw std::runtime_error("mapping.sql of the sample cannot be read");
  std::string tables;
  std::istringstream statements(*script);
  for (std::string statement; std::getline(statements, statement, ';');) {
    statement = kx::platform::trimText(statement);
    if (statement.rfind("CREATE TABLE vis", 0) == 0) tables += statement + ";\n";
  }
  return tables;
}

// The rows of most tests. Class 2 is listed twice in scheme 1 (the first
// entry counts); scheme 2 holds a colour wider than 32 bits.
constexpr const char* kMappingRows = R"(
INSERT INTO visFarbschema VALUES (1, 'Eins', 255, 8421504), (2, 'Zwei', 111, 222);
INSERT INTO visFarbschemaColors VALUES (1, 1, 256, 512, 768, 1024), (1, 2, 4352, 4608, 4864, 5120),
  (1, 2, 9, 9, 9, 9), (1, 3, NULL, 'rot', 7, 7), (2, 1, 8573157377, 1, 1, 1), (2, 2, -1, 2, 2, 2);
INSERT INTO visBiotoptypListe VALUES ('NA0', 1), ('AA0', 2), ('na0', 2), ('ÄÖÜ', 2), ('LEER', NULL),
  ('TXT', 'abc'), ('ROT', 3);
INSERT INTO visOekotypListe VALUES ('OT1', 1), ('OT2', 2);
INSERT INTO visErhaltungszustandListe VALUES ('A', 1), ('B', 2);
INSERT INTO visVBBewertung VALUES ('1', 1), ('2', 2);
)";

std::string mappingSql() { return visTables() + kMappingRows; }

// What the host puts into a symbol record before it asks: every byte 0xA5,
// so that a write outside the named fields shows.
struct HostSymbol {
  TSymbolParams params;
  TSymbolDataStruct data;
  HostSymbol() {
    std::memset(&params, 0xA5, sizeof params);
    std::memset(&data, 0xA5, sizeof data);
    data.ParamData = &params;
  }
};

// The fields a request may write; unset: as the host filled them.
struct Written {
  std::optional<uint32_t> brush;
  std::optional<int32_t> color;
  std::optional<int32_t> width;
  std::optional<uint8_t> pattern;
};

HostSymbol expectedSymbol(const std::optional<Written>& w) {
  HostSymbol s;
  if (!w) return s;
  s.data.UseSymbol = 0;
  if (w->brush) s.params.Brushcolor = *w->brush;
  if (w->color) s.params.color = *w->color;
  if (w->width) s.params.Linienbreite = *w->width;
  if (w->pattern) s.params.FuellMuster = *w->pattern;
  return s;
}

class HabitatPaintHost : public kx::testing::HostFixture {
 protected:
  bool withSampleObjects() const override { return false; }
  bool withSampleBindings() const override { return false; }

  void SetUp() override {
    HostFixture::SetUp();
    // A copy of its own: the library is loaded anew for this test.
    fs::create_directories(dir() + "/lib");
    library_ = dir() + "/lib/HabitatPaint.so";
    fs::copy_file(std::string(KX_BIN_DIR) + "/HabitatPaint.so", library_);
    session().bindings().addLine("OnGetSymbolData = " + library_ + " OnGetSymbolData ansi");
    session().bindings().addLine("Command HabitatPaintConfig = " + library_ + " HabitatPaintConfig ansi");
    platform().eraseSection("Visualisierung");
  }

  kx::platform::IniFile platform() { return kx::platform::IniFile(project().projectDir() + "/KXProjekt.kxp"); }
  std::string mappingPath() { return project().verfahrenDir() + "/Velano2Mapping.mdb"; }
  void writeMapping(const std::string& sql) {
    fs::remove(mappingPath());
    kx::sql::Database db(mappingPath());
    db.exec(sql);
  }
  void setting(const std::string& key, const std::string& value) {
    platform().writeString("Visualisierung", key, value);
  }

  // An area of a class; a biotope area gets a BTypHTyp record, a VB area a
  // bewertg record, holding these texts as they are (no code list check).
  int32_t area(const std::string& kennung, int32_t classId, const std::map<std::string, std::string>& values) {
    const int32_t id = session().createObject(kennung, classId, Geometry::rectangle(20.0 * ++objects_, 0, 10, 10));
    const auto& linfos = project().table("LINFOS");
    const int64_t fkey = project().recordOfObject(id, linfos);
    const std::string table = classId == kClassVB ? "bewertg" : "BTypHTyp";
    if (classId == kClassBT || classId == kClassVB) {
      auto& db = project().db();
      db.execute("INSERT INTO " + table + " (FKEY, KARTIXID) VALUES (?, ?)", {fkey, int64_t{id}});
      const int64_t pkey = db.lastInsertId();
      for (const auto& [attribute, text] : values)
        db.execute("UPDATE " + table + " SET " + attribute + " = ? WHERE PKEY = ?", {text, pkey});
    }
    return id;
  }

  // One symbol request as the host makes it, on a record it filled itself.
  HostSymbol request(int32_t id, int32_t classId) {
    char kennung[129] = "X";
    TKXObjectData data{dtArea, 0, 0, 0, kennung, classId, id};
    HostSymbol s;
    EXPECT_EQ(call(library_, "OnGetSymbolData", reinterpret_cast<intptr_t>(&data),
                   reinterpret_cast<intptr_t>(&s.data), 0),
              -1);
    return s;
  }

  const kx::host::SymbolRecord& symbolOf(int32_t id) { return session().symbols().at(id); }
  std::string projectFile() {
    std::ifstream in(project().projectDir() + "/KXProjekt.kxp", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string library_;
  int objects_ = 0;
};

void expectSameSymbol(const HostSymbol& seen, const HostSymbol& expected, const std::string& what) {
  EXPECT_EQ(seen.data.UseSymbol, expected.data.UseSymbol) << what;
  EXPECT_EQ(seen.data.SymbolID, expected.data.SymbolID) << what;
  EXPECT_EQ(seen.data.ChangeParam, expected.data.ChangeParam) << what;
  EXPECT_EQ(seen.params.Brushcolor, expected.params.Brushcolor) << what;
  EXPECT_EQ(seen.params.color, expected.params.color) << what;
  EXPECT_EQ(seen.params.Linienbreite, expected.params.Linienbreite) << what;
  EXPECT_EQ(seen.params.FuellMuster, expected.params.FuellMuster) << what;
  EXPECT_EQ(std::memcmp(&seen.params, &expected.params, sizeof seen.params), 0) << what << ": other fields changed";
}

// ---- symbol requests ----

struct SymbolCase {
  const char* name;
  int32_t classId;
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> settings;  // section Visualisierung
  std::optional<Written> written;               // nullopt: the record stays as the host filled it
};

const std::string kLongCode(4095, 'N');

const std::vector<SymbolCase> kSymbolCases = {
    {"protected biotope type, scheme 1 solid by default", kClassBT, {{"Biotoptyp", "NA0"}, {"ist_P62_typ", "W"}}, {},
     Written{256, 255, 3, 7}},
    {"code in other letter case, first row of a repeated code wins", kClassBT,
     {{"Biotoptyp", "na0"}, {"ist_P62_typ", "true"}}, {}, Written{256, 255, 3, 7}},
    {"first scheme entry of a class wins; not protected", kClassBT, {{"Biotoptyp", "aa0"}, {"ist_P62_typ", "false"}},
     {}, Written{4352, 8421504, 1, 7}},
    {"umlauts fold like ASCII, blanks and controls trimmed", kClassBT,
     {{"Biotoptyp", " \täöü\r\n"}, {"ist_P62_typ", "Wahr"}}, {}, Written{4352, 255, 3, 7}},
    {"unlisted code: fill 0", kClassBT, {{"Biotoptyp", "ZZZ"}, {"ist_P62_typ", "F"}}, {}, Written{0, 8421504, 1, 7}},
    {"no attribute at all: fill 0, not protected", kClassBT, {}, {}, Written{0, 8421504, 1, 7}},
    {"row with NULL class is not listed", kClassBT, {{"Biotoptyp", "LEER"}}, {}, Written{0, 8421504, 1, 7}},
    {"row with a class that is no integer is not listed", kClassBT, {{"Biotoptyp", "TXT"}}, {},
     Written{0, 8421504, 1, 7}},
    {"NULL colour gives 0", kClassBT, {{"Biotoptyp", "ROT"}}, {}, Written{0, 8421504, 1, 7}},
    {"4095 characters: class -1", kClassBT, {{"Biotoptyp", kLongCode}, {"ist_P62_typ", kLongCode}}, {},
     Written{0, 8421504, 1, 7}},
    {"habitat classification uses ColorOE", kClassBT, {{"Biotoptyp", "NA0"}, {"Oekotyp", "OT2"}},
     {{"BTContent", "1"}}, Written{4608, 8421504, 1, 7}},
    {"overall assessment uses ColorBW", kClassBT, {{"Biotoptyp", "AA0"}, {"Erhaltungszustand", "a"}},
     {{"BTContent", "2"}}, Written{768, 8421504, 1, 7}},
    {"any other BTContent is the biotope type", kClassBT, {{"Biotoptyp", "AA0"}, {"Oekotyp", "OT1"}},
     {{"BTContent", "7"}}, Written{4352, 8421504, 1, 7}},
    {"hatched fill", kClassBT, {{"Biotoptyp", "NA0"}}, {{"Fillstyle", "1"}}, Written{256, 8421504, 1, 5}},
    {"any Fillstyle but 0 hatches", kClassBT, {{"Biotoptyp", "NA0"}}, {{"Fillstyle", "-4"}},
     Written{256, 8421504, 1, 5}},
    {"colours pass as their low 32 bits", kClassBT, {{"Biotoptyp", "NA0"}, {"ist_P62_typ", "t"}},
     {{"ColorScheme", "2"}}, Written{0xFF000001u, 111, 3, 7}},
    {"negative colour passes unchanged", kClassBT, {{"Biotoptyp", "AA0"}}, {{"ColorScheme", "2"}},
     Written{0xFFFFFFFFu, 222, 1, 7}},
    {"scheme not in visFarbschema: fill and outline 0", kClassBT, {{"Biotoptyp", "NA0"}, {"ist_P62_typ", "W"}},
     {{"ColorScheme", "9"}}, Written{0, 0, 3, 7}},
    {"settings that are no integer take the defaults", kClassBT, {{"Biotoptyp", "AA0"}, {"Oekotyp", "OT1"}},
     {{"ColorScheme", "zwei"}, {"Fillstyle", "ja"}, {"BTContent", "1x"}}, Written{4352, 8421504, 1, 7}},
    {"VB area: fill and pattern, the host's outline", kClassVB, {{"bewertg", "2"}}, {},
     Written{5120, std::nullopt, std::nullopt, 7}},
    {"VB area hatched", kClassVB, {{"bewertg", " 1 "}}, {{"Fillstyle", "1"}},
     Written{1024, std::nullopt, std::nullopt, 5}},
    {"VB area with unlisted assessment", kClassVB, {{"bewertg", "9"}}, {},
     Written{0, std::nullopt, std::nullopt, 7}},
    {"other classes are the host's", kClassNSG, {}, {}, std::nullopt},
};

TEST_F(HabitatPaintHost, SymbolRequestsFollowClassificationSchemeAndSettings) {
  writeMapping(mappingSql());
  for (const SymbolCase& c : kSymbolCases) {
    // Settings are read when the visualizer is created: a fresh copy per case.
    SCOPED_TRACE(c.name);
    platform().eraseSection("Visualisierung");
    for (const auto& [key, value] : c.settings) setting(key, value);
    const std::string copy = dir() + "/lib/HabitatPaint-" + std::to_string(objects_) + ".so";
    fs::copy_file(library_, copy);
    library_ = copy;
    const int32_t id = area("OBJ-" + std::to_string(objects_), c.classId, c.values);
    expectSameSymbol(request(id, c.classId), expectedSymbol(c.written), c.name);
  }
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(HabitatPaintHost, NullRecordsAreIgnored) {
  writeMapping(mappingSql());
  char kennung[8] = "X";
  TKXObjectData data{dtArea, 0, 0, 0, kennung, kClassBT, area("BT-1", kClassBT, {})};
  EXPECT_EQ(call(library_, "OnGetSymbolData", 0, 0, 0), -1);
  EXPECT_EQ(call(library_, "OnGetSymbolData", reinterpret_cast<intptr_t>(&data), 0, 0), -1);
  TSymbolDataStruct noParams{1, 0, 0, nullptr};
  EXPECT_EQ(call(library_, "OnGetSymbolData", reinterpret_cast<intptr_t>(&data), reinterpret_cast<intptr_t>(&noParams),
                 0),
            -1);
  EXPECT_EQ(noParams.UseSymbol, 1);
  EXPECT_TRUE(ui().messages().empty());
}

// ---- the sample ----

class HabitatPaintSample : public HabitatPaintHost {
 protected:
  bool withSampleObjects() const override { return true; }
  void SetUp() override {
    HabitatPaintHost::SetUp();
    // The sample's own settings.
    setting("ColorScheme", "1");
    setting("Fillstyle", "0");
    setting("BTContent", "0");
  }
};

TEST_F(HabitatPaintSample, RepaintColoursBiotopeAndVBAreas) {
  session().repaint();
  const auto& bt1 = symbolOf(id("BT-4011-0001"));
  EXPECT_EQ(bt1.useSymbol, 0);
  EXPECT_EQ(bt1.params.Brushcolor, 65280u);
  EXPECT_EQ(bt1.params.color, 255);
  EXPECT_EQ(bt1.params.Linienbreite, 3);
  EXPECT_EQ(bt1.params.FuellMuster, 7);
  const auto& bt2 = symbolOf(id("BT-4011-0002"));
  EXPECT_EQ(bt2.params.Brushcolor, 16776960u);
  EXPECT_EQ(bt2.params.color, 8421504);
  EXPECT_EQ(bt2.params.Linienbreite, 1);
  const auto& vb2 = symbolOf(id("VB-4011-0002"));
  EXPECT_EQ(vb2.useSymbol, 0);
  EXPECT_EQ(vb2.params.Brushcolor, 16776960u);
  EXPECT_EQ(vb2.params.color, 0);
  EXPECT_EQ(vb2.params.Linienbreite, 1);
  const auto& nsg = symbolOf(id("NSG-MS-001"));
  EXPECT_EQ(nsg.useSymbol, 1);
  EXPECT_EQ(nsg.params.Brushcolor, 0xFFFFFFu);
  EXPECT_EQ(nsg.params.FuellMuster, 0);
  EXPECT_TRUE(ui().messages().empty());
}

// ---- the dialog ----

FormScript configScript(std::vector<FormAction> actions) { return FormScript{"TFormConfig", std::move(actions)}; }
FormAction selectIndex(const char* control, int index) { return {FormAction::Type::Select, control, "", index}; }
FormAction pick(const char* control, const char* item) { return {FormAction::Type::SelectItem, control, item, -1}; }
FormAction click(const char* control) { return {FormAction::Type::Click, control, "", -1}; }
FormAction shows(const char* control, const char* text) { return {FormAction::Type::Expect, control, text, -1}; }

TEST_F(HabitatPaintSample, DialogOkStoresAppliesAndRedraws) {
  session().repaint();
  ui().queueForm(configScript({shows("rgDarstellungstyp", "vollfarbig"), shows("rgBTInhalt", "Biotoptyp"),
                               shows("cbFarbschema", "Standard"), selectIndex("rgBTInhalt", 2),
                               pick("rgDarstellungstyp", "schraffiert"), pick("cbFarbschema", "Kontrast"),
                               click("btnOK")}));
  const int redraws = session().redrawCount();
  EXPECT_EQ(session().runCommand("HabitatPaintConfig"), true);
  EXPECT_EQ(ui().takeCheckFailures(), std::vector<std::string>{});
  EXPECT_EQ(platform().readString("Visualisierung", "BTContent", ""), "2");
  EXPECT_EQ(platform().readString("Visualisierung", "Fillstyle", ""), "1");
  EXPECT_EQ(platform().readString("Visualisierung", "ColorScheme", ""), "2");
  EXPECT_GT(session().redrawCount(), redraws);
  // Scheme 2 (Kontrast) by overall assessment: BT-4011-0001 is A (class 1).
  const auto& bt1 = symbolOf(id("BT-4011-0001"));
  EXPECT_EQ(bt1.params.FuellMuster, 5);
  EXPECT_EQ(bt1.params.Brushcolor, 0u);
  EXPECT_EQ(bt1.params.color, 16711680);
  EXPECT_EQ(symbolOf(id("BT-4011-0002")).params.Brushcolor, 16777215u);
  EXPECT_EQ(symbolOf(id("VB-4011-0002")).params.FuellMuster, 5);
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(HabitatPaintSample, DialogCancelStoresNothing) {
  session().repaint();
  const std::string before = projectFile();
  const auto symbolBefore = symbolOf(id("BT-4011-0001")).params;
  ui().queueForm(configScript({selectIndex("rgBTInhalt", 2), pick("cbFarbschema", "Kontrast"), click("btnCancel")}));
  const int redraws = session().redrawCount();
  session().runCommand("HabitatPaintConfig");
  EXPECT_EQ(projectFile(), before);
  EXPECT_EQ(session().redrawCount(), redraws);
  session().repaint();
  EXPECT_EQ(std::memcmp(&symbolOf(id("BT-4011-0001")).params, &symbolBefore, sizeof symbolBefore), 0);
}

TEST_F(HabitatPaintHost, WithoutSettingsDrawingIsSolidSchemeOneAndTheDialogOffersHatched) {
  writeMapping(mappingSql());
  const int32_t id = area("BT-1", kClassBT, {{"Biotoptyp", "NA0"}});
  expectSameSymbol(request(id, kClassBT), expectedSymbol(Written{256, 8421504, 1, 7}), "drawing");
  // ColorScheme 0 is no scheme: the first one stays selected.
  ui().queueForm(configScript({shows("rgDarstellungstyp", "schraffiert"), shows("rgBTInhalt", "Biotoptyp"),
                               shows("cbFarbschema", "Eins"), click("btnCancel")}));
  session().runCommand("HabitatPaintConfig");
  EXPECT_EQ(ui().takeCheckFailures(), std::vector<std::string>{});
}

TEST_F(HabitatPaintHost, OkWithoutSchemesKeepsTheStoredScheme) {
  writeMapping(mappingSql() + "DELETE FROM visFarbschema;");
  setting("ColorScheme", "1");
  ui().queueForm(configScript({selectIndex("rgBTInhalt", 1), selectIndex("rgDarstellungstyp", 0), click("btnOK")}));
  session().runCommand("HabitatPaintConfig");
  EXPECT_EQ(platform().readString("Visualisierung", "ColorScheme", ""), "1");
  EXPECT_EQ(platform().readString("Visualisierung", "BTContent", ""), "1");
  EXPECT_EQ(platform().readString("Visualisierung", "Fillstyle", ""), "0");
  ASSERT_FALSE(ui().transcript().empty());
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(HabitatPaintHost, OkWithAnUnwritableProjectFileSaysSoAndStaysOpen) {
  writeMapping(mappingSql());
  // A directory where the project file was: nothing can be written there.
  const std::string file = project().projectDir() + "/KXProjekt.kxp";
  fs::remove(file);
  fs::create_directory(file);
  ui().queueForm(configScript({selectIndex("rgDarstellungstyp", 1), click("btnOK"), click("btnCancel")}));
  session().runCommand("HabitatPaintConfig");
  EXPECT_EQ(ui().messages(), (std::vector<std::string>{
                                 "Error: Die Einstellungen konnten nicht in der Projektdatei KXProjekt.kxp "
                                 "gespeichert werden."}));
  EXPECT_TRUE(fs::is_directory(file));
  // The dialog stayed open after OK and was closed by Cancel.
  bool cancelled = false;
  for (const auto& e : ui().transcript())
    if (e.kind == "Form" && e.text.find("Abbrechen") != std::string::npos) cancelled = true;
  EXPECT_TRUE(cancelled);
}

// ---- a mapping database that cannot be read ----

struct BrokenCase {
  const char* name;
  std::optional<std::string> sql;  // nullopt: no database file at all
  std::string message;
};

const std::vector<BrokenCase> kBrokenCases = {
    {"no database", std::nullopt, kOpenFailed},
    {"no classification table", mappingSql() + "DROP TABLE visOekotypListe;", "visOekotypListe"},
    {"no colour column", mappingSql() + "ALTER TABLE visFarbschemaColors DROP COLUMN ColorVB;",
     "visFarbschemaColors"},
    {"not a database", std::string(), kOpenFailed},
};

TEST_F(HabitatPaintSample, BrokenMappingDatabaseIsReportedOncePerLoad) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.name);
    const std::string copy = dir() + "/lib/HabitatPaint-" + std::to_string(objects_++) + ".so";
    fs::copy_file(library_, copy);
    session().bindings().clear();
    session().bindings().addLine("OnGetSymbolData = " + copy + " OnGetSymbolData ansi");
    session().bindings().addLine("Command HabitatPaintConfig = " + copy + " HabitatPaintConfig ansi");
    fs::remove(mappingPath());
    if (c.sql && c.sql->empty()) {
      std::ofstream(mappingPath()) << "kein SQLite";
    } else if (c.sql) {
      writeMapping(*c.sql);
    }
    ui().clearTranscript();
    session().repaint();
    session().repaint();
    const auto messages = ui().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    const auto& bt = symbolOf(id("BT-4011-0001"));
    EXPECT_EQ(bt.useSymbol, 1);
    EXPECT_EQ(bt.params.Brushcolor, 0xFFFFFFu);
    EXPECT_EQ(bt.params.FuellMuster, 0);
    // The dialog tries again (and fails again, saying so once more).
    ui().clearTranscript();
    session().runCommand("HabitatPaintConfig");
    EXPECT_EQ(ui().messages().size(), 1u);
  }
}

TEST_F(HabitatPaintSample, DialogRetryRecoversOnceTheDatabaseIsThere) {
  const std::string sample = mappingPath() + ".sample";
  fs::rename(mappingPath(), sample);
  session().repaint();
  EXPECT_EQ(ui().messages(), (std::vector<std::string>{kOpenFailed}));
  fs::rename(sample, mappingPath());
  ui().queueForm(configScript({click("btnCancel")}));
  session().runCommand("HabitatPaintConfig");
  session().repaint();
  EXPECT_EQ(symbolOf(id("BT-4011-0001")).params.Brushcolor, 65280u);
  EXPECT_EQ(ui().messages().size(), 1u);
}

}  // namespace
