// The readers of the task document and of the transaction document: what
// they take from a document, and the bad input they refuse whole.
#include <gtest/gtest.h>

#include "jobbridge/documents/documents.h"
#include "tests/support/temp_dir.h"

namespace kx::jobbridge {
namespace {

// A task document with prefixed elements, as the back office writes it.
const std::string kTaskDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<v:VelanoIIExport xmlns:v="urn:irgendwas" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:gml="http://www.opengis.net/gml/3.2">
 <v:EditTasks>
  <v:EditTask taskname="Pflege Süd" taskid="12" contractor="Büro Grün">
   <v:DomainObjects>
    <v:DomainObject domainobjectid="100" localid="B-1" domainobjectclassid="7" geometrytype="polygon">
     <v:Geometry><v:GML2><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>0 0 1 0 1 1 0 0</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></v:GML2></v:Geometry>
     <v:TechnicalData><v:MainDomainTable domaintableid="3" basetablename="LINFOS"><v:DataSets><v:DataSet><v:Properties>
      <v:Property xsi:type="DatePropertyType"><v:DomainAttributeId>11</v:DomainAttributeId><v:StringValue>x</v:StringValue><v:DateValue>2012-03-05</v:DateValue></v:Property>
      <v:Property xsi:type="TextPropertyType"><v:DomainAttributeId>12</v:DomainAttributeId></v:Property>
      <v:Property xsi:type="RefListPropertyType"><v:StringValue>4</v:StringValue></v:Property>
     </v:Properties>
     <v:DependentTables><v:DependentTable basetablename="ARTEN" domaintableid="9"><v:DataSets>
      <v:DataSet><v:Properties><v:Property xsi:type="TextPropertyType"><v:DomainAttributeId>13</v:DomainAttributeId><v:StringValue>Eiche</v:StringValue></v:Property></v:Properties></v:DataSet>
      <v:DataSet><v:Properties/></v:DataSet>
     </v:DataSets></v:DependentTable></v:DependentTables>
     </v:DataSet></v:DataSets></v:MainDomainTable></v:TechnicalData>
    </v:DomainObject>
    <v:DomainObject domainobjectid="101" localid="B-2" domainobjectclassid="8"><v:Geometry><v:GML2/></v:Geometry></v:DomainObject>
   </v:DomainObjects>
  </v:EditTask>
  <v:Sammelauftrag name="Nachkartierung"/>
 </v:EditTasks>
 <v:ObjectSets>
  <v:ObjectSet name="Referenz"><v:DomainObjects><v:DomainObject domainobjectid="5" localid="R-1" domainobjectclassid="9"/></v:DomainObjects></v:ObjectSet>
 </v:ObjectSets>
</v:VelanoIIExport>
)";

// The prefix v is bound to an arbitrary URN, so elements have to be recognised by their local
// names, whatever namespace they are in.
TEST(TaskDocumentReader, ReadsTasksObjectSetsAndTechnicalData) {
  const TaskDocument doc = ParseTaskDocument(kTaskDocument, "auftrag.xml");
  // Sizes are checked with ASSERT before indexing, since an access past the end would crash the
  // test instead of failing it.
  ASSERT_EQ(doc.editTasks.size(), 2u);
  const DocumentTask& task = doc.editTasks[0];
  // Tells an EditTask element from any other child of EditTasks; the Sammelauftrag further down is
  // the counterpart.
  EXPECT_TRUE(task.isEditTask());
  EXPECT_EQ(task.taskName, "Pflege Süd");
  EXPECT_EQ(task.taskId, 12);
  EXPECT_EQ(task.contractor, "Büro Grün");
  EXPECT_EQ(task.line, 4);
  ASSERT_EQ(task.domainObjects.size(), 2u);
  const DomainObject& area = task.domainObjects[0];
  EXPECT_EQ(area.domainObjectId, 100);
  EXPECT_EQ(area.localId, "B-1");
  EXPECT_EQ(area.domainObjectClassId, 7);
  EXPECT_EQ(area.geometry.qualifiedName, "gml:Polygon");
  // rfind with position 0 tests for a prefix. The geometry comes back as it stands in the
  // document, with no namespace declaration added to its first tag although the prefix is declared
  // on the root.
  EXPECT_EQ(area.geometry.xml.rfind("<gml:Polygon><gml:exterior>", 0), 0u);
  ASSERT_TRUE(area.mainDomainTable);
  // The three properties differ in what they leave out: the first is complete, the second has no
  // StringValue, the third no DomainAttributeId.
  const auto& props = area.mainDomainTable->dataSet.properties;
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[0].xsiType, "DatePropertyType");
  EXPECT_EQ(props[0].domainAttributeId, 11);
  EXPECT_EQ(props[0].dateValue, "2012-03-05");
  EXPECT_FALSE(props[1].stringValue);  // clears the host value on import
  // A missing DomainAttributeId is not an error: it reads as -1, whereas one with text that is no
  // integer is refused in the table of bad input below.
  EXPECT_EQ(props[2].domainAttributeId, -1);
  ASSERT_EQ(area.mainDomainTable->dataSet.dependentTables.size(), 1u);
  const DependentTable& child = area.mainDomainTable->dataSet.dependentTables[0];
  EXPECT_EQ(child.baseTableName, "ARTEN");
  // The second record has an empty Properties element and still counts as a record.
  ASSERT_EQ(child.dataSets.size(), 2u);
  EXPECT_EQ(child.dataSets[0].properties[0].stringValue, "Eiche");
  // An empty GML2: no geometry (the object is not created) and no technical data.
  EXPECT_TRUE(task.domainObjects[1].geometry.empty());
  EXPECT_FALSE(task.domainObjects[1].mainDomainTable);

  // An element with another name stays in the list in document order, with its name attribute in
  // name and no objects.
  EXPECT_FALSE(doc.editTasks[1].isEditTask());
  EXPECT_EQ(doc.editTasks[1].name, "Nachkartierung");
  EXPECT_TRUE(doc.editTasks[1].domainObjects.empty());
  ASSERT_EQ(doc.objectSets.size(), 1u);
  EXPECT_EQ(doc.objectSets[0].name, "Referenz");
  EXPECT_EQ(doc.objectSets[0].domainObjects[0].localId, "R-1");
  // This object has no Geometry element at all, which gives the same empty geometry as the empty
  // GML2 above.
  EXPECT_TRUE(doc.objectSets[0].domainObjects[0].geometry.empty());
}

TEST(TaskDocumentReader, GeometryFromGml32ReachesTheFeatureCollectionAsGml2) {
  const TaskDocument doc = ParseTaskDocument(kTaskDocument, "auftrag.xml");
  const std::string text = BuildFeatureCollection("B-1", 7, doc.editTasks[0].domainObjects[0].geometry);
  // The document holds a single gml:Polygon, so the text must show the multipolygon wrapped around
  // it.
  EXPECT_NE(text.find("<gml:multiPolygonProperty><gml:MultiPolygon srsName=\"EPSG:25832\""), std::string::npos);
  // The root of the task document declares the 3.2 namespace; no trace of it may reach the feature
  // collection.
  EXPECT_EQ(text.find("3.2"), std::string::npos);
}

TEST(TaskDocumentReader, MissingSectionsCountAsEmpty) {
  // The bare root element is a valid document without tasks, unlike an empty file, which is
  // refused.
  const TaskDocument doc = ParseTaskDocument("<VelanoIIExport/>", "leer.xml");
  EXPECT_TRUE(doc.editTasks.empty());
  EXPECT_TRUE(doc.objectSets.empty());
  const TransactionDocument t = ParseTransactionDocument("<VelanoIIImport><UpdateTasks><UpdateTask/></UpdateTasks></VelanoIIImport>", "t.xml");
  ASSERT_EQ(t.updateTasks.size(), 1u);
  // Absent attributes leave the name and the id without a value, so a caller can tell a missing id
  // from any number. An id that is present but no integer is refused instead.
  EXPECT_FALSE(t.updateTasks[0].taskName);
  EXPECT_FALSE(t.updateTasks[0].taskId);
  EXPECT_TRUE(t.updateTasks[0].addedObjects.empty());
}

TEST(TransactionDocumentReader, ReadsContractorAndChangeFlags) {
  // Covers the spellings of a flag: "TRUE" in capitals is true, "0" is false, and an absent
  // attribute is false. A word outside the accepted ones is an error, shown in the table of bad
  // input.
  const TransactionDocument t = ParseTransactionDocument(
      "<VelanoIIImport><UpdateTasks><UpdateTask taskname=\"T\" taskid=\"3\" contractor=\"Amt\"><UpdatedObjects>"
      "<UpdatedObject geometryChanged=\"TRUE\" technicalDataChanged=\"0\" domainobjectid=\"-2\" localid=\"K\" "
      "domainobjectclassid=\"-1\"/><UpdatedObject domainobjectid=\"1\" localid=\"L\" domainobjectclassid=\"4\"/>"
      "</UpdatedObjects></UpdateTask></UpdateTasks></VelanoIIImport>",
      "t.xml");
  const UpdateTask& task = t.updateTasks[0];
  EXPECT_EQ(task.contractor, "Amt");
  EXPECT_EQ(task.taskId, 3);
  ASSERT_EQ(task.updatedObjects.size(), 2u);
  EXPECT_TRUE(task.updatedObjects[0].geometryChanged);
  EXPECT_FALSE(task.updatedObjects[0].technicalDataChanged);
  // Negative ids are valid input: -2 is kept, and the class id -1 of the same object is not
  // refused either.
  EXPECT_EQ(task.updatedObjects[0].domainObjectId, -2);
  EXPECT_FALSE(task.updatedObjects[1].geometryChanged);
  EXPECT_FALSE(task.updatedObjects[1].technicalDataChanged);
}

// A task document with one domain object (on line 4) whose attributes,
// geometry and properties a case replaces.
std::string taskWith(const std::string& attributes, const std::string& gml2 = "",
                     const std::string& properties = "", const std::string& dependent = "") {
  return "<VelanoIIExport>\n<EditTasks>\n<EditTask taskname=\"T\" taskid=\"1\"><DomainObjects>\n"
         "<DomainObject " + attributes + ">\n<Geometry><GML2>" + gml2 + "</GML2></Geometry>\n"
         "<TechnicalData><MainDomainTable><DataSets><DataSet><Properties>\n" + properties +
         "\n</Properties>" + dependent + "</DataSet></DataSets></MainDomainTable></TechnicalData>\n"
         "</DomainObject></DomainObjects></EditTask></EditTasks></VelanoIIExport>\n";
}

// The smallest set of attributes that a domain object of a task needs; the cases that replace it
// break or drop one of the three.
const std::string kGood = "domainobjectid=\"1\" localid=\"B-1\" domainobjectclassid=\"2\"";

std::string point(const std::string& coordinates) {
  // Declares the gml prefix on the element itself because taskWith() does not declare it on the
  // root.
  return "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:coordinates>" + coordinates +
         "</gml:coordinates></gml:Point>";
}

std::string nestedTables(int depth) {
  std::string open, close;
  // Every level adds the same closing text, so appending it needs no reversal: depth 2 gives two
  // opening blocks followed by two closing ones. Depth 0 gives an empty string.
  for (int i = 0; i < depth; ++i) {
    open += "<DependentTables><DependentTable basetablename=\"T\"><DataSets><DataSet>";
    close += "</DataSet></DataSets></DependentTable></DependentTables>";
  }
  return open + close;
}

TEST(DocumentReaders, GoodFixtureOfTheBadInputTableIsRead) {
  // The control for the table that follows. It joins valid attributes, a point, a date without
  // leading zeros and tables nested to exactly kMaxTableDepth, and all of it must be read. A
  // refusal below is therefore due to the part a case changes, not to the frame from taskWith().
  const TaskDocument doc = ParseTaskDocument(
      taskWith(kGood, point("1,2"), "<Property><DomainAttributeId>5</DomainAttributeId><DateValue>2012-3-5</DateValue></Property>",
               nestedTables(kMaxTableDepth)),
      "ok.xml");
  // Confirms the position on which the expected lines of the table rest.
  EXPECT_EQ(doc.editTasks[0].domainObjects[0].line, 4);
  EXPECT_EQ(doc.editTasks[0].domainObjects[0].localId, "B-1");
}

// Every case must end in a ReadError, even where a single attribute is wrong, so that a caller
// gets either a complete document or none.
TEST(DocumentReaders, BadInputIsRefusedWholeWithFileLineAndFault) {
  struct Case {
    const char* what;
    std::string xml;
    bool transaction;  // read as a transaction document
    // Counted from 1. The case with two root elements expects 0, as its error names no line.
    int line;
    // A part of the fault that must occur in it, so a case may give just the words that identify
    // it, such as "keine Zahl". The lines within a fault are separated by \r.
    const char* fault;
  };
  const std::string truncated = taskWith(kGood, point("1,2")).substr(0, 120);
  // Lengths are tested one past the limit: 51 characters for a localid that may have 50, 76 for a
  // name that may have 75, and one table level more than kMaxTableDepth. 9999999999 is an integer
  // but does not fit into 32 bits, and gets the same fault as a word. 2011-2-29 has the right
  // form, but 2011 is no leap year. The texts nan, inf and 1e999 are there because common number
  // parsers accept them or turn them into infinity, which is no usable coordinate.
  const Case cases[] = {
      {"empty file", "", false, 1, "Fehler beim Öffnen der VELANO II-Auftragsdatei bad.xml!\r"},
      {"not well-formed", "<VelanoIIExport>\n<EditTasks>\n</VelanoIIExport>", false, 3,
       "Fehler beim Öffnen der VELANO II-Auftragsdatei bad.xml!\r"},
      {"truncated", truncated, false, 4, "Fehler beim Öffnen der VELANO II-Auftragsdatei bad.xml!\r"},
      {"two root elements", "<VelanoIIExport/><VelanoIIExport/>", false, 0, "mehr als ein Wurzelelement"},
      {"task document with the root of a transaction document", "<VelanoIIImport/>", false, 1,
       "Fehler beim Lesen der Anzahl der Aufträge!\rDas Wurzelelement ist VelanoIIImport, nicht VelanoIIExport.\r"
       "Möglicherweise sind keine VL-II-Transaktionen in der Datei enthalten!"},
      {"transaction document with the root of a task document", "\n<VelanoIIExport/>", true, 2,
       "Fehler beim Lesen der Anzahl der Transaktionen aus anderem kartix-Projekt!\rDas Wurzelelement ist "
       "VelanoIIExport, nicht VelanoIIImport.\rMöglicherweise liegt eine VL-II-Transaktion vor!"},
      {"domainobjectid not an integer", taskWith("domainobjectid=\"12a\" localid=\"B\" domainobjectclassid=\"2\""), false, 4,
       "domainobjectid ist keine ganze Zahl: \"12a\""},
      {"domainobjectid missing", taskWith("localid=\"B\" domainobjectclassid=\"2\""), false, 4, "domainobjectid fehlt"},
      {"domainobjectclassid not an integer", taskWith("domainobjectid=\"1\" localid=\"B\" domainobjectclassid=\"sieben\""),
       false, 4, "domainobjectclassid ist keine ganze Zahl"},
      {"domainobjectclassid out of range", taskWith("domainobjectid=\"1\" localid=\"B\" domainobjectclassid=\"9999999999\""),
       false, 4, "domainobjectclassid ist keine ganze Zahl"},
      {"taskid not an integer", "<VelanoIIExport><EditTasks><EditTask taskid=\"1.5\"/></EditTasks></VelanoIIExport>", false,
       1, "taskid ist keine ganze Zahl: \"1.5\""},
      {"taskid of a transaction not an integer",
       "<VelanoIIImport><UpdateTasks><UpdateTask taskname=\"T\" taskid=\"x\"/></UpdateTasks></VelanoIIImport>", true, 1,
       "taskid ist keine ganze Zahl"},
      {"DomainAttributeId not an integer",
       taskWith(kGood, "", "<Property><DomainAttributeId>abc</DomainAttributeId></Property>"), false, 7,
       "DomainAttributeId ist keine ganze Zahl: \"abc\""},
      {"empty localid", taskWith("domainobjectid=\"1\" localid=\"\" domainobjectclassid=\"2\""), false, 4,
       "localid fehlt oder ist leer"},
      {"localid missing", taskWith("domainobjectid=\"1\" domainobjectclassid=\"2\""), false, 4, "localid fehlt oder ist leer"},
      {"localid over 50 characters",
       taskWith("domainobjectid=\"1\" localid=\"" + std::string(51, 'x') + "\" domainobjectclassid=\"2\""), false, 4,
       "localid ist länger als 50 Zeichen"},
      {"task name over 75 characters",
       "<VelanoIIExport><EditTasks><EditTask taskname=\"" + std::string(76, 'n') + "\"/></EditTasks></VelanoIIExport>",
       false, 1, "taskname ist länger als 75 Zeichen"},
      {"object set name over 75 characters",
       "<VelanoIIExport><ObjectSets><Menge name=\"" + std::string(76, 'n') + "\"/></ObjectSets></VelanoIIExport>", false, 1,
       "name ist länger als 75 Zeichen"},
      {"deleted object with an over-long Kennung",
       "<VelanoIIImport><UpdateTasks><UpdateTask taskname=\"T\"><DeletedObjects><DeletedObject domainobjectid=\"1\" "
       "localid=\"" + std::string(51, 'k') + "\"/></DeletedObjects></UpdateTask></UpdateTasks></VelanoIIImport>",
       true, 1, "localid ist länger als 50 Zeichen"},
      {"geometry with a bad number", taskWith(kGood, point("1,2x")), false, 5, "keine Zahl in gml:coordinates: 2x"},
      {"geometry with NaN", taskWith(kGood, point("nan,1")), false, 5, "keine Zahl"},
      {"geometry with infinity", taskWith(kGood, point("1,inf")), false, 5, "keine Zahl"},
      {"geometry with an overflowing number", taskWith(kGood, point("1e999,1")), false, 5, "keine Zahl"},
      {"geometry without coordinates", taskWith(kGood, "<gml:Point/>"), false, 5, "Geometrie ohne Koordinaten"},
      {"geometry with an empty pos",
       taskWith(kGood, "<gml:Point><gml:pos> </gml:pos></gml:Point>"), false, 5, "keine Koordinaten in gml:pos"},
      {"geometry with a bad X", taskWith(kGood, "<gml:Point><gml:coord><gml:X>1,5</gml:X></gml:coord></gml:Point>"), false,
       5, "keine Zahl in gml:X"},
      {"GML2 with no geometry element", taskWith(kGood, "<gml:Feature/>"), false, 5, "unbekanntes Geometrieelement gml:Feature"},
      {"GML2 starting with text", taskWith(kGood, "1,2" + point("1,2")), false, 5, "GML2 enthält keine Geometrie"},
      {"DateValue not year-month-day",
       taskWith(kGood, "", "<Property><DomainAttributeId>1</DomainAttributeId><DateValue>05.03.2012</DateValue></Property>"),
       false, 7, "DateValue ist kein Datum der Form Jahr-Monat-Tag: \"05.03.2012\""},
      {"DateValue of a day that does not exist",
       taskWith(kGood, "", "<Property><DateValue>2011-2-29</DateValue></Property>"), false, 7, "DateValue ist kein Datum"},
      {"text not representable in Windows-1252",
       taskWith(kGood, "", "<Property><StringValue>Łódź</StringValue></Property>"), false, 7,
       "StringValue \"Łódź\" enthält Zeichen, die nicht in Windows-1252 darstellbar sind"},
      {"Kennung not representable in Windows-1252",
       taskWith("domainobjectid=\"1\" localid=\"Ω-1\" domainobjectclassid=\"2\""), false, 4,
       "nicht in Windows-1252 darstellbar"},
      {"boolean that is no boolean",
       "<VelanoIIImport><UpdateTasks><UpdateTask taskname=\"T\"><UpdatedObjects><UpdatedObject geometryChanged=\"vielleicht\" "
       "domainobjectid=\"1\" localid=\"B\" domainobjectclassid=\"2\"/></UpdatedObjects></UpdateTask></UpdateTasks>"
       "</VelanoIIImport>",
       true, 1, "geometryChanged ist kein Wahrheitswert: \"vielleicht\""},
      {"dependent table without a name",
       taskWith(kGood, "", "", "<DependentTables><DependentTable><DataSets/></DependentTable></DependentTables>"), false, 8,
       "DependentTable ohne basetablename"},
      {"dependent tables nested too deep", taskWith(kGood, "", "", nestedTables(kMaxTableDepth + 1)), false, 8,
       "tiefer als 32 Ebenen verschachtelt"},
  };
  // A case that is read by mistake is reported and the loop goes on, so one run shows all failing
  // cases. Only ReadError is caught: an exception of any other kind leaves the loop and fails the
  // test at once.
  for (const Case& c : cases) {
    try {
      // The flag matters most for the two cases with exchanged roots, where each parser has to
      // refuse the document of the other and say which root it expected.
      if (c.transaction)
        ParseTransactionDocument(c.xml, "bad.xml");
      else
        ParseTaskDocument(c.xml, "bad.xml");
      ADD_FAILURE() << c.what << ": read";
    } catch (const ReadError& e) {
      // Both parsers got this name as an argument; no file of that name is opened, since the text
      // is passed in directly.
      EXPECT_EQ(e.file(), "bad.xml") << c.what;
      EXPECT_EQ(e.line(), c.line) << c.what;
      // The message prints the actual fault, because a failed search alone would not show how the
      // text differs.
      EXPECT_NE(e.fault().find(c.fault), std::string::npos) << c.what << ": " << e.fault();
      // what() is the full text for the user, fault() just the reason within it. The full text has
      // to open with the file and close with the statement that nothing was imported, whatever the
      // fault.
      const std::string box = e.what();
      EXPECT_EQ(box.rfind("Fehler in der Datei bad.xml", 0), 0u) << c.what;
      EXPECT_TRUE(box.ends_with("\rEs wurde nichts importiert.")) << c.what;
    }
  }
}

// A reader that calls itself for each level without a limit would use up the stack at such a
// depth, which no catch could handle. Both inputs have matching tags, so their depth cannot be
// mistaken for broken XML.
TEST(DocumentReaders, DeepNestingEndsInAMessageNotACrash) {
  std::string geometry = "<gml:MultiPolygon>";
  // The nesting here lies inside a geometry, where the limit on dependent tables does not apply by
  // itself; the second input nests the tables.
  for (int i = 0; i < 100000; ++i) geometry += "<a>";
  for (int i = 0; i < 100000; ++i) geometry += "</a>";
  geometry += "</gml:MultiPolygon>";
  EXPECT_THROW(ParseTaskDocument(taskWith(kGood, geometry), "tief.xml"), ReadError);
  // Far beyond kMaxTableDepth, while the table above tests the first level past it.
  EXPECT_THROW(ParseTaskDocument(taskWith(kGood, "", "", nestedTables(100000)), "tief.xml"), ReadError);
}

TEST(DocumentReaders, FileThatCannotBeReadIsReported) {
  // A fresh folder, so the file asked for is sure to be missing.
  kx::test::TempDir dir;
  try {
    ReadTaskDocument(dir.file("fehlt.xml"));
    ADD_FAILURE() << "read";
  } catch (const ReadError& e) {
    // The whole fault is compared here, path included. It opens with the same sentence as the
    // fault for XML that is not well-formed; the second line after \r tells the user that the file
    // itself could not be read.
    EXPECT_EQ(e.fault(), "Fehler beim Öffnen der VELANO II-Auftragsdatei " + dir.file("fehlt.xml") +
                             "!\rDie Datei kann nicht gelesen werden.");
  }
}

}  // namespace
}  // namespace kx::jobbridge
