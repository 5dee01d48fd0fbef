#pragma once
// Object geometry: points, lines and areas (with holes and several parts),
// read from GML 2 or GML 3.2 and written as GML 2 (gml.cpp), measured with
// GEOS (geometry.cpp).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::host {

// How deep a GML text may nest its elements.
inline constexpr int kMaxGmlDepth = 256;

struct Coord {
  double x = 0;  // easting
  double y = 0;  // northing
  double z = 0;  // height, kept for three-dimensional GML; never measured
  bool operator==(const Coord&) const = default;
};
using Ring = std::vector<Coord>;

struct Polygon {
  Ring outer;
  std::vector<Ring> holes;
  bool operator==(const Polygon&) const = default;
};

// A GML text the host cannot take. Its message is German and names what was
// refused.
class GeometryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The geometry of one object. Exactly one of the three lists is used, by kind.
struct Geometry {
  enum class Kind { Point, MultiPoint, Line, Area };
  Kind kind = Kind::Point;
  std::vector<Coord> points;             // Point (one), MultiPoint
  std::vector<std::vector<Coord>> lines; // Line: one or more parts
  std::vector<Polygon> polygons;         // Area: one or more parts
  std::string srsName = "EPSG:25832";    // the reference system, as read
  int srsDimension = 2;                  // 3 when the coordinates carry heights

  bool operator==(const Geometry&) const = default;

  // An area of one axis-parallel rectangle: lower left corner (x, y), width
  // w, height h, its ring counter-clockwise and closed.
  static Geometry rectangle(double x, double y, double w, double h);

  // The host's geometry type (TDrawTyp): 6 point, 1 multipoint, 2 line, 3 area.
  int drawType() const;
  int partCount() const;
  bool empty() const;
  // Every coordinate is a finite number (GML never yields another; a
  // geometry built otherwise is checked before the project keeps it).
  bool finite() const;

  // Reads the one geometry element of a GML 2 or GML 3.2 text (a bare
  // element, a feature collection or any document holding one) with all its
  // parts: gml:Point, gml:LineString, gml:LinearRing, gml:Polygon (with inner
  // rings), gml:Surface of gml:PolygonPatch, gml:MultiPoint,
  // gml:MultiLineString, gml:MultiCurve, gml:MultiPolygon, gml:MultiSurface,
  // and gml:MultiGeometry / gml:GeometryCollection of these; coordinates as
  // gml:coordinates, gml:coord or gml:pos / gml:posList. Anything it cannot
  // take whole (an unknown element inside the geometry, a second geometry,
  // parts of different kinds, a number that is not finite, nesting deeper
  // than kMaxGmlDepth) throws GeometryError; no part is ever left out.
  static Geometry fromGml(const std::string& gml);
  // The geometry element alone (gml:MultiPolygon for areas,
  // gml:MultiLineString for lines, gml:Point / gml:MultiPoint for points),
  // with srsName and the GML namespace declared on it.
  std::string gmlElement() const;
  // A small GML document (gml:FeatureCollection) holding the element.
  std::string gmlDocument() const;
  // Well-known text, as GEOS reads it.
  std::string wkt() const;

  // Measures through GEOS.
  double area() const;
  Coord centre() const;  // the centroid; the point itself for points
  bool intersects(const Geometry& other) const;
  // The interiors of the two overlap (an area shared, or for non-areas any
  // interior point in common).
  bool overlaps(const Geometry& other) const;
  // Same kind and the same point set (ring direction and start may differ).
  bool sameShape(const Geometry& other) const;
};

// The shortest text of a coordinate that reads back as the same number.
std::string coordinateText(double v);

}  // namespace kx::host
