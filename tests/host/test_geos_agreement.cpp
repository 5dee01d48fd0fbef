// The host's measures against GEOS on an independent path: the sample's
// objects go out as a shapefile set, are read back through shapelib, and GEOS
// measures the shapes itself; area, centre and intersection must agree with
// what the host API answers.
#include <geos_c.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/hostapi/kxapi.h"
#include "tests/support/host_fixture.h"

namespace {

// Drops whatever GEOS reports, so a failure shows up only in return values, such as the null
// geometry that read() tests for.
void geosMessage(const char*, void*) {}

// Holds a bare pointer without a destructor: copying a Shape copies the pointer, and TearDown of
// the fixture frees the geometry once through the copy kept in shapes_.
struct Shape {
  std::string kennung;
  GEOSGeometry* geometry = nullptr;
};

// Signed area of a ring (shapefile outer rings run clockwise: negative).
double signedArea(const SHPObject* o, int from, int to) {
  // Shoelace sum over the vertices from..to-1. The ring must repeat its first vertex at the end,
  // since no closing edge is added here. Clockwise (0,0) (0,10) (10,10) (10,0) (0,0) sums to -200
  // and gives -100.
  double a = 0;
  for (int i = from; i + 1 < to; ++i) a += o->padfX[i] * o->padfY[i + 1] - o->padfX[i + 1] * o->padfY[i];
  return a / 2;
}

std::string ringText(const SHPObject* o, int from, int to) {
  std::ostringstream s;
  // 17 significant digits carry a double through text unchanged, so the comparison with the host
  // is not blurred by rounding here.
  s.precision(17);
  s << "(";
  for (int i = from; i < to; ++i) s << (i > from ? ", " : "") << o->padfX[i] << " " << o->padfY[i];
  s << ")";
  return s.str();
}

// The well-known text of one shape: polygons grouped by their outer rings
// (holes follow their outer ring), lines and points as they are.
std::string wktOf(const SHPObject* o) {
  std::vector<std::pair<int, int>> parts;
  // A part ends where the next one starts, and the last one ends at nVertices; the end index is
  // exclusive.
  for (int p = 0; p < o->nParts; ++p)
    parts.emplace_back(o->panPartStart[p], p + 1 < o->nParts ? o->panPartStart[p + 1] : o->nVertices);
  // A shape without a part table, such as a point, counts as one range over its vertices.
  if (o->nParts == 0) parts.emplace_back(0, o->nVertices);
  std::ostringstream s;
  s.precision(17);
  switch (o->nSHPType) {
    case SHPT_POLYGON: {
      // An outer ring closes the polygon before it and opens its own, a hole is appended to the
      // open one. Outer A, hole H, outer B become "MULTIPOLYGON ((A, H), (B))", so the first part
      // has to be an outer ring.
      s << "MULTIPOLYGON (";
      bool first = true;
      for (const auto& [from, to] : parts) {
        const bool outer = signedArea(o, from, to) < 0;
        if (outer) {
          s << (first ? "(" : "), (");
          first = false;
        } else {
          s << ", ";
        }
        s << ringText(o, from, to);
      }
      s << "))";
      break;
    }
    case SHPT_ARC:
      s << "MULTILINESTRING (";
      for (size_t i = 0; i < parts.size(); ++i) s << (i ? ", " : "") << ringText(o, parts[i].first, parts[i].second);
      s << ")";
      break;
    default:
      s << "POINT (" << o->padfX[0] << " " << o->padfY[0] << ")";
  }
  return s.str();
}

class GeosAgreement : public kx::testing::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    // The context must exist before read() runs, because the geometries are parsed in it.
    geos_ = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(geos_, geosMessage, nullptr);
    GEOSContext_setErrorMessageHandler_r(geos_, geosMessage, nullptr);
    for (int32_t id : project().objectIds()) kxAddToSelection(id);
    const std::string prefix = dir() + "/messung";
    ASSERT_NE(kxExportGeodaten((prefix + ".shp").c_str(), 10, 0, 0), 0);
    for (const char* member : {"df", "dl", "dp"}) read(prefix + member);
  }
  void TearDown() override {
    // Geometries go before the context they were created in.
    for (auto& s : shapes_) GEOSGeom_destroy_r(geos_, s.geometry);
    GEOS_finish_r(geos_);
    HostFixture::TearDown();
  }

  // Adds the shapes of one file set to shapes_. A set that cannot be opened is passed over without
  // a failure; the size check in the area test notices objects lost this way.
  void read(const std::string& base) {
    SHPHandle shp = SHPOpen((base + ".shp").c_str(), "rb");
    DBFHandle dbf = DBFOpen((base + ".dbf").c_str(), "rb");
    if (!shp || !dbf) {
      if (shp) SHPClose(shp);
      if (dbf) DBFClose(dbf);
      return;
    }
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      SHPObject* o = SHPReadObject(shp, i);
      Shape s;
      // Row i of the dbf belongs to shape i. The text is copied into the string because shapelib
      // reuses its buffer on the next read.
      s.kennung = DBFReadStringAttribute(dbf, i, DBFGetFieldIndex(dbf, "KENNUNG"));
      s.geometry = GEOSGeomFromWKT_r(geos_, wktOf(o).c_str());
      SHPDestroyObject(o);
      if (s.geometry) shapes_.push_back(s);
    }
    SHPClose(shp);
    DBFClose(dbf);
  }

  GEOSContextHandle_t geos_ = nullptr;
  std::vector<Shape> shapes_;
};

}  // namespace

TEST_F(GeosAgreement, AreaAndCentreOfEverySampleObject) {
  ASSERT_EQ(shapes_.size(), project().objectIds().size());
  for (const auto& s : shapes_) {
    SCOPED_TRACE(s.kennung);
    const int32_t id = this->id(s.kennung);
    double area = 0;
    GEOSArea_r(geos_, s.geometry, &area);
    // The tolerance is relative above an area of 1 and absolute below: 500000 allows 0.5, while a
    // point or line with area 0 allows 1e-6.
    EXPECT_NEAR(kxGetObjectArea(id), area, 1e-6 * std::max(1.0, area));
    GEOSGeometry* c = GEOSGetCentroid_r(geos_, s.geometry);
    double x = 0, y = 0;
    GEOSGeomGetX_r(geos_, c, &x);
    GEOSGeomGetY_r(geos_, c, &y);
    GEOSGeom_destroy_r(geos_, c);
    EXPECT_NEAR(kxGetObjectRWert(id), x, 1e-6);
    EXPECT_NEAR(kxGetObjectHWert(id), y, 1e-6);
  }
}

TEST_F(GeosAgreement, HolesAreKept) {
  for (const auto& s : shapes_) {
    if (s.kennung != "NSG-MS-002" && s.kennung != "BT-4011-0007") continue;
    // The interior ring count needs a single polygon, so member 0 of the multipolygon is taken. It
    // still belongs to s.geometry and must not be destroyed.
    const GEOSGeometry* first = GEOSGetGeometryN_r(geos_, s.geometry, 0);
    EXPECT_EQ(GEOSGetNumInteriorRings_r(geos_, first), 1) << s.kennung;
  }
}

TEST_F(GeosAgreement, IntersectingObjectsAsGeosFindsThem) {
  // Lists the class of each project object, repeats included, so that the filter keeps no object
  // out of the answer.
  std::vector<int32_t> allClasses;
  for (int32_t id : project().objectIds()) allClasses.push_back(kxGetClassOf(id));
  TKXClassFilter filter{static_cast<int32_t>(allClasses.size()), allClasses.data()};
  std::vector<int32_t> buffer(1024);
  for (const auto& ref : shapes_) {
    SCOPED_TRACE(ref.kennung);
    // The capacity given here must match the size of buffer, which is reused for each reference
    // object.
    TKXQueryResult found{1024, buffer.data()};
    const int32_t n = kxQueryGeoObjects(id(ref.kennung), 0, 0, 1, &filter, &found);
    ASSERT_GE(n, 0);
    std::vector<std::string> byHost;
    for (int32_t i = 0; i < n; ++i) {
      char kennung[129] = {};
      TKXObjectData data{0, 0, 0, 0, kennung, 0, buffer[static_cast<size_t>(i)]};
      kxGetObjectData(&data);
      byHost.push_back(kennung);
    }
    std::vector<std::string> byGeos;
    for (const auto& other : shapes_)
      if (other.kennung != ref.kennung && GEOSIntersects_r(geos_, ref.geometry, other.geometry) == 1)
        byGeos.push_back(other.kennung);
    // The two sides find objects in different orders; sorting leaves only the content to compare,
    // and a duplicate would still show.
    std::sort(byHost.begin(), byHost.end());
    std::sort(byGeos.begin(), byGeos.end());
    EXPECT_EQ(byHost, byGeos);
  }
}
