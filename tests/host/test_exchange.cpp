/*
 * Exports the fixture project's objects to shapefiles and XML, deletes or alters the originals,
 * and imports the files to see that the data returns. The shapefile test also opens the export
 * with shapelib, so that the check does not rest on the host's own reader alone.
 */
#include <shapefil.h>

#include "foundation/hostapi/kxapi.h"
#include "tests/support/host_fixture.h"

using Exchange = kx::testing::HostFixture;

TEST_F(Exchange, ShapefileSetReadsBackWithSameObjects) {
  kxDeselectAll();
  // Keyed by kennung, so the comparison does not depend on imported objects getting their old ids.
  std::map<std::string, kx::host::Geometry> before;
  for (int32_t id : project().objectIds()) {
    kxAddToSelection(id);
    auto o = project().object(id);
    before[o->kennung] = o->geometry;
  }
  const std::string prefix = dir() + "/export";
  ASSERT_NE(kxExportGeodaten((prefix + ".shp").c_str(), 10, 0, 0), 0);
  // An independent read through shapelib: the areas member with identifiers.
  SHPHandle shp = SHPOpen((prefix + "df.shp").c_str(), "rb");
  DBFHandle dbf = DBFOpen((prefix + "df.dbf").c_str(), "rb");
  ASSERT_TRUE(shp && dbf);
  int count = 0, type = 0;
  SHPGetInfo(shp, &count, &type, nullptr, nullptr);
  EXPECT_EQ(type, SHPT_POLYGON);
  EXPECT_EQ(count, 20);
  EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, DBFGetFieldIndex(dbf, "KENNUNG")), "FFH-4011-301");
  SHPClose(shp);
  DBFClose(dbf);
  // Delete everything and bring it back.
  for (int32_t id : project().objectIds()) kxDeleteObject(id);
  ASSERT_TRUE(project().objectIds().empty());
  // The export was given a name ending in .shp; the import takes the bare prefix, without member
  // suffix or extension.
  ASSERT_NE(kxImportGeodaten(prefix.c_str(), 10, -1), 0);
  ASSERT_EQ(project().objectIds().size(), before.size());
  for (int32_t id : project().objectIds()) {
    auto o = project().object(id);
    ASSERT_TRUE(before.count(o->kennung)) << o->kennung;
    EXPECT_TRUE(o->geometry.sameShape(before[o->kennung])) << o->kennung;
    EXPECT_EQ(o->geometry.polygons.size(), before[o->kennung].polygons.size()) << o->kennung;
  }
}

TEST_F(Exchange, DataXmlCarriesRecordsOfTheSelection) {
  kxDeselectAll();
  kxAddToSelection(id("BT-4011-0001"));
  const std::string file = dir() + "/daten.xml";
  ASSERT_NE(kxExportDataXML(file.c_str(), 0, -1), 0);
  ASSERT_NE(kxSetActiveObject(id("BT-4011-0001")), 0);
  // Replaces the exported value, so that finding NA0 afterwards proves the import wrote it back.
  ASSERT_NE(kxSetValueByName("BTypHTyp", "Biotoptyp", "HH0"), 0);
  ASSERT_NE(kxImportDataXML(file.c_str(), -1), 0);
  EXPECT_EQ(value("BT-4011-0001", "BTypHTyp", "Biotoptyp"), "NA0");
  EXPECT_EQ(kxImportDataXML((dir() + "/fehlt.xml").c_str(), -1), 0);
}
