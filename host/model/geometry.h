#pragma once
// Object geometry: points, lines and areas (with holes and several parts),
// read from and written as GML 2, measured with GEOS.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::host {

struct Coord {
  double x = 0;  // easting
  double y = 0;  // northing
  bool operator==(const Coord&) const = default;
};
using Ring = std::vector<Coord>;

struct Polygon {
  Ring outer;
  std::vector<Ring> holes;
  bool operator==(const Polygon&) const = default;
};

// A GML text the host cannot take.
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

  bool operator==(const Geometry&) const = default;

  // The host's geometry type (TDrawTyp): 6 point, 1 multipoint, 2 line, 3 area.
  int drawType() const;
  int partCount() const;
  bool empty() const;

  // Reads the first geometry element of a GML 2 text (a bare element, a
  // feature collection or any document holding one): gml:Point,
  // gml:LineString, gml:Polygon (with inner rings), gml:MultiPoint,
  // gml:MultiLineString, gml:MultiPolygon; coordinates as gml:coordinates,
  // gml:coord or gml:pos / gml:posList. Throws GeometryError.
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

}  // namespace kx::host
