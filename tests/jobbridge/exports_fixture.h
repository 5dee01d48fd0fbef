#pragma once
// JobBridge's exports in the substitute host: the sample project with
// JobBridge bound, a task package of the back office written by the test
// (two edit tasks and an object set; area, line and point; every value
// kind; a child table), and short forms to run the imports and the export
// and to read back the transaction tables, objects and records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/platform/fs.h"
#include "foundation/storage/dbase/table.h"
#include "host/ui/form_steps.h"
#include "jobbridge/documents/gzip.h"
#include "tests/support/host_fixture.h"

namespace kx::testing {

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
inline bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Geometry of the package's objects (GML 2, as the back office writes it).
inline const std::string kPackagePolygon =
    "<gml:Polygon srsName=\"EPSG:25832\"><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>"
    "405000,5757000 405200,5757000 405200,5757150 405000,5757000</gml:coordinates></gml:LinearRing>"
    "</gml:outerBoundaryIs></gml:Polygon>";
inline const std::string kPackageLine =
    "<gml:MultiLineString srsName=\"EPSG:25832\"><gml:lineStringMember><gml:LineString><gml:coordinates>"
    "405000,5756900 405300,5756950 405500,5756800</gml:coordinates></gml:LineString></gml:lineStringMember>"
    "</gml:MultiLineString>";
inline const std::string kPackagePoint =
    "<gml:Point srsName=\"EPSG:25832\"><gml:coordinates>405100,5757050</gml:coordinates></gml:Point>";

// A property of the task document.
inline std::string prop(const std::string& type, int attributeId, const std::string& valueElements) {
  return "<Property xsi:type=\"" + type + "\"><DomainAttributeId>" + std::to_string(attributeId) +
         "</DomainAttributeId>" + valueElements + "</Property>";
}
inline std::string text(int attributeId, const std::string& value) {
  return prop("TextPropertyType", attributeId, "<StringValue>" + value + "</StringValue>");
}

// A domain object with its geometry and its LINFOS data set (properties and dependent tables).
inline std::string domainObject(int domainId, const std::string& localId, int classId, const std::string& geometry,
                                const std::string& properties, const std::string& dependent = "") {
  std::string xml = "<DomainObject domainobjectid=\"" + std::to_string(domainId) + "\" localid=\"" + localId +
                    "\" domainobjectclassid=\"" + std::to_string(classId) + "\">";
  if (!geometry.empty()) xml += "<Geometry><GML2 xmlns:gml=\"http://www.opengis.net/gml\">" + geometry + "</GML2></Geometry>";
  xml += "<TechnicalData><MainDomainTable domaintableid=\"1\" basetablename=\"LINFOS\"><DataSets><DataSet><Properties>" +
         properties + "</Properties>" + (dependent.empty() ? "" : "<DependentTables>" + dependent + "</DependentTables>") +
         "</DataSet></DataSets></MainDomainTable></TechnicalData></DomainObject>";
  return xml;
}

inline std::string dependentTable(const std::string& table, const std::vector<std::string>& dataSets) {
  std::string xml = "<DependentTable basetablename=\"" + table + "\" domaintableid=\"2\"><DataSets>";
  for (const auto& d : dataSets) xml += "<DataSet><Properties>" + d + "</Properties></DataSet>";
  return xml + "</DataSets></DependentTable>";
}

// The biotope area of the first task: every value kind on LINFOS and two
// records of the child table BTypHTyp.
inline std::string biotopeArea(const std::string& localId = "BT-NEU-001") {
  return domainObject(
      5001, localId, 130, kPackagePolygon,
      text(13001, "Feuchtwiese am Mühlbach") + prop("NumberPropertyType", 13002, "<StringValue>1234,5</StringValue>") +
          text(13003, "Größe über 5 m², Pflege 10 € je Ar") +
          prop("NumberPropertyType", 13004, "<StringValue>True</StringValue>") +
          prop("DatePropertyType", 13005, "<DateValue>2012-3-5</DateValue>") +
          prop("RefListPropertyType", 13006, "<StringValue>16001</StringValue>"),
      dependentTable("BTypHTyp",
                     {prop("RefListPropertyType", 13011, "<StringValue>1002</StringValue>") +
                          prop("RefListPropertyType", 13013, "<StringValue>3001</StringValue>") +
                          prop("NumberPropertyType", 13014, "<StringValue>True</StringValue>"),
                      prop("RefListPropertyType", 13011, "<StringValue>1004</StringValue>") +
                          prop("NumberPropertyType", 13014, "<StringValue>False</StringValue>")}));
}

inline std::string taskDocument(const std::string& editTasks, const std::string& objectSets = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<VelanoIIExport xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<EditTasks>" +
         editTasks + "</EditTasks>\n<ObjectSets>" + objectSets + "</ObjectSets>\n</VelanoIIExport>\n";
}

inline std::string editTask(const std::string& name, int id, const std::string& objects) {
  return "<EditTask taskname=\"" + name + "\" taskid=\"" + std::to_string(id) +
         "\" contractor=\"Büro Grünplan\">\n<DomainObjects>" + objects + "</DomainObjects></EditTask>\n";
}

// Two edit tasks (an area and a line; a point with a child record) and an object set (an area).
inline std::string samplePackage() {
  return taskDocument(
      editTask("Kartierung_Sued", 101,
               biotopeArea() + domainObject(5002, "GEW-NEU-001", 800, kPackageLine,
                                            text(80001, "Mühlenbach") + text(80002, "Ufer begradigt"))) +
          editTask("Pflanzen", 102,
                   domainObject(5003, "PFL-NEU-001", 160, kPackagePoint, text(16001, "Arnika-Standort"),
                                dependentTable("Pflanzenliste", {text(16011, "Arnica montana") + text(16012, "e")}))),
      "<ObjectSet name=\"Umgebung\"><DomainObjects>" +
          domainObject(5004, "BT-UMG-001", 130, kPackagePolygon, text(13001, "Umgebung")) +
          "</DomainObjects></ObjectSet>");
}

class JobBridgeTest : public HostFixture {
 protected:
  std::vector<std::string> plugins() const override { return {"JobBridge.dll"}; }
  bool withSampleBindings() const override { return false; }
  // The project opened: AfterLoadProject made the transaction tables.
  void SetUp() override {
    HostFixture::SetUp();
    EXPECT_EQ(ui().messages(), std::vector<std::string>{"Information: Es wurden Tabellen für die künftige Verwaltung "
                                                        "von Transaktionen angelegt!"});
    ui().clearTranscript();
  }

  std::string projectDir() const { return dir() + "/Projekt/"; }
  std::string file(const std::string& name) const { return dir() + "/" + name; }
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = file(name);
    EXPECT_TRUE(platform::writeFileAtomic(path, content));
    return path;
  }
  std::string writeGz(const std::string& name, const std::string& content, const std::string& member) {
    return write(name, jobbridge::Gzip(content, member));
  }

  int16_t jb(const std::string& exportName, intptr_t a1 = 0) { return call("JobBridge.dll", exportName, a1); }
  // An import of the file (the open dialog answered with it).
  void importTasks(const std::string& path) {
    ui().queueFile(path, 1);
    jb("ImportVL2Tasks");
  }
  void importFromKX(const std::string& path) {
    ui().queueFile(path, 1);
    jb("ImportVL2TasksFromKX");
  }
  // The export of the transactions at these list positions into the file.
  void exportTo(const std::vector<int>& entries, const std::string& path) {
    hostui::FormScript form{"TFormGetTIDs4Export", {}};
    for (int e : entries) form.actions.push_back({hostui::FormAction::Type::Toggle, "lbTasks", "", e});
    form.actions.push_back({hostui::FormAction::Type::Click, "BtnOK", "", -1});
    ui().queueForm(form);
    ui().queueFile(path, 1);
    jb("ExportVL2Tasks");
  }

  bool tableExists(const std::string& name) { return platform::fileExists(projectDir() + name + ".dbf"); }
  // TA_LIST rows as "TID/KENNUNG/SCHREIBEND/CHANGED/DomObjID/GeoChng/AttChng".
  std::vector<std::string> listRows() {
    std::vector<std::string> out;
    if (!tableExists("TA_LIST")) return out;
    const auto table = dbase::Table::open(projectDir() + "TA_LIST.dbf");
    for (const auto& row : table.rows())
      out.push_back(row.text("TID") + "/" + row.text("KENNUNG") + "/" + row.text("SCHREIBEND") + "/" +
                    row.text("CHANGED") + "/" + row.text("DomObjID") + "/" + row.text("GeoChng") + "/" +
                    row.text("AttChng"));
    return out;
  }
  std::vector<std::string> idRows() {
    std::vector<std::string> out;
    if (!tableExists("TA_ID")) return out;
    const auto table = dbase::Table::open(projectDir() + "TA_ID.dbf");
    for (const auto& row : table.rows()) out.push_back(row.text("TID") + "/" + row.text("NAME") + "/" + row.text("OWNER"));
    return out;
  }
  std::string bytes(const std::string& path) { return platform::readFile(path).value_or("(fehlt)"); }
  bool exists(const std::string& kennung) {
    return !rows("SELECT KARTIXID FROM OBJ_MASTER WHERE kennung = '" + kennung + "'").empty();
  }
  std::vector<std::string> messages() { return ui().messages(); }
};

}  // namespace kx::testing
