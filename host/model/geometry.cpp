// Geometry measured through GEOS: area, centre, intersection, equality.
#include "host/model/geometry.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kx::host {
namespace {

// Heights are left out, so what GEOS measures is the plan view.
std::string wktCoords(const std::vector<Coord>& coords) {
  std::string s = "(";
  for (size_t i = 0; i < coords.size(); ++i) {
    if (i) s += ", ";
    s += coordinateText(coords[i].x) + " " + coordinateText(coords[i].y);
  }
  return s + ")";
}

std::string wktPolygon(const Polygon& p) {
  std::string s = "(" + wktCoords(p.outer);
  for (const auto& h : p.holes) s += ", " + wktCoords(h);
  return s + ")";
}

// ---- GEOS ----

void ignoreMessage(const char*, void*) {}

// One context is created on first use and then shared by the calls here. Its message handlers
// discard the texts; callers learn of a failure from the return values.
GEOSContextHandle_t geos() {
  static GEOSContextHandle_t handle = [] {
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, ignoreMessage, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, ignoreMessage, nullptr);
    return h;
  }();
  return handle;
}

struct GeosDeleter {
  void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(geos(), g); }
};
using GeosPtr = std::unique_ptr<GEOSGeometry, GeosDeleter>;

// The geometry travels to GEOS as text, so each measurement writes and parses its WKT. The reader
// is destroyed before the result is tested, so a refused text does not leak it.
GeosPtr toGeos(const Geometry& g) {
  GEOSWKTReader* reader = GEOSWKTReader_create_r(geos());
  GEOSGeometry* out = GEOSWKTReader_read_r(geos(), reader, g.wkt().c_str());
  GEOSWKTReader_destroy_r(geos(), reader);
  if (!out) throw GeometryError("Geometrie kann nicht gelesen werden");
  return GeosPtr(out);
}

}  // namespace

Geometry Geometry::rectangle(double x, double y, double w, double h) {
  Geometry g;
  g.kind = Kind::Area;
  // The first corner is repeated to close the ring: (10, 20, 5, 3) gives 10 20, 15 20, 15 23, 10
  // 23, 10 20.
  g.polygons = {Polygon{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}, {}}};
  return g;
}

int Geometry::drawType() const {
  switch (kind) {
    case Kind::Point: return 6;
    case Kind::MultiPoint: return 1;
    case Kind::Line: return 2;
    case Kind::Area: return 3;
  }
  return 0;
}

int Geometry::partCount() const {
  switch (kind) {
    case Kind::Point:
    case Kind::MultiPoint: return static_cast<int>(points.size());
    case Kind::Line: return static_cast<int>(lines.size());
    case Kind::Area: return static_cast<int>(polygons.size());
  }
  return 0;
}

bool Geometry::empty() const { return partCount() == 0; }

bool Geometry::finite() const {
  auto ok = [](const std::vector<Coord>& coords) {
    return std::all_of(coords.begin(), coords.end(), [](const Coord& c) {
      return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
    });
  };
  // Heights are tested too, although they are never measured.
  if (!ok(points)) return false;
  for (const auto& l : lines)
    if (!ok(l)) return false;
  for (const auto& p : polygons) {
    if (!ok(p.outer)) return false;
    for (const auto& h : p.holes)
      if (!ok(h)) return false;
  }
  return true;
}

std::string Geometry::wkt() const {
  std::string s;
  switch (kind) {
    // at() throws std::out_of_range for a point geometry without a point.
    case Kind::Point: return "POINT (" + coordinateText(points.at(0).x) + " " + coordinateText(points.at(0).y) + ")";
    case Kind::MultiPoint:
      s = "MULTIPOINT (";
      for (size_t i = 0; i < points.size(); ++i) s += (i ? ", " : "") + wktCoords({points[i]});
      return s + ")";
    case Kind::Line:
      // A single part takes the simple form, LINESTRING or POLYGON; the MULTI form is used for
      // other counts.
      if (lines.size() == 1) return "LINESTRING " + wktCoords(lines[0]);
      s = "MULTILINESTRING (";
      for (size_t i = 0; i < lines.size(); ++i) s += (i ? ", " : "") + wktCoords(lines[i]);
      return s + ")";
    case Kind::Area:
      if (polygons.size() == 1) return "POLYGON " + wktPolygon(polygons[0]);
      s = "MULTIPOLYGON (";
      for (size_t i = 0; i < polygons.size(); ++i) s += (i ? ", " : "") + wktPolygon(polygons[i]);
      return s + ")";
  }
  return s;
}

double Geometry::area() const {
  // Points and lines answer 0 without a call to GEOS.
  if (kind != Kind::Area) return 0;
  double a = 0;
  auto g = toGeos(*this);
  if (!GEOSArea_r(geos(), g.get(), &a)) return 0;
  return a;
}

Coord Geometry::centre() const {
  // A point is returned with its height; a computed centroid has the height 0, as only x and y are
  // fetched.
  if (kind == Kind::Point) return points.at(0);
  auto g = toGeos(*this);
  GeosPtr c(GEOSGetCentroid_r(geos(), g.get()));
  Coord out;
  if (!c || GEOSGeomGetX_r(geos(), c.get(), &out.x) != 1 || GEOSGeomGetY_r(geos(), c.get(), &out.y) != 1)
    throw GeometryError("Der Mittelpunkt der Geometrie kann nicht bestimmt werden");
  return out;
}

bool Geometry::intersects(const Geometry& other) const {
  auto a = toGeos(*this), b = toGeos(other);
  // The GEOS predicates return 2 on an error, so comparing with 1 makes a failed test count as
  // false.
  return GEOSIntersects_r(geos(), a.get(), b.get()) == 1;
}

bool Geometry::overlaps(const Geometry& other) const {
  auto a = toGeos(*this), b = toGeos(other);
  // The first place of the pattern stands for interior against interior, and T demands that they
  // meet. Two rectangles sharing just an edge therefore intersect but do not overlap.
  return GEOSRelatePattern_r(geos(), a.get(), b.get(), "T********") == 1;
}

bool Geometry::sameShape(const Geometry& other) const {
  // Cheap tests come first. They also mean that one area and the same area cut into two parts
  // count as different, though their point sets agree.
  if (kind != other.kind || partCount() != other.partCount()) return false;
  auto a = toGeos(*this), b = toGeos(other);
  return GEOSEquals_r(geos(), a.get(), b.get()) == 1;
}

}  // namespace kx::host
