// The imports in the substitute host: a task package of the back office
// becomes objects, records and transaction rows; a bad document changes
// nothing; an object already imported is replaced only when it can be.
#include <gtest/gtest.h>

#include "tests/jobbridge/exports_fixture.h"

namespace kx::testing {
namespace {


TEST_F(JobBridgeTest, TaskPackageBecomesObjectsRecordsAndTransactionRows) {
  importTasks(write("auftrag.xml", samplePackage()));
  EXPECT_EQ(idRows(), (std::vector<std::string>{"101/Kartierung_Sued/Büro Grünplan", "102/Pflanzen/Büro Grünplan"}));
  EXPECT_EQ(listRows(), (std::vector<std::string>{"101/BT-NEU-001/1/IGNORED/5001//", "101/GEW-NEU-001/1/IGNORED/5002//",
                                                  "102/PFL-NEU-001/1/IGNORED/5003//"}));
  // The object set's object is created and enters no transaction.
  EXPECT_TRUE(exists("BT-UMG-001"));
  EXPECT_EQ(value("BT-UMG-001", "LINFOS", "Name"), "Umgebung");

  // Every value kind on LINFOS, and the child records.
  EXPECT_EQ(value("BT-NEU-001", "LINFOS", "Name"), "Feuchtwiese am Mühlbach");
  EXPECT_EQ(value("BT-NEU-001", "LINFOS", "Bemerkung"), "Größe über 5 m², Pflege 10 € je Ar");
  EXPECT_EQ(value("BT-NEU-001", "LINFOS", "Kartierdatum"), "05.03.2012");
  EXPECT_EQ(rows("SELECT l.Schutzstatus FROM LINFOS l JOIN OBJ_MASTER o ON o.KARTIXID = l.KARTIXID "
                 "WHERE o.kennung = 'BT-NEU-001'"),
            std::vector<std::string>{"16001"});
  EXPECT_EQ(rows("SELECT b.Biotoptyp, b.Erhaltungszustand FROM BTypHTyp b JOIN OBJ_MASTER o ON o.KARTIXID = b.KARTIXID "
                 "WHERE o.kennung = 'BT-NEU-001' ORDER BY b.PKEY"),
            (std::vector<std::string>{"1002\t3001", "1004\t"}));
  EXPECT_EQ(value("GEW-NEU-001", "LINFOS", "Name"), "Mühlenbach");
  EXPECT_EQ(value("PFL-NEU-001", "Pflanzenliste", "Art"), "Arnica montana");
  // The derived area comes from the host's geometry, not from the document.
  EXPECT_EQ(value("BT-NEU-001", "LINFOS", "FLAECHE"), "15000");
  EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
  expectNoUiViolations(ui());
}

// Both imports keep a log with a summary of what was created and skipped.
TEST_F(JobBridgeTest, TaskImportLogsASummaryWithSkippedObjects) {
  importTasks(write("auftrag.xml",
                    taskDocument(editTask("Mix", 7,
                                          biotopeArea() + domainObject(6001, "UNBEKANNT-1", 999, kPackagePoint, "")))));
  const auto logs = platform::listDirectory(projectDir(), "VelanoLog_*.log");
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = bytes(projectDir() + logs[0]);
  EXPECT_PRED2(contains, log, "Zusammenfassung: 1 Objekte angelegt, 1 Objekte übersprungen");
  EXPECT_PRED2(contains, log, "Übersprungen: UNBEKANNT-1: Objektklasse 999 nicht zugeordnet");
}

// A gzip package is known by its content, whatever its name; the name stored
// in its header is never used as a path.
TEST_F(JobBridgeTest, GzipPackagesImportUnderAnyName) {
  struct Case {
    const char* file;
    const char* member;
  };
  int task = 0;
  for (const Case& c : {Case{"auftrag.gz", "auftrag.xml"}, Case{"auftrag.xml.gz", "auftrag.xml"},
                        Case{"AUFTRAG.GZ", "../../boese.xml"}, Case{"paket.xml", "/tmp/absolut.xml"},
                        Case{"ohnename.gz", ""}}) {
    SCOPED_TRACE(c.file);
    ++task;
    writeGz(c.file, taskDocument(editTask("T" + std::to_string(task), task,
                                          domainObject(1, std::string("G-") + c.file, 800, kPackageLine, ""))),
            c.member);
    importTasks(file(c.file));
    EXPECT_TRUE(exists(std::string("G-") + c.file));
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    ui().clearTranscript();
  }
  EXPECT_FALSE(platform::fileExists(dir() + "/../boese.xml"));
  EXPECT_FALSE(platform::fileExists("/tmp/absolut.xml"));
}

// Every bad input is refused whole: one error box ending "Es wurde nichts
// importiert.", and TA_ID, TA_LIST, the objects and the records as before.
TEST_F(JobBridgeTest, BadInputChangesNothing) {
  importTasks(write("erst.xml", samplePackage()));  // tables and objects to keep
  ASSERT_TRUE(messages().empty());
  const std::string good = samplePackage();
  const std::string gz = jobbridge::Gzip(good, "a.xml");
  struct Case {
    const char* name;
    std::string file;      // written as is
    const char* expected;  // part of the error box
  };
  const std::string one = editTask("Neu", 5, biotopeArea("BT-X"));
  auto withObject = [](const std::string& object) { return taskDocument(editTask("Neu", 5, object)); };
  std::string deep = "<DataSet><Properties/></DataSet>";
  for (int i = 0; i < 40; ++i)
    deep = "<DataSet><Properties/><DependentTables><DependentTable basetablename=\"BTypHTyp\"><DataSets>" + deep +
           "</DataSets></DependentTable></DependentTables></DataSet>";
  const Case cases[] = {
      {"nicht wohlgeformt", taskDocument(one).substr(0, 200) + "<x", "Zeile"},
      {"abgeschnitten", taskDocument(one).substr(0, taskDocument(one).size() - 40), "Zeile"},
      {"falsche Wurzel", "<VelanoIIImport><UpdateTasks/></VelanoIIImport>", "Anzahl der Aufträge"},
      {"domainobjectid keine Zahl",
       withObject(domainObject(1, "A", 130, kPackagePolygon, "")).replace(
           withObject(domainObject(1, "A", 130, kPackagePolygon, "")).find("domainobjectid=\"1\""), 18,
           "domainobjectid=\"x1\""),
       "domainobjectid"},
      {"domainobjectclassid keine Zahl",
       withObject("<DomainObject domainobjectid=\"1\" localid=\"A\" domainobjectclassid=\"13O\"/>"),
       "domainobjectclassid"},
      {"taskid keine Zahl", taskDocument("<EditTask taskname=\"N\" taskid=\"1.5\"><DomainObjects/></EditTask>"),
       "taskid"},
      {"DomainAttributeId keine Zahl",
       withObject(domainObject(1, "A", 130, kPackagePolygon,
                               "<Property xsi:type=\"TextPropertyType\"><DomainAttributeId>13001a</DomainAttributeId>"
                               "<StringValue>x</StringValue></Property>")),
       "DomainAttributeId"},
      {"localid leer", withObject(domainObject(1, "", 130, kPackagePolygon, "")), "localid"},
      {"localid zu lang", withObject(domainObject(1, std::string(51, 'K'), 130, kPackagePolygon, "")), "50"},
      {"Geometrie mit falscher Zahl",
       withObject(domainObject(1, "A", 130,
                               "<gml:Point><gml:coordinates>405100,57570x0</gml:coordinates></gml:Point>", "")),
       "Zeile"},
      {"DateValue kein Datum",
       withObject(domainObject(1, "A", 130, kPackagePolygon,
                               prop("DatePropertyType", 13005, "<DateValue>5.3.2012</DateValue>"))),
       "5.3.2012"},
      {"fremde Tabelle",
       withObject(domainObject(1, "A", 130, kPackagePolygon, "",
                               dependentTable("sqlite_master", {text(13001, "x")}))),
       "gehört nicht zur Anwendungsdefinition"},
      {"Tabelle am falschen Ort",
       withObject(domainObject(1, "A", 130, kPackagePolygon, "",
                               dependentTable("OEK_Massnahme", {text(13001, "x")}))),
       "keine Untertabelle"},
      {"zu tief verschachtelt",
       withObject("<DomainObject domainobjectid=\"1\" localid=\"A\" domainobjectclassid=\"130\"><TechnicalData>"
                  "<MainDomainTable><DataSets>" + deep + "</DataSets></MainDomainTable></TechnicalData></DomainObject>"),
       "Zeile"},
      {"nicht in Windows-1252", withObject(domainObject(1, "A", 130, kPackagePolygon, text(13001, "Ĳssel"))), "Zeile"},
      {"keine gzip-Datei", "kein gzip", "keine gzip-Datei"},
      {"gzip abgeschnitten", gz.substr(0, gz.size() / 2), "gz"},
      {"gzip mit falscher Prüfsumme", [&] {
         std::string bad = gz;
         bad[bad.size() - 6] = static_cast<char>(bad[bad.size() - 6] ^ 0x5A);
         return bad;
       }(), "gz"},
  };
  const std::string listBefore = bytes(projectDir() + "TA_LIST.dbf");
  const std::string idsBefore = bytes(projectDir() + "TA_ID.dbf");
  const auto objectsBefore = rows("SELECT KARTIXID, kennung FROM OBJ_MASTER ORDER BY KARTIXID");
  const auto recordsBefore = rows("SELECT PKEY, Name, Bemerkung FROM LINFOS ORDER BY PKEY");
  const auto childBefore = rows("SELECT PKEY FROM BTypHTyp ORDER BY PKEY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool gzipCase = std::string(c.name).find("gzip") != std::string::npos;
    const std::string path = write(gzipCase ? "bad.gz" : "bad.xml", c.file);
    const std::string xmlBeside = file("bad.xml");
    if (gzipCase) write("bad.xml", "altes XML");
    ui().clearTranscript();
    importTasks(path);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_PRED2(contains, shown[0], c.expected);
    EXPECT_PRED2(endsWith, shown[0], "Es wurde nichts importiert.");
    EXPECT_PRED2(contains, shown[0], "bad.");
    if (gzipCase) {
      EXPECT_EQ(bytes(xmlBeside), "altes XML");
    }
    EXPECT_EQ(bytes(projectDir() + "TA_LIST.dbf"), listBefore);
    EXPECT_EQ(bytes(projectDir() + "TA_ID.dbf"), idsBefore);
    EXPECT_EQ(rows("SELECT KARTIXID, kennung FROM OBJ_MASTER ORDER BY KARTIXID"), objectsBefore);
    EXPECT_EQ(rows("SELECT PKEY, Name, Bemerkung FROM LINFOS ORDER BY PKEY"), recordsBefore);
    EXPECT_EQ(rows("SELECT PKEY FROM BTypHTyp ORDER BY PKEY"), childBefore);
  }
  expectNoUiViolations(ui());
}

// A damaged TA_LIST is reported by the table check and never written over;
// nothing of the package is created.
TEST_F(JobBridgeTest, DamagedTransactionListStopsTheImport) {
  write("Projekt/TA_LIST.dbf", std::string("\x03\x7a\x01\x01", 4) + std::string(20, '\xff'));
  const std::string before = bytes(projectDir() + "TA_LIST.dbf");
  importTasks(write("auftrag.xml", samplePackage()));
  EXPECT_EQ(bytes(projectDir() + "TA_LIST.dbf"), before);
  EXPECT_FALSE(exists("BT-NEU-001"));
  EXPECT_FALSE(messages().empty());
}

// A missing mapping database is said once, then the import stops.
TEST_F(JobBridgeTest, MissingMappingDatabaseStopsTheImportOnce) {
  jb("BeforeCloseProject");
  ASSERT_TRUE(platform::removeFile(projectDir() + "Verfahren/Velano2Mapping.mdb"));
  ui().clearTranscript();
  importTasks(write("auftrag.xml", samplePackage()));
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: Fehler beim Öffnen der Mapping-Datenbank"});
  EXPECT_FALSE(exists("BT-NEU-001"));
}

// An object already in a transaction: five buttons. Cancel ends the whole
// run: no later object, and no TA_ID row for a later task.
TEST_F(JobBridgeTest, CancelOnTheOverwriteQuestionEndsTheRun) {
  importTasks(write("erst.xml", samplePackage()));
  ui().clearTranscript();
  ui().queueMessageAnswer(ui::mrCancel);
  importTasks(write("zweit.xml", taskDocument(editTask("Nochmal", 201, biotopeArea() +
                                                                         domainObject(1, "GEW-SPAET", 800, kPackageLine, "")) +
                                              editTask("Spaeter", 202, domainObject(2, "GEW-SPAETER", 800, kPackageLine, "")))));
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Confirmation: Das Objekt BT-NEU-001 wurde bereits importiert. Überschreiben?"});
  const auto& last = ui().transcript();
  (void)last;
  EXPECT_FALSE(exists("GEW-SPAET"));
  EXPECT_FALSE(exists("GEW-SPAETER"));
  EXPECT_EQ(idRows().size(), 3u);  // 101, 102 and the task of the question; none for "Spaeter"
  EXPECT_TRUE(exists("BT-NEU-001"));
}

// Yes replaces the object: the old one and its own LINFOS record go, the
// active object's record stays. A replacement that cannot be made (class
// not mapped) keeps the old object.
TEST_F(JobBridgeTest, OverwriteReplacesOnlyWhatItCanAndDeletesOnlyTheOldRecord) {
  importTasks(write("erst.xml", samplePackage()));
  const int32_t oldId = id("BT-NEU-001");
  const auto oldKey = rows("SELECT PKEY FROM LINFOS WHERE KARTIXID = " + std::to_string(oldId));
  kxSetActiveObject(id("NSG-MS-002"));
  const auto otherRecord = rows("SELECT PKEY, Name FROM LINFOS WHERE KENNUNG = 'NSG-MS-002'");
  ui().clearTranscript();
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueMessageAnswer(ui::mrYes);
  std::string unmapped = biotopeArea("GEW-NEU-001");
  unmapped.replace(unmapped.find("domainobjectclassid=\"130\""), 25, "domainobjectclassid=\"999\"");
  importTasks(write("zweit.xml", taskDocument(editTask("Ersatz", 301, biotopeArea() + unmapped))));
  EXPECT_EQ(messages().size(), 2u);
  EXPECT_NE(id("BT-NEU-001"), oldId);
  EXPECT_TRUE(rows("SELECT PKEY FROM LINFOS WHERE PKEY = " + oldKey.at(0)).empty());
  EXPECT_EQ(rows("SELECT PKEY, Name FROM LINFOS WHERE KENNUNG = 'NSG-MS-002'"), otherRecord);
  EXPECT_TRUE(exists("GEW-NEU-001"));
  EXPECT_EQ(value("GEW-NEU-001", "LINFOS", "Name"), "Mühlenbach");
}

// Overwriting a known transaction with field work not yet exported asks a
// second time, naming the objects; No keeps everything and skips the task.
TEST_F(JobBridgeTest, SecondQuestionGuardsUnexportedFieldWork) {
  const std::string package = write("erst.xml", samplePackage());
  importTasks(package);
  // Field work: the line changed in the field.
  jb("OnChangeGeometry", id("GEW-NEU-001"));
  ASSERT_EQ(listRows()[1], "101/GEW-NEU-001/1/IGNORED/5002/1/");
  const std::string listBefore = bytes(projectDir() + "TA_LIST.dbf");
  ui().clearTranscript();
  ui().queueMessageAnswer(ui::mrYes);  // overwrite Kartierung_Sued?
  ui().queueMessageAnswer(ui::mrNo);   // ... with its field work?
  ui().queueMessageAnswer(ui::mrNo);   // overwrite Pflanzen?
  importTasks(package);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[0], "Warning: Transaktion Kartierung_Sued ist bereits im Projekt vorhanden! Überschreiben?");
  EXPECT_EQ(shown[1], "Warning: Die Transaktion Kartierung_Sued enthält 1 noch nicht exportierte Objekte (GEW-NEU-001). "
                      "Sollen sie trotzdem gelöscht werden?");
  EXPECT_EQ(bytes(projectDir() + "TA_LIST.dbf"), listBefore);
  EXPECT_TRUE(exists("GEW-NEU-001"));
}

}  // namespace
}  // namespace kx::testing
