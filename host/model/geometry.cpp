#include "host/model/geometry.h"

#include <geos_c.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

namespace kx::host {
namespace {

constexpr const char* kGmlNamespace = "http://www.opengis.net/gml";
constexpr const char* kSrsName = "EPSG:25832";

// ---- GML reading ----

std::string localName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node& node, const char* local) {
  for (auto c : node.children())
    if (c.type() == pugi::node_element && localName(c) == local) return c;
  return {};
}

std::vector<pugi::xml_node> children(const pugi::xml_node& node, const char* local) {
  std::vector<pugi::xml_node> out;
  for (auto c : node.children())
    if (c.type() == pugi::node_element && localName(c) == local) out.push_back(c);
  return out;
}

double number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size())
    throw GeometryError("Ungültige Koordinate in GML: '" + std::string(text) + "'");
  return v;
}

std::vector<std::string_view> split(std::string_view text, char sep, bool whitespace) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    auto isSep = [&](char c) {
      return whitespace ? (c == ' ' || c == '\t' || c == '\r' || c == '\n') : c == sep;
    };
    while (whitespace && i < text.size() && isSep(text[i])) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !isSep(text[j])) ++j;
    out.push_back(text.substr(i, j - i));
    i = whitespace ? j : j + 1;
  }
  return out;
}

// The coordinates of a point, line string or linear ring element.
std::vector<Coord> readCoords(const pugi::xml_node& node) {
  std::vector<Coord> out;
  if (auto c = child(node, "coordinates")) {
    const std::string dec = c.attribute("decimal").as_string(".");
    const std::string cs = c.attribute("cs").as_string(",");
    const std::string ts = c.attribute("ts").as_string(" ");
    std::string text = c.text().as_string();
    if (dec != "." && !dec.empty())
      for (auto& ch : text)
        if (ch == dec[0]) ch = '.';
    const bool tsBlank = ts.empty() || ts[0] == ' ';
    for (auto tuple : split(text, tsBlank ? ' ' : ts[0], tsBlank)) {
      auto parts = split(tuple, cs.empty() ? ',' : cs[0], false);
      if (parts.size() < 2) throw GeometryError("Ungültiges Koordinatenpaar in GML: '" + std::string(tuple) + "'");
      out.push_back({number(parts[0]), number(parts[1])});
    }
    return out;
  }
  auto coords = children(node, "coord");
  if (!coords.empty()) {
    for (auto c : coords) {
      auto x = child(c, "X"), y = child(c, "Y");
      if (!x || !y) throw GeometryError("gml:coord ohne X oder Y");
      out.push_back({number(x.text().as_string()), number(y.text().as_string())});
    }
    return out;
  }
  auto readList = [&](const std::string& text) {
    auto values = split(text, ' ', true);
    if (values.size() % 2 != 0) throw GeometryError("Ungerade Anzahl von Koordinaten in GML");
    for (size_t i = 0; i + 1 < values.size(); i += 2) out.push_back({number(values[i]), number(values[i + 1])});
  };
  if (auto pl = child(node, "posList")) {
    readList(pl.text().as_string());
    return out;
  }
  for (auto p : children(node, "pos")) readList(p.text().as_string());
  return out;
}

Ring readRing(const pugi::xml_node& boundary) {
  auto ring = child(boundary, "LinearRing");
  if (!ring) throw GeometryError("Ring ohne gml:LinearRing");
  Ring r = readCoords(ring);
  if (r.size() < 4) throw GeometryError("Ein Ring braucht mindestens vier Punkte");
  if (!(r.front() == r.back())) r.push_back(r.front());
  return r;
}

Polygon readPolygon(const pugi::xml_node& node) {
  Polygon p;
  auto outer = child(node, "outerBoundaryIs");
  if (!outer) outer = child(node, "exterior");
  if (!outer) throw GeometryError("gml:Polygon ohne äußeren Ring");
  p.outer = readRing(outer);
  for (const char* name : {"innerBoundaryIs", "interior"})
    for (auto inner : children(node, name)) p.holes.push_back(readRing(inner));
  return p;
}

std::vector<Coord> readLine(const pugi::xml_node& node) {
  auto c = readCoords(node);
  if (c.size() < 2) throw GeometryError("Eine Linie braucht mindestens zwei Punkte");
  return c;
}

Coord readPoint(const pugi::xml_node& node) {
  auto c = readCoords(node);
  if (c.size() != 1) throw GeometryError("Ein Punkt braucht genau eine Koordinate");
  return c.front();
}

bool isGeometryName(const std::string& n) {
  return n == "Point" || n == "LineString" || n == "Polygon" || n == "MultiPoint" ||
         n == "MultiLineString" || n == "MultiPolygon";
}

pugi::xml_node findGeometry(const pugi::xml_node& node) {
  for (auto c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    if (isGeometryName(localName(c))) return c;
    if (auto found = findGeometry(c)) return found;
  }
  return {};
}

// ---- writing ----

std::string num(double v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

std::string coordText(const std::vector<Coord>& coords) {
  std::string s;
  for (const auto& c : coords) {
    if (!s.empty()) s += ' ';
    s += num(c.x) + "," + num(c.y);
  }
  return s;
}

std::string coordinates(const std::vector<Coord>& coords) {
  return "<gml:coordinates>" + coordText(coords) + "</gml:coordinates>";
}

std::string ringGml(const Ring& r) { return "<gml:LinearRing>" + coordinates(r) + "</gml:LinearRing>"; }

std::string polygonGml(const Polygon& p, const std::string& attrs) {
  std::string s = "<gml:Polygon" + attrs + "><gml:outerBoundaryIs>" + ringGml(p.outer) + "</gml:outerBoundaryIs>";
  for (const auto& h : p.holes) s += "<gml:innerBoundaryIs>" + ringGml(h) + "</gml:innerBoundaryIs>";
  return s + "</gml:Polygon>";
}

std::string wktCoords(const std::vector<Coord>& coords) {
  std::string s = "(";
  for (size_t i = 0; i < coords.size(); ++i) {
    if (i) s += ", ";
    s += num(coords[i].x) + " " + num(coords[i].y);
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

GeosPtr toGeos(const Geometry& g) {
  GEOSWKTReader* reader = GEOSWKTReader_create_r(geos());
  GEOSGeometry* out = GEOSWKTReader_read_r(geos(), reader, g.wkt().c_str());
  GEOSWKTReader_destroy_r(geos(), reader);
  if (!out) throw GeometryError("Geometrie kann nicht gelesen werden");
  return GeosPtr(out);
}

}  // namespace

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

Geometry Geometry::fromGml(const std::string& gml) {
  pugi::xml_document doc;
  auto parsed = doc.load_string(gml.c_str());
  if (!parsed) throw GeometryError(std::string("GML kann nicht gelesen werden: ") + parsed.description());
  pugi::xml_node node = findGeometry(doc);
  if (!node) throw GeometryError("Das GML enthält keine Geometrie");
  const std::string name = localName(node);
  Geometry g;
  if (name == "Point") {
    g.kind = Kind::Point;
    g.points.push_back(readPoint(node));
  } else if (name == "MultiPoint") {
    g.kind = Kind::MultiPoint;
    for (auto m : children(node, "pointMember"))
      if (auto p = child(m, "Point")) g.points.push_back(readPoint(p));
  } else if (name == "LineString") {
    g.kind = Kind::Line;
    g.lines.push_back(readLine(node));
  } else if (name == "MultiLineString") {
    g.kind = Kind::Line;
    for (auto m : children(node, "lineStringMember"))
      if (auto l = child(m, "LineString")) g.lines.push_back(readLine(l));
  } else if (name == "Polygon") {
    g.kind = Kind::Area;
    g.polygons.push_back(readPolygon(node));
  } else {  // MultiPolygon
    g.kind = Kind::Area;
    for (const char* member : {"polygonMember", "surfaceMember"})
      for (auto m : children(node, member))
        if (auto p = child(m, "Polygon")) g.polygons.push_back(readPolygon(p));
  }
  if (g.empty()) throw GeometryError("Die Geometrie " + name + " ist leer");
  return g;
}

std::string Geometry::gmlElement() const {
  const std::string attrs = std::string(" srsName=\"") + kSrsName + "\" xmlns:gml=\"" + kGmlNamespace + "\"";
  std::string s;
  switch (kind) {
    case Kind::Point:
      return "<gml:Point" + attrs + ">" + coordinates({points.at(0)}) + "</gml:Point>";
    case Kind::MultiPoint:
      s = "<gml:MultiPoint" + attrs + ">";
      for (const auto& p : points) s += "<gml:pointMember><gml:Point>" + coordinates({p}) + "</gml:Point></gml:pointMember>";
      return s + "</gml:MultiPoint>";
    case Kind::Line:
      s = "<gml:MultiLineString" + attrs + ">";
      for (const auto& l : lines) s += "<gml:lineStringMember><gml:LineString>" + coordinates(l) + "</gml:LineString></gml:lineStringMember>";
      return s + "</gml:MultiLineString>";
    case Kind::Area:
      s = "<gml:MultiPolygon" + attrs + ">";
      for (const auto& p : polygons) s += "<gml:polygonMember>" + polygonGml(p, "") + "</gml:polygonMember>";
      return s + "</gml:MultiPolygon>";
  }
  return s;
}

std::string Geometry::gmlDocument() const {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gml:FeatureCollection xmlns:gml=\"") +
         kGmlNamespace + "\"><gml:featureMember><KartixGeometry>" + gmlElement() +
         "</KartixGeometry></gml:featureMember></gml:FeatureCollection>";
}

std::string Geometry::wkt() const {
  std::string s;
  switch (kind) {
    case Kind::Point: return "POINT (" + num(points.at(0).x) + " " + num(points.at(0).y) + ")";
    case Kind::MultiPoint:
      s = "MULTIPOINT (";
      for (size_t i = 0; i < points.size(); ++i) s += (i ? ", " : "") + wktCoords({points[i]});
      return s + ")";
    case Kind::Line:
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
  if (kind != Kind::Area) return 0;
  double a = 0;
  auto g = toGeos(*this);
  if (!GEOSArea_r(geos(), g.get(), &a)) return 0;
  return a;
}

Coord Geometry::centre() const {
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
  return GEOSIntersects_r(geos(), a.get(), b.get()) == 1;
}

bool Geometry::overlaps(const Geometry& other) const {
  auto a = toGeos(*this), b = toGeos(other);
  return GEOSRelatePattern_r(geos(), a.get(), b.get(), "T********") == 1;
}

bool Geometry::sameShape(const Geometry& other) const {
  if (kind != other.kind || partCount() != other.partCount()) return false;
  auto a = toGeos(*this), b = toGeos(other);
  return GEOSEquals_r(geos(), a.get(), b.get()) == 1;
}

}  // namespace kx::host
