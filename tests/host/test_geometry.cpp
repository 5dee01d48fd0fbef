/*
 * Tests the host's GML reader and writer and the measurements taken on the geometries they yield.
 * Tables of texts drive the reader: the rows of kReadCases must parse, agree with GEOS on the area
 * and survive being written and read again, while the refusal table must end in a GeometryError
 * naming the offending element. Small builders assemble the GML 3.2 texts from shared coordinate
 * lists. The remaining tests cover nesting depth, the centroid, and the difference between
 * touching and overlapping.
 */
#include <geos_c.h>
#include <gtest/gtest.h>

#include <string>

#include "host/model/geometry.h"

using kx::host::Geometry;
using kx::host::GeometryError;

namespace {

// A square of 10 by 10 with a hole of 2 by 2: area 100 - 4 = 96. It carries no srsName, and the
// check of the assumed reference system relies on that.
const char* kSquareWithHole =
    "<gml:Polygon xmlns:gml=\"http://www.opengis.net/gml\"><gml:outerBoundaryIs><gml:LinearRing>"
    "<gml:coordinates>0,0 10,0 10,10 0,10 0,0</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs>"
    "<gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>2,2 4,2 4,4 2,4 2,2</gml:coordinates>"
    "</gml:LinearRing></gml:innerBoundaryIs></gml:Polygon>";

// GML 3.2 building blocks.
std::string ring32(const std::string& posList) {
  // Declares no namespace: the gml prefix must be bound by an element around the ring, which is
  // what kNs32 is for.
  return "<gml:LinearRing><gml:posList>" + posList + "</gml:posList></gml:LinearRing>";
}
// An empty hole leaves out the gml:interior element altogether, so a plain polygon has no inner
// ring rather than an empty one.
std::string polygon32(const std::string& outer, const std::string& hole = "") {
  std::string s = "<gml:Polygon><gml:exterior>" + ring32(outer) + "</gml:exterior>";
  if (!hole.empty()) s += "<gml:interior>" + ring32(hole) + "</gml:interior>";
  return s + "</gml:Polygon>";
}
// The leading space lets it follow an element name directly. This string and the coordinate lists
// below must stay above kReadCases, which copies them while it is initialised, in order of
// definition.
const std::string kNs32 = " xmlns:gml=\"http://www.opengis.net/gml/3.2\"";
// Rings are closed by repeating the first position as the last. kA encloses 100, its hole 4.
const std::string kA = "0 0 10 0 10 10 0 10 0 0", kAHole = "2 2 4 2 4 4 2 4 2 2";
// kA moved by 20 and by 40 in x. Gaps of 10 remain between the squares, so they share nothing and
// their areas of 100 each simply add up.
const std::string kB = "20 0 30 0 30 10 20 10 20 0", kC = "40 0 50 0 50 10 40 10 40 0";

// The area GEOS gives a well-known text, independent of the host's reader.
double geosArea(const std::string& wkt) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSGeometry* g = GEOSGeomFromWKT_r(h, wkt.c_str());
  // Stays -1 if GEOS cannot parse the text. No real area is negative, so a mistyped WKT in an area
  // row fails the comparison instead of passing as an area of 0.
  double area = -1;
  if (g) GEOSArea_r(h, g, &area);
  // The geometry was made in context h and has to be destroyed before that context is finished.
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
  return area;
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after the last hit, so overlapping matches would count as
  // well. The match is literal, which makes brackets and attributes in the searched text
  // significant.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct ReadCase {
  const char* what;
  // Owns its characters, because many rows are concatenated from temporaries that are gone once
  // the table is built.
  std::string gml;
  Geometry::Kind kind;
  // Counts shapes, not rings: a polygon with a hole is 1 part, while a surface of two patches
  // contributes 2.
  int parts;
  const char* wkt;  // the same geometry, for GEOS's area
};

const ReadCase kReadCases[] = {
    {"GML 2 polygon with a hole", kSquareWithHole, Geometry::Kind::Area, 1,
     "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))"},
    {"GML 2 multi-polygon",
     "<gml:MultiPolygon xmlns:gml=\"http://www.opengis.net/gml\"><gml:polygonMember><gml:Polygon><gml:outerBoundaryIs>"
     "<gml:LinearRing><gml:coordinates>404000.5,5757000 404010,5757000 404010,5757010 404000.5,5757000"
     "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember><gml:polygonMember>"
     "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>1,1 2,1 2,2 1,1</gml:coordinates>"
     "</gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember></gml:MultiPolygon>",
     Geometry::Kind::Area, 2,
     "MULTIPOLYGON (((404000.5 5757000, 404010 5757000, 404010 5757010, 404000.5 5757000)), ((1 1, 2 1, 2 2, 1 1)))"},
    {"GML 3.2 multi-surface of three polygons, one with a hole",
     "<gml:MultiSurface" + kNs32 + " srsName=\"EPSG:25832\"><gml:surfaceMember>" + polygon32(kA, kAHole) +
         "</gml:surfaceMember><gml:surfaceMember>" + polygon32(kB) + "</gml:surfaceMember><gml:surfaceMember>" +
         polygon32(kC) + "</gml:surfaceMember></gml:MultiSurface>",
     Geometry::Kind::Area, 3,
     "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2)), ((20 0, 30 0, 30 10, 20 10, 20 0)), "
     "((40 0, 50 0, 50 10, 40 10, 40 0)))"},
    {"GML 3.2 multi-surface with the plural member and a surface of two patches",
     "<gml:MultiSurface" + kNs32 + "><gml:surfaceMembers>" + polygon32(kA) +
         "<gml:Surface><gml:patches><gml:PolygonPatch><gml:exterior>" + ring32(kB) +
         "</gml:exterior></gml:PolygonPatch><gml:PolygonPatch><gml:exterior>" + ring32(kC) +
         "</gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface></gml:surfaceMembers></gml:MultiSurface>",
     Geometry::Kind::Area, 3,
     "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)), ((20 0, 30 0, 30 10, 20 10, 20 0)), "
     "((40 0, 50 0, 50 10, 40 10, 40 0)))"},
    {"GML 3.2 multi-geometry of two polygons",
     "<gml:MultiGeometry" + kNs32 + "><gml:geometryMember>" + polygon32(kA, kAHole) +
         "</gml:geometryMember><gml:geometryMember>" + polygon32(kB) + "</gml:geometryMember></gml:MultiGeometry>",
     Geometry::Kind::Area, 2,
     "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2)), ((20 0, 30 0, 30 10, 20 10, 20 0)))"},
    {"GML 2 geometry collection holding a multi-polygon and a polygon",
     "<gml:GeometryCollection xmlns:gml=\"http://www.opengis.net/gml\"><gml:geometryMember><gml:MultiPolygon>"
     "<gml:polygonMember><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 10,0 10,10 0,0"
     "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember></gml:MultiPolygon>"
     "</gml:geometryMember><gml:geometryMember><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing>"
     "<gml:coordinates>20,0 30,0 30,10 20,0</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>"
     "</gml:geometryMember></gml:GeometryCollection>",
     Geometry::Kind::Area, 2, "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 0)), ((20 0, 30 0, 30 10, 20 0)))"},
    {"GML 3.2 surface of one patch",
     "<gml:Surface" + kNs32 + "><gml:patches><gml:PolygonPatch><gml:exterior>" + ring32(kA) +
         "</gml:exterior><gml:interior>" + ring32(kAHole) + "</gml:interior></gml:PolygonPatch></gml:patches></gml:Surface>",
     Geometry::Kind::Area, 1, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))"},
    {"JobBridge's feature collection with a GML 2 multi-polygon property",
     "<featureCollection xmlns=\"http://example.org/xml/schemas/KARTIXFeatures\" "
     "xmlns:gml=\"http://www.opengis.net/gml\"><gml:featureMember><KartixFeature><gml:name>L1</gml:name>"
     "<classid>7600200</classid><gml:multiPolygonProperty><gml:MultiPolygon srsName=\"EPSG:25832\"><gml:polygonMember>"
     "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 10,0 10,10 0,10 0,0</gml:coordinates>"
     "</gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember></gml:MultiPolygon>"
     "</gml:multiPolygonProperty></KartixFeature> </gml:featureMember> </featureCollection>",
     Geometry::Kind::Area, 1, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))"},
    {"a feature collection whose envelope comes first",
     "<gml:FeatureCollection" + kNs32 + "><gml:boundedBy><gml:Envelope><gml:lowerCorner>0 0</gml:lowerCorner>"
         "<gml:upperCorner>10 10</gml:upperCorner></gml:Envelope></gml:boundedBy><gml:featureMember><F><geometry>" +
         polygon32(kA) + "</geometry></F></gml:featureMember></gml:FeatureCollection>",
     Geometry::Kind::Area, 1, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))"},
    {"GML 3.2 line string", "<gml:LineString" + kNs32 + "><gml:posList>1 2 3 4 5 6</gml:posList></gml:LineString>",
     Geometry::Kind::Line, 1, "LINESTRING (1 2, 3 4, 5 6)"},
    {"GML 2 line string with own separators",
     "<gml:LineString xmlns:gml=\"http://www.opengis.net/gml\"><gml:coordinates decimal=\",\" cs=\";\" ts=\"|\">"
     "1,5;2|3;4,25</gml:coordinates></gml:LineString>",
     Geometry::Kind::Line, 1, "LINESTRING (1.5 2, 3 4.25)"},
    {"GML 3.2 multi-curve of two lines",
     "<gml:MultiCurve" + kNs32 + "><gml:curveMember><gml:LineString><gml:pos>0 0</gml:pos><gml:pos>1 1</gml:pos>"
         "</gml:LineString></gml:curveMember><gml:curveMember><gml:LineString><gml:posList>5 5 6 6 7 5</gml:posList>"
         "</gml:LineString></gml:curveMember></gml:MultiCurve>",
     Geometry::Kind::Line, 2, "MULTILINESTRING ((0 0, 1 1), (5 5, 6 6, 7 5))"},
    {"GML 2 multi-line string",
     "<gml:MultiLineString xmlns:gml=\"http://www.opengis.net/gml\"><gml:lineStringMember><gml:LineString>"
     "<gml:coordinates>0,0 1,1</gml:coordinates></gml:LineString></gml:lineStringMember><gml:lineStringMember>"
     "<gml:LineString><gml:coordinates>2,2 3,3</gml:coordinates></gml:LineString></gml:lineStringMember>"
     "</gml:MultiLineString>",
     Geometry::Kind::Line, 2, "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))"},
    {"a linear ring alone", "<gml:LinearRing" + kNs32 + "><gml:posList>" + kA + "</gml:posList></gml:LinearRing>",
     Geometry::Kind::Line, 1, "LINESTRING (0 0, 10 0, 10 10, 0 10, 0 0)"},
    {"GML 2 point with gml:coord",
     "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:coord><gml:X>7.25</gml:X><gml:Y>8</gml:Y></gml:coord>"
     "</gml:Point>",
     Geometry::Kind::Point, 1, "POINT (7.25 8)"},
    {"GML 3.2 point", "<gml:Point" + kNs32 + "><gml:pos>1 2</gml:pos></gml:Point>", Geometry::Kind::Point, 1,
     "POINT (1 2)"},
    {"GML 3.2 multi-point with the plural member",
     "<gml:MultiPoint" + kNs32 + "><gml:pointMembers><gml:Point><gml:pos>1 2</gml:pos></gml:Point><gml:Point>"
         "<gml:pos>3 4</gml:pos></gml:Point><gml:Point><gml:pos>5 6</gml:pos></gml:Point></gml:pointMembers>"
         "</gml:MultiPoint>",
     Geometry::Kind::MultiPoint, 3, "MULTIPOINT (1 2, 3 4, 5 6)"},
    {"GML 2 multi-point",
     "<gml:MultiPoint xmlns:gml=\"http://www.opengis.net/gml\"><gml:pointMember><gml:Point><gml:coordinates>1,2"
     "</gml:coordinates></gml:Point></gml:pointMember><gml:pointMember><gml:Point><gml:coordinates>3,4"
     "</gml:coordinates></gml:Point></gml:pointMember></gml:MultiPoint>",
     Geometry::Kind::MultiPoint, 2, "MULTIPOINT (1 2, 3 4)"},
    {"GML 3.2 polygon with heights",
     "<gml:Polygon" + kNs32 + " srsName=\"EPSG:25832\" srsDimension=\"3\"><gml:exterior><gml:LinearRing><gml:posList>"
         "0 0 50 10 0 51 10 10 52 0 10 53 0 0 50</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>",
     Geometry::Kind::Area, 1, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))"},
};

}  // namespace

TEST(GmlReader, KeepsEveryPartOfEachKindAndWritesItBack) {
  for (const auto& c : kReadCases) {
    SCOPED_TRACE(c.what);
    // A refusal throws, and nothing in this loop catches it: one refused row ends the test and the
    // rows after it are not tried.
    Geometry g = Geometry::fromGml(c.gml);
    EXPECT_EQ(g.kind, c.kind);
    EXPECT_EQ(g.partCount(), c.parts);
    // Lines and points must report 0, even the linear ring standing alone: it is closed, but is
    // read as a line.
    EXPECT_NEAR(g.area(), c.kind == Geometry::Kind::Area ? geosArea(c.wkt) : 0.0, 1e-6);
    // The host's writer reproduces it: the same parts and coordinates read back.
    EXPECT_EQ(Geometry::fromGml(g.gmlDocument()), g);
    // The element must also be readable by itself, without the document around it.
    EXPECT_EQ(Geometry::fromGml(g.gmlElement()), g);
    // Every area part is one gml:Polygon in what the host hands out (the part count of FLANZ).
    if (c.kind == Geometry::Kind::Area) {
      // The closing bracket in the searched text matters. It keeps gml:PolygonPatch and tags with
      // attributes from counting, so parts read as surface patches must be written as plain
      // gml:Polygon elements too.
      EXPECT_EQ(occurrences(g.gmlDocument(), "<gml:Polygon>"), static_cast<size_t>(c.parts));
    }
  }
}

TEST(GmlReader, ThreeMemberSurfaceMeasuresAllItsParts) {
  // Index 2 is the multi-surface of kA with its hole, kB and kC: 96 + 100 + 100 = 296. A row
  // inserted before it in kReadCases would make this test measure another shape.
  Geometry g = Geometry::fromGml(kReadCases[2].gml);
  EXPECT_DOUBLE_EQ(g.area(), 296.0);
  // Asserted rather than expected, because the next line indexes the vector and must not run on an
  // empty one.
  ASSERT_EQ(g.polygons.size(), 3u);
  EXPECT_EQ(g.polygons[0].holes.size(), 1u);
}

TEST(GmlReader, KeepsReferenceSystemAndHeights) {
  // With srsDimension 3 the six values are two positions, each ending in its height. Taken in
  // pairs they would make three positions, with heights mixed in among the coordinates.
  Geometry g = Geometry::fromGml(
      "<gml:LineString xmlns:gml=\"http://www.opengis.net/gml/3.2\" srsName=\"EPSG:31467\" srsDimension=\"3\">"
      "<gml:posList>3400000 5700000 12.5 3400010 5700000 13</gml:posList></gml:LineString>");
  // Deliberately not EPSG:25832, the system assumed when none is given: finding 31467 shows that
  // the value was read and not filled in.
  EXPECT_EQ(g.srsName, "EPSG:31467");
  EXPECT_EQ(g.srsDimension, 3);
  ASSERT_EQ(g.lines.size(), 1u);
  EXPECT_EQ(g.lines[0][1], (kx::host::Coord{3400010, 5700000, 13}));
  EXPECT_NE(g.gmlElement().find("srsName=\"EPSG:31467\""), std::string::npos);
  EXPECT_EQ(Geometry::fromGml(g.gmlElement()), g);
  // Without a reference system the host's own is assumed.
  EXPECT_EQ(Geometry::fromGml(kSquareWithHole).srsName, "EPSG:25832");
}

// One unusable part refuses the whole text, even beside readable ones. The first case contains the
// valid polygon kA and still must not yield a geometry of one part.
TEST(GmlReader, RefusesWholeNamingWhatItCannotTake) {
  const std::string ns2 = " xmlns:gml=\"http://www.opengis.net/gml\"";
  struct Refusal {
    const char* what;
    std::string gml;
    // The qualified name the message must contain. For an unsupported or misplaced element it is
    // that element; for bad numbers or counts it is the one holding them: gml:posList for a NaN in
    // a list, gml:coord rather than gml:X for a NaN in a coordinate, gml:Point for a point with
    // two positions.
    const char* element;
  };
  // Where two parts conflict, the later one is named: a polygon followed by a line reports
  // gml:LineString, and a second outer ring reports the repeated gml:exterior. Among the numbers,
  // 1e400 is well formed but beyond the largest double, about 1.8e308, so it must be refused like
  // a written infinity instead of turning into one.
  const Refusal cases[] = {
      {"a composite surface among the members",
       "<gml:MultiSurface" + kNs32 + "><gml:surfaceMember>" + polygon32(kA) +
           "</gml:surfaceMember><gml:surfaceMember><gml:CompositeSurface><gml:surfaceMember>" + polygon32(kB) +
           "</gml:surfaceMember></gml:CompositeSurface></gml:surfaceMember></gml:MultiSurface>",
       "gml:CompositeSurface"},
      {"a composite surface as the geometry",
       "<gml:CompositeSurface" + kNs32 + "><gml:surfaceMember>" + polygon32(kA) +
           "</gml:surfaceMember></gml:CompositeSurface>",
       "gml:CompositeSurface"},
      {"a ring of curves", "<gml:Polygon" + kNs32 + "><gml:exterior><gml:Ring/></gml:exterior></gml:Polygon>",
       "gml:Ring"},
      {"a curve among lines",
       "<gml:MultiCurve" + kNs32 + "><gml:curveMember><gml:Curve><gml:segments/></gml:Curve></gml:curveMember>"
           "</gml:MultiCurve>",
       "gml:Curve"},
      {"a member given by reference only",
       "<gml:MultiSurface" + kNs32 + " xmlns:xlink=\"http://www.w3.org/1999/xlink\"><gml:surfaceMember>" +
           polygon32(kA) + "</gml:surfaceMember><gml:surfaceMember xlink:href=\"#p2\"/></gml:MultiSurface>",
       "gml:surfaceMember"},
      {"a triangle patch",
       "<gml:Surface" + kNs32 + "><gml:patches><gml:Triangle><gml:exterior>" + ring32("0 0 1 0 1 1 0 0") +
           "</gml:exterior></gml:Triangle></gml:patches></gml:Surface>",
       "gml:Triangle"},
      {"parts of two kinds",
       "<gml:MultiGeometry" + kNs32 + "><gml:geometryMember>" + polygon32(kA) +
           "</gml:geometryMember><gml:geometryMember><gml:LineString><gml:posList>0 0 1 1</gml:posList>"
           "</gml:LineString></gml:geometryMember></gml:MultiGeometry>",
       "gml:LineString"},
      {"a line inside a multi-polygon",
       "<gml:MultiPolygon" + ns2 + "><gml:polygonMember><gml:LineString><gml:coordinates>0,0 1,1</gml:coordinates>"
           "</gml:LineString></gml:polygonMember></gml:MultiPolygon>",
       "gml:LineString"},
      {"a second geometry beside the first",
       "<gml:FeatureCollection" + kNs32 + "><gml:featureMember><F>" + polygon32(kA) +
           "</F></gml:featureMember><gml:featureMember><F><gml:Point><gml:pos>1 1</gml:pos></gml:Point></F>"
           "</gml:featureMember></gml:FeatureCollection>",
       "gml:Point"},
      {"two outer rings",
       "<gml:Polygon" + kNs32 + "><gml:exterior>" + ring32(kA) + "</gml:exterior><gml:exterior>" + ring32(kB) +
           "</gml:exterior></gml:Polygon>",
       "gml:exterior"},
      {"a point property inside a line",
       "<gml:LineString" + kNs32 + "><gml:pos>0 0</gml:pos><gml:pointProperty/></gml:LineString>",
       "gml:pointProperty"},
      {"a point of two positions", "<gml:Point" + kNs32 + "><gml:posList>1 2 3 4</gml:posList></gml:Point>",
       "gml:Point"},
      {"a ring of two points", "<gml:Polygon" + ns2 + "><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 1,1"
                               "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>",
       "gml:LinearRing"},
      {"NaN", "<gml:LineString" + kNs32 + "><gml:posList>0 0 NaN 1</gml:posList></gml:LineString>", "gml:posList"},
      {"infinity", "<gml:LineString" + kNs32 + "><gml:posList>0 0 1 -INF</gml:posList></gml:LineString>",
       "gml:posList"},
      {"a number too large for a double",
       "<gml:LineString" + kNs32 + "><gml:posList>0 0 1e400 1</gml:posList></gml:LineString>", "gml:posList"},
      {"infinity in GML 2 coordinates",
       "<gml:Point" + ns2 + "><gml:coordinates>1,infinity</gml:coordinates></gml:Point>", "gml:coordinates"},
      {"NaN in a position", "<gml:Point" + kNs32 + "><gml:pos>nan 1</gml:pos></gml:Point>", "gml:pos"},
      {"NaN in gml:coord", "<gml:Point" + ns2 + "><gml:coord><gml:X>nan</gml:X><gml:Y>1</gml:Y></gml:coord></gml:Point>",
       "gml:coord"},
      {"text for a number", "<gml:Point" + ns2 + "><gml:coordinates>a,b</gml:coordinates></gml:Point>",
       "gml:coordinates"},
      {"an odd number of values", "<gml:LineString" + kNs32 + "><gml:posList>0 0 1</gml:posList></gml:LineString>",
       "gml:posList"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The result is dropped, since only the throw matters. ADD_FAILURE notes a text that was
      // taken without leaving the loop, so the remaining cases still run.
      Geometry::fromGml(c.gml);
      ADD_FAILURE() << "taken";
    } catch (const GeometryError& e) {
      // Compares the whole message, so a change to its wording in the host has to be repeated
      // here.
      EXPECT_EQ(std::string(e.what()), std::string("Die Geometrie enthält ein Element ") + c.element +
                                           ", das nicht übernommen werden kann.");
    }
  }
}

TEST(GmlReader, RefusesTextsWithoutGeometry) {
  // Goes from no document at all, through well-formed XML without a geometry and broken XML, to a
  // multi-surface that has no members. Each must throw rather than return an empty geometry.
  for (const char* bad : {"", "<a/>", "kein XML <", "<gml:MultiSurface xmlns:gml=\"x\"/>"})
    EXPECT_THROW(Geometry::fromGml(bad), GeometryError) << bad;
}

TEST(GmlReader, DeepNestingIsRefusedNotFollowed) {
  // Wraps a point in depth plain elements. gml:Point and gml:pos lie inside them, so the text is
  // depth + 2 levels deep.
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    s += "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:pos>1 2</gml:pos></gml:Point>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
  };
  // With two wrappers fewer than the limit, gml:pos lies at exactly level kMaxGmlDepth, and the
  // point must still be read.
  EXPECT_EQ(Geometry::fromGml(nested(kx::host::kMaxGmlDepth - 2)).points.size(), 1u);
  // kMaxGmlDepth wrappers pass the limit by two once the point and its position are counted.
  // 100000 checks that the reader gives up early, since a recursive descent that far could exhaust
  // the stack.
  for (int depth : {kx::host::kMaxGmlDepth, 100000}) {
    try {
      Geometry::fromGml(nested(depth));
      ADD_FAILURE() << depth << " levels taken";
    } catch (const GeometryError& e) {
      // A fragment of the message is enough to tell this refusal from the one that names an
      // unusable element.
      EXPECT_NE(std::string(e.what()).find("verschachtelt"), std::string::npos) << e.what();
    }
  }
  // Collections within collections, as deep: refused the same way.
  std::string open, close;
  // Each round adds two levels, so the text goes 200000 levels below its root. No geometry lies at
  // the bottom, yet the complaint must be about the nesting and not about a missing geometry.
  for (int i = 0; i < 100000; ++i) {
    open += "<gml:MultiGeometry><gml:geometryMember>";
    close += "</gml:geometryMember></gml:MultiGeometry>";
  }
  try {
    // The root element binds the gml prefix once for everything nested in it.
    Geometry::fromGml("<r xmlns:gml=\"http://www.opengis.net/gml\">" + open + close + "</r>");
    ADD_FAILURE() << "nested collections taken";
  } catch (const GeometryError& e) {
    EXPECT_NE(std::string(e.what()).find("verschachtelt"), std::string::npos) << e.what();
  }
}

TEST(Geometry, AreaCentreAndHoleOfAPolygon) {
  Geometry g = Geometry::fromGml(kSquareWithHole);
  // 3 is the draw type expected for an area.
  EXPECT_EQ(g.drawType(), 3);
  // The hole check below indexes the first polygon, so a wrong count has to stop the test here.
  ASSERT_EQ(g.polygons.size(), 1u);
  EXPECT_EQ(g.polygons[0].holes.size(), 1u);
  EXPECT_DOUBLE_EQ(g.area(), 96.0);
  // Centroid of the square minus the hole: (5*100 - 3*4) / 96.
  EXPECT_NEAR(g.centre().x, 488.0 / 96.0, 1e-9);
  // The shape is symmetric about the line x = y, so y gives the same value, about 5.083. It lies
  // beyond the square's middle at 5 because the hole, centred on (3, 3), takes area away on the
  // lower side.
  EXPECT_NEAR(g.centre().y, 488.0 / 96.0, 1e-9);
}

TEST(Geometry, IntersectionAndOverlap) {
  // Builds an axis-parallel square from its lower left corner and side length, with the first
  // corner written again at the end to close the ring. std::to_string gives six decimals, which is
  // exact for the values used here, such as 2.5.
  auto square = [](double x, double y, double s) {
    return Geometry::fromGml("<gml:Polygon xmlns:gml=\"http://www.opengis.net/gml\"><gml:outerBoundaryIs><gml:LinearRing>"
                             "<gml:coordinates>" + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(x + s) + "," + std::to_string(y) + " " + std::to_string(x + s) + "," +
                             std::to_string(y + s) + " " + std::to_string(x) + "," + std::to_string(y + s) + " " +
                             std::to_string(x) + "," + std::to_string(y) +
                             "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>");
  };
  Geometry a = square(0, 0, 10);
  // The squares share the region from 5 to 10 on both axes, so both predicates hold.
  EXPECT_TRUE(a.intersects(square(5, 5, 10)));
  EXPECT_TRUE(a.overlaps(square(5, 5, 10)));
  // They meet along x = 10, from y = 0 to 5. This pair of checks pins down the difference between
  // the predicates: contact satisfies intersects but not overlaps.
  EXPECT_TRUE(a.intersects(square(10, 0, 5)));   // touching edge
  EXPECT_FALSE(a.overlaps(square(10, 0, 5)));    // shares no area
  // Spans 20 to 21 on both axes, clear of the first square, so there is not even contact.
  EXPECT_FALSE(a.intersects(square(20, 20, 1)));
  // Inside the hole: no overlap with the holed polygon.
  EXPECT_FALSE(Geometry::fromGml(kSquareWithHole).overlaps(square(2.5, 2.5, 1)));
}
