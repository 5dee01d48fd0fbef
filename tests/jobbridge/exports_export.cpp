// The export in the substitute host, and the round trip of a task package
// through field work, the export and the import into a second project.
#include <gtest/gtest.h>

#include <fstream>

#include "host/model/project.h"
#include "host/scenario/sample_project.h"
#include "jobbridge/documents/documents.h"
#include "tests/jobbridge/exports_fixture.h"

namespace kx::testing {
namespace {

namespace jbd = kx::jobbridge;

host::Geometry gmlGeometry(const std::string& gml);

TEST_F(JobBridgeTest, ExportWithoutTransactionDataSaysSoAndCreatesNothing) {
  jb("BeforeCloseProject");
  for (const char* t : {"TA_ID", "TA_LIST", "TA_KL"}) platform::removeFile(projectDir() + t + ".dbf");
  ui().clearTranscript();
  jb("ExportVL2Tasks");
  EXPECT_EQ(messages(), std::vector<std::string>{"Information: Das Projekt enthält keine Transaktionsdaten. Daher kann "
                                                 "kein Export durchgeführt werden!"});
  for (const char* t : {"TA_ID", "TA_LIST", "TA_KL"}) EXPECT_FALSE(tableExists(t)) << t;
  EXPECT_TRUE(ui().forms().empty());
}

// The dialog lists every transaction; the chosen ones are written in list order.
TEST_F(JobBridgeTest, ExportWritesTheChosenTransactionsAndItsGzip) {
  importTasks(write("auftrag.xml", samplePackage()));
  ui().clearTranscript();
  hostui::FormScript form{"TFormGetTIDs4Export",
                          {{hostui::FormAction::Type::Expect, "Label1", "Wählen Sie die Transaktionen für den Export", -1},
                           {hostui::FormAction::Type::Toggle, "lbTasks", "", 1},
                           {hostui::FormAction::Type::Expect, "lbTasks", "102 - Pflanzen (Büro Grünplan)", -1},
                           {hostui::FormAction::Type::Click, "BtnOK", "", -1}}};
  ui().queueForm(form);
  const std::string out = file("export.xml");
  ui().queueFile(out, 1);
  jb("ExportVL2Tasks");
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  const jbd::TransactionDocument doc = jbd::ReadTransactionDocument(out);
  ASSERT_EQ(doc.updateTasks.size(), 1u);
  EXPECT_EQ(doc.updateTasks[0].taskName, "Pflanzen");
  EXPECT_EQ(doc.updateTasks[0].taskId, 102);
  // Nothing changed in the field: three empty sections.
  EXPECT_TRUE(doc.updateTasks[0].deletedObjects.empty());
  EXPECT_TRUE(doc.updateTasks[0].updatedObjects.empty());
  EXPECT_TRUE(doc.updateTasks[0].addedObjects.empty());
  // The .gz beside it holds the same document under the XML file's name.
  EXPECT_EQ(jbd::Gunzip(bytes(file("export.gz")), "export.gz"), bytes(out));
  const auto check = runCommand("gzip -t '" + file("export.gz") + "' && python3 -c \"import gzip,sys,"
                                "xml.etree.ElementTree as E; r=E.fromstring(gzip.open(sys.argv[1]).read()); "
                                "print(r.tag)\" '" + file("export.gz") + "'");
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_PRED2(contains, check.out, "VelanoIIImport");
}

// The document is built whole before anything is written: a transaction
// whose export fails leaves the old files as they were and names the object.
TEST_F(JobBridgeTest, FailedExportKeepsTheOldFilesAndNamesTheObject) {
  importTasks(write("auftrag.xml", samplePackage()));
  const std::string out = write("export.xml", "alt");
  write("export.gz", "alt gz");
  // A changed object whose date column holds no date.
  const int32_t area = id("BT-NEU-001");
  project().db().exec("UPDATE LINFOS SET Kartierdatum = 'irgendwann' WHERE KARTIXID = " + std::to_string(area));
  jb("OnChangeGeometry", area);
  project().db().exec("PRAGMA user_version = 1");
  {
    auto t = dbase::Table::open(projectDir() + "TA_LIST.dbf", dbase::Access::ReadWrite);
    t.updateWhere({{"KARTIXID", int64_t{area}}}, {{"CHANGED", std::string("UPDATE")}});
  }
  ui().clearTranscript();
  ui().queueMessageAnswer(ui::mrYes);  // replace the existing file
  exportTo({0}, out);
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  EXPECT_PRED2(contains, shown[1], "BT-NEU-001");
  EXPECT_PRED2(contains, shown[1], "Der Export wurde abgebrochen");
  EXPECT_EQ(bytes(out), "alt");
  EXPECT_EQ(bytes(file("export.gz")), "alt gz");
  expectNoUiViolations(ui());
}

// A multipoint object is written whole, every point of it; its import wraps
// it in a multipoint property.
TEST_F(JobBridgeTest, MultiPointIsExportedWhole) {
  const std::string multiPoint =
      "<gml:MultiPoint srsName=\"EPSG:25832\"><gml:pointMember><gml:Point><gml:coordinates>405100,5757050</gml:coordinates>"
      "</gml:Point></gml:pointMember><gml:pointMember><gml:Point><gml:coordinates>405120,5757060</gml:coordinates>"
      "</gml:Point></gml:pointMember></gml:MultiPoint>";
  importTasks(write("auftrag.xml", taskDocument(editTask("Punkte", 9, domainObject(7, "PFL-MULTI", 160, multiPoint,
                                                                                     text(16001, "Zwei Standorte"))))));
  ASSERT_TRUE(exists("PFL-MULTI"));
  jb("OnChangeGeometry", id("PFL-MULTI"));
  {
    auto t = dbase::Table::open(projectDir() + "TA_LIST.dbf", dbase::Access::ReadWrite);
    t.updateWhere({{"KENNUNG", std::string("PFL-MULTI")}}, {{"CHANGED", std::string("UPDATE")}});
  }
  exportTo({0}, file("export.xml"));
  const jbd::TransactionDocument doc = jbd::ReadTransactionDocument(file("export.xml"));
  ASSERT_EQ(doc.updateTasks.at(0).updatedObjects.size(), 1u);
  const jbd::Geometry& g = doc.updateTasks[0].updatedObjects[0].geometry;
  EXPECT_EQ(g.qualifiedName, "gml:MultiPoint");
  EXPECT_PRED2(contains, g.xml, "405100,5757050");
  EXPECT_PRED2(contains, g.xml, "405120,5757060");
}

// Field work with EditLedger, exported as A, imported into a second project,
// exported there as B: the same sections, ids, geometries and properties.
class JobBridgeRoundTrip : public JobBridgeTest {
 protected:
  std::vector<std::string> plugins() const override { return {"EditLedger.dll", "JobBridge.dll"}; }
};

// Sections, ids, geometry kinds and properties of a document. The area
// (13002, FLAECHE) is left out: it is derived, and the import recalculates it
// from the geometry.
std::vector<std::string> summary(const jbd::TransactionDocument& doc) {
  std::vector<std::string> out;
  auto props = [](const jbd::DomainObject& o) {
    std::string s;
    if (o.mainDomainTable)
      for (const auto& p : o.mainDomainTable->dataSet.properties)
        if (p.domainAttributeId != 13002)
          s += " " + std::to_string(p.domainAttributeId) + "=" + p.stringValue.value_or("") + p.dateValue.value_or("");
    return s;
  };
  for (const auto& t : doc.updateTasks) {
    out.push_back("Task " + t.taskName.value_or("") + " " + std::to_string(t.taskId.value_or(0)));
    for (const auto& o : t.deletedObjects) out.push_back(" D " + o.localId + " " + std::to_string(o.domainObjectId));
    for (const auto& o : t.updatedObjects)
      out.push_back(" U " + o.localId + " " + std::to_string(o.domainObjectId) + " " + o.geometry.xml +
                    (o.geometryChanged ? " geo" : "") + props(o));
    for (const auto& o : t.addedObjects)
      out.push_back(" A " + o.localId + " " + std::to_string(o.domainObjectId) + " " + o.geometry.xml + props(o));
  }
  return out;
}

TEST_F(JobBridgeRoundTrip, FieldWorkTravelsToASecondProjectAndBack) {
  ui().clearTranscript();
  importTasks(write("auftrag.gz", jbd::Gzip(samplePackage(), "auftrag.xml")));
  ASSERT_TRUE(exists("BT-NEU-001"));
  // A geometry edit, an attribute edit, a deletion.
  ASSERT_TRUE(session().changeGeometry(
      id("BT-NEU-001"),
      gmlGeometry("<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>405000,5757000 405300,5757000 "
                  "405300,5757150 405000,5757000</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>")));
  kxSetActiveObject(id("PFL-NEU-001"));
  ASSERT_TRUE(session().userSetValue("LINFOS", "Name", "Arnika-Standort Süd"));
  ASSERT_TRUE(session().deleteObject(id("GEW-NEU-001")));
  const std::string a = file("A.xml");
  ui().queueMessageAnswer(ui::mrOk);  // messages the export may show
  exportTo({0, 1}, a);
  const jbd::TransactionDocument docA = jbd::ReadTransactionDocument(a);
  const auto expectedA = summary(docA);
  ASSERT_GE(expectedA.size(), 4u) << ::testing::PrintToString(expectedA);
  EXPECT_PRED2(contains, bytes(a), "Feuchtwiese am Mühlbach");
  EXPECT_PRED2(contains, bytes(a), "10 € je Ar");
  EXPECT_PRED2(contains, bytes(a), "localid=\"BT-NEU-001\"");
  EXPECT_PRED2(contains, bytes(a), "domainobjectid=\"5001\"");

  // The second project.
  session().closeProject();
  const std::string second = dir() + "/Zweit";
  host::buildProject(second, true);
  platform::removeFile(second + "/Verfahren/KXEvents.d/70-offsetbank.cfg");
  {
    std::ofstream bindings(second + "/Verfahren/" + host::kEventBindingFile, std::ios::app);
    for (const auto& library : plugins()) bindings << "plugin " << library << "\n";
  }
  session().openProject(second);
  ui().clearTranscript();
  importFromKX(file("A.gz"));
  const std::string b = file("B.xml");
  exportTo({0, 1}, b);
  const jbd::TransactionDocument docB = jbd::ReadTransactionDocument(b);
  EXPECT_EQ(summary(docB), expectedA);
  EXPECT_EQ(docB.updateTasks.at(0).updatedObjects.at(0).mainDomainTable->dataSet.properties.at(0).stringValue, "22500");
}

host::Geometry gmlGeometry(const std::string& gml) { return host::Geometry::fromGml(gml); }

}  // namespace
}  // namespace kx::testing
