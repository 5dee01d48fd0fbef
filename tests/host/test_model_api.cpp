/*
 * Calls the host's C functions on the sample project and checks the answers against known values,
 * direct SQL or the project model. Value and cursor calls work on the object last passed to
 * kxSetActiveObject, so the tests set it first. Results come back in buffers the caller owns, and
 * a return of 0 usually means failure, though some calls differ. The last tests go below the C
 * functions to the session and project, to show that geometry is read afresh and that bad
 * coordinates are refused.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/hostapi/kxapi.h"
#include "tests/support/host_fixture.h"

using SampleProject = kx::testing::HostFixture;

TEST_F(SampleProject, ObjectDataAndClasses) {
  const int32_t id = this->id("BT-4011-0001");
  char kennung[129] = {};
  // The caller fills in the object id, the last field, and a text buffer; the call writes the name
  // into that buffer and sets Klasse and Typ.
  TKXObjectData data{0, 0, 0, 0, kennung, 0, id};
  ASSERT_NE(kxGetObjectData(&data), 0);
  EXPECT_STREQ(kennung, "BT-4011-0001");
  EXPECT_EQ(data.Klasse, 7660130);
  EXPECT_EQ(data.Typ, 3);
  EXPECT_EQ(kxGetClassOf(id), 7660130);
  EXPECT_EQ(kxGetGeoTypeOf(this->id("ND-001")), 6);
  EXPECT_EQ(kxGetGeoTypeOf(this->id("GEW-001")), 2);
  char shortName[kClassNameCapacity] = {}, longName[kClassNameCapacity] = {};
  TObjectClassData cls{7600200, shortName, longName, 100};
  ASSERT_NE(kxGetObjectClassData(&cls), 0);
  EXPECT_STREQ(shortName, "NSG");
  char master[128] = {};
  // The capacity passed is one less than the array, which leaves room for the terminating zero.
  ASSERT_NE(kxGetMasterTable(10000001, master, 127), 0);
  EXPECT_STREQ(master, "LINFOS");
  TKXObjectData missing{0, 0, 0, 0, kennung, 0, 999999};
  EXPECT_EQ(kxGetObjectData(&missing), 0);
  // An unknown name gives 0, so 0 cannot serve as the id of an object.
  EXPECT_EQ(kxGetIDFromKennung("gibt es nicht"), 0);
}

TEST_F(SampleProject, ValuesOfTheActiveObject) {
  char buffer[4096] = {};
  EXPECT_LE(kxGetActiveGeoObject(), 0);
  EXPECT_EQ(kxGetValueByName("LINFOS", "Name", buffer, 4095), 0);  // no active object
  ASSERT_NE(kxSetActiveObject(id("NSG-MS-001")), 0);
  // Table and field names are matched without regard to case: the same field is spelled "LINFOS"
  // and "Name" above.
  ASSERT_NE(kxGetValueByName("linfos", "name", buffer, 4095), 0);
  EXPECT_STREQ(buffer, "Davert");
  // Windows-1252 at the boundary: "Ökokonto" comes out as one byte 0xD6.
  ASSERT_NE(kxSetActiveObject(id("OKO-GF-001")), 0);
  ASSERT_NE(kxGetValueByName("LINFOS2", "Name", buffer, 4095), 0);
  // The cast is needed where char is signed: the byte 0xD6 would then compare as -42 instead of
  // 214. UTF-8 would have given two bytes, starting with 0xC3.
  EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xD6);
  ASSERT_NE(kxSetActiveObject(id("GEW-001")), 0);
  EXPECT_EQ(kxGetValueByName("LINFOS2", "Name", buffer, 3), 0);  // no record of the object there
}

// A coded field stores an atom number, while kxGetValueByName and kxSetValueByName deal in its
// short text. kxGetValueByNameEX returns the atom, short text and long text together.
TEST_F(SampleProject, CodedValuesByShortTextAndAtom) {
  ASSERT_NE(kxSetActiveObject(id("BT-4011-0001")), 0);
  char buffer[4096] = {};
  ASSERT_NE(kxGetValueByName("BTypHTyp", "Biotoptyp", buffer, 4095), 0);
  EXPECT_STREQ(buffer, "NA0");
  TKXValueData v{};
  ASSERT_NE(kxGetValueByNameEX("BTypHTyp", "Biotoptyp", &v), 0);
  EXPECT_EQ(v.AtomId, 1001);
  EXPECT_STREQ(v.ShortText, "NA0");
  EXPECT_STREQ(v.LongText, "Fettwiese");
  ASSERT_NE(kxSetValueByName("BTypHTyp", "Biotoptyp", "AA0"), 0);
  // Reads the table directly to show that the short text "AA0" was stored as its atom, 1002.
  EXPECT_EQ(rows("SELECT Biotoptyp FROM BTypHTyp WHERE KARTIXID = " + std::to_string(id("BT-4011-0001"))),
            std::vector<std::string>{"1002"});
  EXPECT_EQ(kxSetValueByName("BTypHTyp", "Biotoptyp", "XYZ"), 0);  // not in the code list
  TKXValueData failed{};
  // Old content is put in first, so that the checks below prove that a failed call resets the
  // fields and does not merely leave them alone.
  failed.AtomId = 5;
  std::strcpy(failed.ShortText, "alt");
  EXPECT_EQ(kxGetValueByNameEX("BTypHTyp", "ist_P62_typ", &failed), 0);  // not coded
  EXPECT_EQ(failed.AtomId, -1);
  EXPECT_STREQ(failed.ShortText, "");
}

TEST_F(SampleProject, CursorsAppendAndDelete) {
  ASSERT_NE(kxSetActiveObject(id("NSG-MS-002")), 0);
  // Moving to the first record succeeds on an empty set too; that there is nothing to read is told
  // by kxTableEOF alone.
  EXPECT_NE(kxTableFirst("Objektphotos"), 0);
  EXPECT_NE(kxTableEOF("Objektphotos"), 0);  // no photos yet
  // Returns the PKEY of the new record and makes that record current, so the kxSetValueByName that
  // follows writes into it. The later read by PKEY confirms this for the second record.
  const int32_t first = kxAppendRecord("Objektphotos");
  ASSERT_GT(first, 0);
  ASSERT_NE(kxSetValueByName("Objektphotos", "PhotoID", "11"), 0);
  const int32_t second = kxAppendRecord("Objektphotos");
  ASSERT_NE(kxSetValueByName("Objektphotos", "PhotoID", "12"), 0);
  std::vector<std::string> seen;
  char buffer[1024];
  // EOF is tested before each read, so an empty set would skip the body.
  for (kxTableFirst("Objektphotos"); !kxTableEOF("Objektphotos"); kxTableNext("Objektphotos")) {
    ASSERT_NE(kxGetValueByName("Objektphotos", "PhotoID", buffer, 1023), 0);
    seen.push_back(buffer);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"11", "12"}));
  // The new records hang on the object's master record.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Objektphotos o JOIN LINFOS l ON o.FKEY = l.PKEY WHERE o.PKEY IN (" +
                 std::to_string(first) + "," + std::to_string(second) + ")"),
            std::vector<std::string>{"2"});
  // Reading by PKEY names the record itself and does not depend on where the loop left the cursor.
  ASSERT_NE(kxGetValueByPKEY(second, "Objektphotos", "PhotoID", buffer, 1023), 0);
  EXPECT_STREQ(buffer, "12");
  ASSERT_NE(kxDeleteRecord("Objektphotos", first), 0);
  EXPECT_EQ(kxGetValueByPKEY(first, "Objektphotos", "PhotoID", buffer, 1023), 0);
  // Looks the value up by object id; with the first record deleted, the remaining one answers.
  ASSERT_NE(kxGetValueByKARTIXID(id("NSG-MS-002"), "Objektphotos", "PhotoID", buffer, 1023), 0);
  EXPECT_STREQ(buffer, "12");
}

TEST_F(SampleProject, PathsSelectionAndQueries) {
  char path[256] = {};
  ASSERT_NE(kxGetProjectDir(path, 255), 0);
  EXPECT_EQ(std::string(path), dir() + "/Projekt");
  ASSERT_NE(kxGetVerfahrenDB(path, 255), 0);
  EXPECT_EQ(std::string(path), dir() + "/Projekt/Verfahren/Verfahren.mdb");
  // A cut path returns -1, which a plain test for nonzero would take for success. The capacity
  // does not count the terminating zero: 3 yields three characters plus the zero.
  EXPECT_EQ(kxGetProjectDir(path, 3), -1);  // cut to the capacity
  EXPECT_EQ(std::strlen(path), 3u);
  kxDeselectAll();
  kxAddToSelection(id("ND-001"));
  // Adding an object that is already selected changes nothing, so three calls leave two objects
  // selected.
  kxAddToSelection(id("ND-001"));
  kxAddToSelection(id("ND-002"));
  EXPECT_EQ(kxGetNrOfSelectedGeoObjects(), 2);
  char result[1024] = {};
  ASSERT_NE(kxGetSimpleQueryResult("SELECT kennung, OKL_ID FROM OBJ_MASTER WHERE kennung LIKE 'ND-%' ORDER BY kennung",
                                   result, 1023), 0);
  // Fields are separated by a tab and rows by CR LF, with no line end after the last row.
  EXPECT_STREQ(result, "ND-001\t7600500\r\nND-002\t7600500");
  // Unlike a path, a query result that does not fit is refused with 0 and not cut.
  EXPECT_EQ(kxGetSimpleQueryResult("SELECT * FROM OBJ_MASTER", result, 10), 0);  // does not fit
  EXPECT_EQ(kxGetSimpleQueryResult("kein SQL", result, 1023), 0);
}

TEST_F(SampleProject, GeometryThroughTheApi) {
  const int32_t hole = id("NSG-MS-002");
  // The outer rectangle minus its hole: 540000 - 40000 = 500000.
  EXPECT_DOUBLE_EQ(kxGetObjectArea(hole), 600.0 * 900.0 - 200.0 * 200.0);
  EXPECT_DOUBLE_EQ(kxGetObjectRWert(id("ND-001")), 404300.5);
  EXPECT_DOUBLE_EQ(kxGetObjectHWert(id("ND-001")), 5758100.25);
  std::vector<char> gml(1 << 22);
  ASSERT_NE(kxGetObjectGML(hole, gml.data(), static_cast<int32_t>(gml.size())), 0);
  // Creating an object from the exported text must give back exactly the same geometry, hole
  // included.
  const int32_t copy = kxCreateObjectGML("KOPIE", gml.data(), 7600200);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(project().object(copy)->geometry, project().object(hole)->geometry);
  // A buffer too small gets the text cut to its size, zero-terminated.
  std::vector<char> cut(21, 'x');
  EXPECT_NE(kxGetObjectGML(hole, cut.data(), 20), 0);
  // Here the size does count the terminating zero: 20 gives 19 characters and the zero.
  // kxGetProjectDir counts the other way.
  EXPECT_EQ(std::string(cut.data()), std::string(gml.data(), 19));
  // Spatial query: NSG-MS-001 holds three biotope areas; the class filter keeps the others out.
  int32_t classId = 7660130;
  TKXClassFilter filter{1, &classId};
  int32_t ids[1024];
  TKXQueryResult found{1024, ids};
  EXPECT_EQ(kxQueryGeoObjects(id("NSG-MS-001"), 0, 0, 0, &filter, &found), 3);
  // With room for two ids the returned number is 2, so a caller can loop up to it without leaving
  // the array.
  TKXQueryResult small{2, ids};
  EXPECT_EQ(kxQueryGeoObjects(id("NSG-MS-001"), 0, 0, 1, &filter, &small), 2);
}

TEST_F(SampleProject, CreatedFromGmlWithAllPartsOrNotAtAll) {
  const std::string surface =
      "<gml:MultiSurface xmlns:gml=\"http://www.opengis.net/gml/3.2\" srsName=\"EPSG:25832\">"
      "<gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>0 0 10 0 10 10 0 10 0 0"
      "</gml:posList></gml:LinearRing></gml:exterior><gml:interior><gml:LinearRing><gml:posList>2 2 4 2 4 4 2 4 2 2"
      "</gml:posList></gml:LinearRing></gml:interior></gml:Polygon></gml:surfaceMember>"
      "<gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>20 0 30 0 30 10 20 10 20 0"
      "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember>"
      "<gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing><gml:posList>40 0 50 0 50 10 40 10 40 0"
      "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember></gml:MultiSurface>";
  const int32_t id = kxCreateObjectGML("TF-DREI", surface.c_str(), 10000001);
  ASSERT_GT(id, 0);
  // Three squares of 10 by 10 less one hole of 2 by 2: 300 - 4 = 296. A lost member or a filled
  // hole would change the sum.
  EXPECT_DOUBLE_EQ(kxGetObjectArea(id), 296.0);
  std::vector<char> gml(1 << 16);
  ASSERT_NE(kxGetObjectGML(id, gml.data(), static_cast<int32_t>(gml.size())), 0);
  std::string text(gml.data());
  size_t polygons = 0;
  // The search resumes one character past the last hit, so each opening tag is counted once.
  for (size_t at = text.find("<gml:Polygon>"); at != std::string::npos; at = text.find("<gml:Polygon>", at + 1)) ++polygons;
  EXPECT_EQ(polygons, 3u);

  // One member the host cannot take refuses the whole text: no object, nothing changed.
  const auto before = project().objectIds();
  std::string refused = surface;
  // Replaces the first opening tag, 13 characters long; the other two members stay as they were,
  // and they must not be taken on their own.
  refused.replace(refused.find("<gml:Polygon>"), 13, "<gml:CompositeSurface>");
  // Anything below 1 counts as refusal, since valid ids are positive.
  EXPECT_LT(kxCreateObjectGML("TF-TEIL", refused.c_str(), 10000001), 1);
  const std::string nan = "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:pos>NaN 5</gml:pos></gml:Point>";
  EXPECT_LT(kxCreateObjectGML("ND-NAN", nan.c_str(), 7600500), 1);
  EXPECT_EQ(project().objectIds(), before);
}

TEST_F(SampleProject, GeometryReadAgainWheneverItChanges) {
  const int32_t nd = id("ND-001");
  const auto first = project().object(nd)->geometry;
  const auto other = project().object(id("ND-002"))->geometry;
  // If both geometries were equal, the checks after the change would pass without proving
  // anything.
  ASSERT_NE(first, other);
  ASSERT_TRUE(session().changeGeometry(nd, other));
  EXPECT_EQ(project().object(nd)->geometry, other);
  // A change behind the model's back, straight in the database, is seen too.
  project().db().execute("UPDATE OBJ_MASTER SET GML = ? WHERE KARTIXID = ?", {first.gmlElement(), int64_t{nd}});
  // Equality also requires that gmlElement() writes the coordinates without loss, as they come
  // back through the stored text.
  EXPECT_EQ(project().object(nd)->geometry, first);
  EXPECT_DOUBLE_EQ(kxGetObjectRWert(nd), first.points.at(0).x);
}

TEST_F(SampleProject, GeometryWithANumberThatIsNotFiniteIsNotKept) {
  // As a shapefile or a plug-in might bring it, past the GML reader.
  kx::host::Geometry g = project().object(id("ND-001"))->geometry;
  const auto before = project().objectIds();
  // Covers NaN and both infinities. Only y of the first point is replaced, so a single bad number
  // must be enough for the refusal.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    g.points.at(0).y = bad;
    EXPECT_THROW(project().addObject("ND-NAN", 7600500, g), kx::host::GeometryError);
    EXPECT_THROW(project().setGeometry(id("ND-001"), g), kx::host::GeometryError);
  }
  // The exceptions must come before anything is stored: no object was added, and ND-001 still has
  // its old coordinate.
  EXPECT_EQ(project().objectIds(), before);
  EXPECT_DOUBLE_EQ(kxGetObjectHWert(id("ND-001")), 5758100.25);
}
