// Exchange files as GIS tools read and write them, checked with GDAL's own
// tools: an exported shapefile set carries its reference system (.prj) and
// code page (.cpg) so that ogrinfo places it and shows its umlauts; a set
// written by ogr2ogr in UTF-8 (with its .cpg) imports with its texts intact.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/hostapi/kxapi.h"
#include "tests/support/host_fixture.h"

namespace {
namespace fs = std::filesystem;

bool haveGdal() { return std::system("command -v ogrinfo >/dev/null 2>&1 && command -v ogr2ogr >/dev/null 2>&1") == 0; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GdalExchange : public kx::testing::HostFixture {
 protected:
  void SetUp() override {
    if (!haveGdal()) GTEST_SKIP() << "ogrinfo/ogr2ogr (gdal-bin) nicht gefunden: Austausch mit GDAL nicht geprüft";
    HostFixture::SetUp();
    ASSERT_TRUE(session().setKennung(id("BT-4011-0001"), "BT-Größe-1"));
    kxDeselectAll();
    for (int32_t id : project().objectIds()) kxAddToSelection(id);
    prefix = dir() + "/export";
    ASSERT_NE(kxExportGeodaten((prefix + ".shp").c_str(), 10, 0, 0), 0);
  }
  std::string prefix;
};

TEST_F(GdalExchange, OgrinfoReadsReferenceSystemAndUmlauts) {
  EXPECT_EQ(readText(prefix + "df.cpg"), "1252");
  EXPECT_NE(readText(prefix + "df.prj").find("ETRS_1989_UTM_Zone_32N"), std::string::npos);
  const auto summary = kx::testing::runCommand("ogrinfo -ro -al -so " + prefix + "df.shp");
  EXPECT_EQ(summary.status, 0) << summary.out;
  EXPECT_NE(summary.out.find("ID[\"EPSG\",25832]"), std::string::npos) << summary.out;
  EXPECT_NE(summary.out.find("Feature Count: 20"), std::string::npos) << summary.out;
  const auto values = kx::testing::runCommand("ogrinfo -ro -al -q " + prefix + "df.shp");
  EXPECT_NE(values.out.find("KENNUNG (String) = BT-Größe-1"), std::string::npos) << values.out;
  // Every member of the set has both, points and lines too.
  for (const char* member : {"dl", "dp"}) {
    if (!fs::exists(prefix + member + ".shp")) continue;
    EXPECT_TRUE(fs::exists(prefix + member + ".prj")) << member;
    EXPECT_EQ(readText(prefix + member + ".cpg"), "1252") << member;
  }
}

TEST_F(GdalExchange, AUtf8SetWrittenByGdalImportsIntact) {
  const std::string gdal = dir() + "/gdal";
  const auto made = kx::testing::runCommand("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=UTF-8 " + gdal + "df.shp " +
                                            prefix + "df.shp");
  ASSERT_EQ(made.status, 0) << made.out;
  ASSERT_EQ(readText(gdal + "df.cpg"), "UTF-8");
  for (int32_t id : project().objectIds()) kxDeleteObject(id);
  ASSERT_NE(kxImportGeodaten(gdal.c_str(), 10, -1), 0);
  EXPECT_TRUE(project().idOfKennung("BT-Größe-1") > 0);
  EXPECT_EQ(project().idOfKennung("BT-GrÃ¶ÃŸe-1"), 0);
}

}  // namespace
