// The transaction document written and read back: same sections, ids,
// geometries and properties; the gzip file it is packed into is read by
// gzip and its XML by a second parser.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/platform/fs.h"
#include "jobbridge/documents/documents.h"
#include "tests/support/temp_dir.h"
#include "tests/jobbridge/fixtures.h"

namespace kx::jobbridge {
namespace {

using test::GermanFormats;

// The three expectSame helpers descend from object lists through data sets to single properties
// and match entries by position, so a changed order counts as a difference. The size is asserted
// first because the loop indexes both lists. A failed ASSERT leaves only the helper it stands in:
// the calling test records the failure and goes on with its next statement.
void expectSameProperties(const std::vector<Property>& written, const std::vector<Property>& read) {
  ASSERT_EQ(written.size(), read.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].domainAttributeId, written[i].domainAttributeId);
    // Text and date are compared together with their presence, so a missing value does not pass
    // for an empty one. Property also carries entityId and defaultTerm, which this helper leaves
    // out; their XML is checked as text in WritesTheHeadAndTheObjectAttributes.
    EXPECT_EQ(read[i].stringValue, written[i].stringValue);
    EXPECT_EQ(read[i].dateValue, written[i].dateValue);
  }
}

// A data set holds dependent tables, which hold data sets again, so the helper calls itself once
// per nested data set and ends at one without dependent tables.
void expectSameDataSet(const DataSet& written, const DataSet& read) {
  expectSameProperties(written.properties, read.properties);
  ASSERT_EQ(written.dependentTables.size(), read.dependentTables.size());
  for (size_t i = 0; i < written.dependentTables.size(); ++i) {
    const auto& w = written.dependentTables[i];
    const auto& r = read.dependentTables[i];
    EXPECT_EQ(r.baseTableName, w.baseTableName);
    ASSERT_EQ(r.dataSets.size(), w.dataSets.size());
    for (size_t k = 0; k < w.dataSets.size(); ++k) expectSameDataSet(w.dataSets[k], r.dataSets[k]);
  }
}

// Pass full as false for deleted objects: their XML element carries just domainobjectid and
// localid, so class, geometry and table data cannot come back from the file.
void expectSameObjects(const std::vector<DomainObject>& written, const std::vector<DomainObject>& read, bool full) {
  ASSERT_EQ(written.size(), read.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const auto& w = written[i];
    const auto& r = read[i];
    EXPECT_EQ(r.domainObjectId, w.domainObjectId);
    EXPECT_EQ(r.localId, w.localId);
    if (!full) continue;
    EXPECT_EQ(r.domainObjectClassId, w.domainObjectClassId);
    EXPECT_EQ(r.geometry.qualifiedName, w.geometry.qualifiedName);
    EXPECT_EQ(r.geometry.xml, w.geometry.xml);
    // Presence must agree before the next line opens both optionals. If only the written object
    // had a table, reading the other one would be undefined, so the assertion leaves the helper
    // here and names the object by its localId.
    ASSERT_EQ(r.mainDomainTable.has_value(), w.mainDomainTable.has_value()) << w.localId;
    if (w.mainDomainTable) expectSameDataSet(w.mainDomainTable->dataSet, r.mainDomainTable->dataSet);
  }
}

// The document goes to disk and comes back through the public writer and reader, then is compared
// field by field and against fixed texts. GermanFormats stays alive to the end because the last
// expectation reads a date in the form 05.03.2012.
TEST(TransactionDocumentRoundTrip, ReadsBackWhatWasWritten) {
  GermanFormats formats;
  kx::test::TempDir dir;
  const TransactionDocument written = test::sampleTransactionDocument();
  const std::string path = dir.file("export.xml");
  WriteTransactionDocument(written, path);
  const TransactionDocument read = ReadTransactionDocument(path);

  ASSERT_EQ(read.updateTasks.size(), written.updateTasks.size());
  for (size_t i = 0; i < written.updateTasks.size(); ++i) {
    const auto& w = written.updateTasks[i];
    const auto& r = read.updateTasks[i];
    EXPECT_EQ(r.taskName, w.taskName);
    EXPECT_EQ(r.taskId, w.taskId);
    // A contractor is expected to be absent after reading for each task of the sample.
    EXPECT_FALSE(r.contractor.has_value());
    expectSameObjects(w.deletedObjects, r.deletedObjects, false);
    expectSameObjects(w.updatedObjects, r.updatedObjects, true);
    expectSameObjects(w.addedObjects, r.addedObjects, true);
  }
  // The checks below depend on fixed places in the sample document: task 0, its first updated
  // object, and there property 0 as text, 1 as an amount and 2 as a date. Reordering the fixture
  // means changing these indexes too.
  const DomainObject& updated = read.updateTasks[0].updatedObjects[0];
  EXPECT_TRUE(updated.geometryChanged);
  EXPECT_TRUE(updated.technicalDataChanged);
  // Umlauts, the superscript and the euro sign are compared with literals, so the test also
  // notices a fixture that no longer contains such characters.
  EXPECT_EQ(updated.mainDomainTable->dataSet.properties[0].stringValue, "Größe über 5 m², Straße");
  EXPECT_EQ(updated.mainDomainTable->dataSet.properties[1].stringValue, "€ 5,50");
  // The value read back for a date property is the user's short date.
  EXPECT_EQ(ReadPropertyValue(updated.mainDomainTable->dataSet.properties[2], kDatePropertyType).value, "05.03.2012");
}

TEST(TransactionDocumentRoundTrip, WritesTheHeadAndTheObjectAttributes) {
  GermanFormats formats;
  const std::string text = TransactionDocumentText(test::sampleTransactionDocument());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this head. The expected part stops at the opening parenthesis, and the
  // next check resumes at the closing one, leaving the words between them open.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--Transaktionsexport aus Kartix für VELANO II (", 0), 0u)
      << text.substr(0, 200);
  EXPECT_NE(text.find(") -->\n<VelanoIIImport xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"de.nordvik.kartix.schemas.velano2\">"),
            std::string::npos);
  // Each fragment has to occur somewhere in the text; their order among each other is not checked.
  // The date appears without leading zeros as 2012-3-5, and the task named Leer shows that empty
  // object lists are still written, as empty elements.
  for (const char* expected : {
           "<UpdateTask taskname=\"Kartierung Münster Süd\" taskid=\"4711\">",
           "<DeletedObject domainobjectid=\"9001\" localid=\"B-0815\" />",
           "<UpdatedObject geometryChanged=\"true\" technicalDataChanged=\"true\" domainobjectid=\"1234\" "
           "localid=\"Biotop Ä-1\" domainobjectclassid=\"77\" geometrytype=\"polygon\" observationdate=\"16.12.2026\">",
           "<AddedObject creator=\"Kartix-Velano-Verfahren\" domainobjectid=\"-1\" localid=\"Hecke 1\" "
           "domainobjectclassid=\"78\" geometrytype=\"polyline\"",
           "<GML2 xmlns:gml=\"http://www.opengis.net/gml\">",
           "<MainDomainTable domaintableid=\"12\" basetablename=\"LINFOS\">",
           "<DependentTable basetablename=\"ARTEN\" domaintableid=\"13\">",
           "<StringValue>17</StringValue>\n",
           "<EntityId>17</EntityId>",
           "<DefaultTerm>Feuchtwiese</DefaultTerm>",
           "<DateValue>2012-3-5</DateValue>",
           "<UpdateTask taskname=\"Leer\" taskid=\"-1\">\n      <DeletedObjects />\n      <UpdatedObjects />\n"
           "      <AddedObjects />",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // A multipoint is kept whole.
  EXPECT_NE(text.find("<gml:MultiPoint>"), std::string::npos);
}

TEST(TransactionDocumentRoundTrip, GzipFileIsReadByGzipAndASecondParser) {
  GermanFormats formats;
  kx::test::TempDir dir;
  const std::string xml = dir.file("Transaktionen.xml");
  WriteTransactionDocument(test::sampleTransactionDocument(), xml);
  // CompressToGz returns the path of the file it made: the ending .xml gives way to .gz in the
  // same folder, and the XML file stays.
  const std::string gz = CompressToGz(xml);
  EXPECT_EQ(gz, dir.file("Transaktionen.gz"));
  EXPECT_TRUE(platform::fileExists(xml));
  // The test needs gzip, and further down python3, on the search path. The single quotes keep the
  // path one shell word, and a result of 0 means the command ran and found the archive intact.
  EXPECT_EQ(std::system(("gzip -t '" + gz + "'").c_str()), 0);
  // python's own XML parser, on the content gzip gives back.
  const std::string check =
      "python3 -c \"import gzip,sys,xml.dom.minidom as m; d=m.parseString(gzip.open(sys.argv[1]).read()); "
      "v=[p.firstChild.data for p in d.getElementsByTagName('StringValue')]; "
      "sys.exit(0 if d.documentElement.tagName=='VelanoIIImport' and '\\u20ac 5,50' in v and "
      "len(d.getElementsByTagName('UpdateTask'))==2 else 1)\" '" + gz + "'";
  // Exit code 0 requires the expected root element, a StringValue equal to the euro amount and
  // exactly two UpdateTask elements. The euro sign is passed as a Python escape, so the check does
  // not depend on the encoding of the command line.
  EXPECT_EQ(std::system(check.c_str()), 0);
  // What gzip unpacks is the document as written.
  const std::string unpacked = dir.file("unpacked.xml");
  // Asserted rather than expected, because the comparison below reads the file this command
  // creates.
  ASSERT_EQ(std::system(("gzip -dc '" + gz + "' > '" + unpacked + "'").c_str()), 0);
  EXPECT_EQ(kx::test::readBytes(unpacked), kx::test::readBytes(xml));
}

// Each case damages one field of a fresh sample document and expects a DocumentError with a
// fitting message, while the target file keeps its content. The length cases lie one above the
// limit: 76 characters against 75 and 51 against 50.
TEST(TransactionDocumentWriter, RefusesBeforeWritingAndKeepsTheOldFile) {
  GermanFormats formats;
  struct Case {
    const char* what;
    void (*spoil)(TransactionDocument&);
    const char* message;
  };
  const Case cases[] = {
      {"task name over 75", [](TransactionDocument& d) { d.updateTasks[0].taskName = std::string(76, 'T'); },
       "länger als 75 Zeichen"},
      {"Kennung over 50", [](TransactionDocument& d) { d.updateTasks[0].addedObjects[0].localId = std::string(51, 'K'); },
       "länger als 50 Zeichen"},
      {"empty Kennung", [](TransactionDocument& d) { d.updateTasks[0].deletedObjects[0].localId.clear(); },
       "Kennung fehlt"},
      {"value outside Windows-1252",
       [](TransactionDocument& d) { d.updateTasks[0].updatedObjects[0].mainDomainTable->dataSet.properties[0].stringValue = "Łódź"; },
       "nicht in Windows-1252 darstellbar"},
      {"control character",
       [](TransactionDocument& d) { d.updateTasks[0].updatedObjects[0].mainDomainTable->dataSet.properties[0].stringValue = "a\x01"; },
       "Steuerzeichen"},
      {"geometry not XML", [](TransactionDocument& d) { d.updateTasks[0].addedObjects[1].geometry.xml = "<gml:Point"; },
       "Objekt Bäume: die Geometrie ist kein gültiges XML"},
  };
  kx::test::TempDir dir;
  const std::string path = dir.file("export.xml");
  for (const Case& c : cases) {
    // The old content is restored for each case, so a case that did overwrite the file cannot
    // influence the next one.
    kx::test::writeBytes(path, "old");
    TransactionDocument doc = test::sampleTransactionDocument();
    c.spoil(doc);
    try {
      WriteTransactionDocument(doc, path);
      // This failure does not end the test, so the file checks below still run and show what the
      // unexpected write left behind.
      ADD_FAILURE() << c.what << ": written";
    } catch (const DocumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(kx::test::readBytes(path), "old") << c.what;
    // One entry is export.xml itself; a second one would be a leftover of the refused write.
    EXPECT_EQ(platform::listDirectory(dir.path()).size(), 1u) << c.what << ": a temporary file was left";
  }
}

// The folder named gone is never created, so the writer has no place for its output and the
// compressor finds no input. Both must report this as DocumentError and not as some other
// exception type.
TEST(TransactionDocumentWriter, ReportsAFolderThatIsGone) {
  kx::test::TempDir dir;
  EXPECT_THROW(WriteTransactionDocument(test::sampleTransactionDocument(), dir.file("gone/export.xml")), DocumentError);
  EXPECT_THROW(CompressToGz(dir.file("gone/export.xml")), DocumentError);
}

}  // namespace
}  // namespace kx::jobbridge
