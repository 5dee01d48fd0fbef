// Geometry as GML: one reader for GML 2 and GML 3.2 that keeps every part or
// refuses the whole text, and the writer of the host's GML 2.
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

#include "foundation/platform/text.h"
#include "host/model/geometry.h"

namespace kx::host {
namespace {

// Used for writing; the reader goes by local names and does not check namespaces.
constexpr const char* kGmlNamespace = "http://www.opengis.net/gml";

// ---- walking the document without recursion ----

std::string localName(const pugi::xml_node& node) {
  // Any prefix is dropped, so "gml:Point", "x:Point" and "Point" are the same to the reader. A
  // text node has an empty name and yields an empty string.
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// The next node after node in document order, not leaving root; with
// skipChildren the subtree of node is passed over.
pugi::xml_node nextInOrder(pugi::xml_node node, const pugi::xml_node& root, bool skipChildren = false) {
  if (!skipChildren && node.first_child()) return node.first_child();
  // Without a child to descend to, the walk climbs until an ancestor has a next sibling. Reaching
  // root ends it with a null node, which callers use as their stop sign.
  while (node && node != root) {
    if (node.next_sibling()) return node.next_sibling();
    node = node.parent();
  }
  return {};
}

// Walks with a counter instead of recursion, so a deeply nested text cannot exhaust the stack
// here. The counter rises on entering a node's children and falls on leaving them.
void checkDepth(const pugi::xml_document& doc) {
  int depth = 0;
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (node.first_child()) {
      // Text is a child node as well, so an element holding just text adds a level of its own.
      if (++depth > kMaxGmlDepth)
        throw GeometryError("Das GML ist tiefer als " + std::to_string(kMaxGmlDepth) +
                            " Ebenen verschachtelt und kann nicht übernommen werden.");
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == doc) return;
    }
    if (node) node = node.next_sibling();
  }
}

// ---- what the reader knows ----

enum class Family { None, Points, Lines, Areas, Any };

// The geometry elements taken, with the kind of parts each gives.
Family familyOf(const std::string& name) {
  // A LinearRing standing alone counts as a line; inside a polygon boundary it is read by
  // polygon() and never looked up here. Any marks the generic collections, whose parts settle the
  // family.
  static const std::pair<const char*, Family> known[] = {
      {"Point", Family::Points},         {"MultiPoint", Family::Points},       {"LineString", Family::Lines},
      {"LinearRing", Family::Lines},     {"MultiLineString", Family::Lines},   {"MultiCurve", Family::Lines},
      {"Polygon", Family::Areas},        {"Surface", Family::Areas},           {"MultiPolygon", Family::Areas},
      {"MultiSurface", Family::Areas},   {"MultiGeometry", Family::Any},       {"GeometryCollection", Family::Any}};
  for (const auto& [n, f] : known)
    if (name == n) return f;
  return Family::None;
}

// GML geometry elements the host does not take; found where a geometry is
// sought, they are refused rather than searched for parts of theirs.
bool isRefusedGeometry(const std::string& name) {
  static const char* const refused[] = {"Curve",          "OrientableCurve",     "CompositeCurve", "Ring",
                                        "OrientableSurface", "CompositeSurface", "PolyhedralSurface",
                                        "TriangulatedSurface", "Tin",            "Solid",          "CompositeSolid",
                                        "MultiSolid",     "GeometricComplex",    "Shell"};
  for (const char* n : refused)
    if (name == n) return true;
  return false;
}

// Descriptive properties any GML object may carry; they hold no geometry.
bool isDescriptive(const std::string& name) {
  return name == "name" || name == "description" || name == "descriptionReference" || name == "identifier" ||
         name == "metaDataProperty";
}

// Always throws, so callers go on without a return after it. The message puts "gml:" before the
// local name whatever prefix the text used.
[[noreturn]] void refuse(const pugi::xml_node& node) {
  throw GeometryError("Die Geometrie enthält ein Element gml:" + localName(node) +
                      ", das nicht übernommen werden kann.");
}

// The element children of a node that carry content (descriptive ones left out).
std::vector<pugi::xml_node> contentOf(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> out;
  // Texts and comments between the elements are dropped here too, so callers can count the result
  // to check how many children there are.
  for (auto c : node.children())
    if (c.type() == pugi::node_element && !isDescriptive(localName(c))) out.push_back(c);
  return out;
}

// ---- numbers and coordinates ----

// A finite number; anything else refuses the element it stands in.
double number(std::string_view text, const pugi::xml_node& where) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  double v = 0;
  // from_chars ignores the locale and takes no leading blank or plus sign, which is why the loop
  // above strips them.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "12.5m" is refused. "inf" and "nan" do parse, and it is
  // isfinite that turns them away.
  if (text.empty() || ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) refuse(where);
  return v;
}

// In whitespace mode a run of blanks separates once. With a separator character, empty pieces
// inside are kept, so "1,,2" gives three pieces and number() refuses the middle one; a separator
// at the very end adds no piece. The views point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep, bool whitespace) {
  std::vector<std::string_view> out;
  auto isSep = [&](char c) { return whitespace ? (c == ' ' || c == '\t' || c == '\r' || c == '\n') : c == sep; };
  size_t i = 0;
  while (i < text.size()) {
    while (whitespace && i < text.size() && isSep(text[i])) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && !isSep(text[j])) ++j;
    out.push_back(text.substr(i, j - i));
    i = whitespace ? j : j + 1;
  }
  return out;
}

// The srsDimension that holds for an element: its own or its nearest
// ancestor's; 0 when none is given.
int declaredDimension(pugi::xml_node node) {
  for (; node; node = node.parent())
    if (auto a = node.attribute("srsDimension")) return a.as_int(-1);
  return 0;
}

// Serves one read: the recursive methods add their parts to g_ and throw on the first thing they
// cannot take, so a half-filled geometry never reaches the caller. geometry() handles an element
// and member() the elements below a collection's member, each calling the other.
class Reader {
 public:
  Geometry read(const pugi::xml_node& root);

 private:
  Coord coord(const std::vector<std::string_view>& values, const pugi::xml_node& where);
  std::vector<Coord> coords(const pugi::xml_node& node);
  std::vector<Coord> line(const pugi::xml_node& node);
  Ring ring(const pugi::xml_node& node);
  Polygon polygon(const pugi::xml_node& node);
  void geometry(const pugi::xml_node& node, Family allowed);
  void member(const pugi::xml_node& node, Family allowed, bool several);
  void addPart(Family family, const pugi::xml_node& node);

  Geometry g_;
  // None until the first part is met; from then on addPart refuses a part of another family.
  Family family_ = Family::None;
};

Coord Reader::coord(const std::vector<std::string_view>& values, const pugi::xml_node& where) {
  if (values.size() != 2 && values.size() != 3) refuse(where);
  Coord c{number(values[0], where), number(values[1], where)};
  if (values.size() == 3) {
    c.z = number(values[2], where);
    // One coordinate with a height is enough to mark the whole geometry as three-dimensional;
    // coordinates without one keep z = 0. A declared srsDimension alone does not set this.
    g_.srsDimension = 3;
  }
  return c;
}

// The coordinates of a point, line string or linear ring element.
std::vector<Coord> Reader::coords(const pugi::xml_node& node) {
  // Coordinates from several children are appended in document order, whichever of the notations
  // each child uses.
  std::vector<Coord> out;
  for (auto c : contentOf(node)) {
    const std::string name = localName(c);
    if (name == "coordinates") {
      // The text may declare its own separators, and the first character of each counts. With
      // decimal "," and cs ";", the text "1,5;2,5 3,0;4,0" becomes (1.5, 2.5) and (3, 4).
      const std::string dec = c.attribute("decimal").as_string(".");
      const std::string cs = c.attribute("cs").as_string(",");
      const std::string ts = c.attribute("ts").as_string(" ");
      std::string text = c.text().as_string();
      // Decimal signs are replaced before splitting. If decimal is "," while cs stays at its
      // default ",", "1,2" turns into the single value "1.2" and coord() refuses it.
      if (dec != "." && !dec.empty())
        for (auto& ch : text)
          if (ch == dec[0]) ch = '.';
      // A blank separator means any whitespace, so tuples on separate lines are split as well.
      const bool tsBlank = ts.empty() || ts[0] == ' ';
      for (auto tuple : split(text, tsBlank ? ' ' : ts[0], tsBlank))
        out.push_back(coord(split(tuple, cs.empty() ? ',' : cs[0], false), c));
    } else if (name == "coord") {
      std::vector<std::string_view> values;
      std::vector<std::string> texts;
      for (auto axis : contentOf(c)) {
        const std::string a = localName(axis);
        // The expected position must equal the number of axes read so far, which enforces X, Y, Z
        // in this order without gaps or repeats. A Y at the start expects 1 but finds 0 and is
        // refused; 9 can never match.
        const size_t expected = a == "X" ? 0 : a == "Y" ? 1 : a == "Z" ? 2 : 9;
        if (expected != texts.size()) refuse(axis);
        texts.push_back(axis.text().as_string());
      }
      // The views are taken once texts is complete: growing the vector moves its strings and could
      // leave earlier views dangling.
      for (const auto& t : texts) values.push_back(t);
      out.push_back(coord(values, c));
    } else if (name == "pos" || name == "posList") {
      auto values = split(c.text().as_string(), ' ', true);
      int dim = declaredDimension(c);
      // Without a declared dimension a pos is one coordinate of as many values as it has, while a
      // posList is read in pairs: "1 2 3 4 5 6" gives three coordinates, or two with srsDimension
      // 3.
      if (dim == 0) dim = name == "pos" ? static_cast<int>(values.size()) : 2;
      // Checked before the loop, so that each step below finds a full group of dim values.
      if ((dim != 2 && dim != 3) || values.empty() || values.size() % static_cast<size_t>(dim) != 0) refuse(c);
      for (size_t i = 0; i < values.size(); i += static_cast<size_t>(dim)) {
        const auto from = values.begin() + static_cast<std::ptrdiff_t>(i);
        out.push_back(coord(std::vector<std::string_view>(from, from + dim), c));
      }
    } else {
      refuse(c);
    }
  }
  return out;
}

std::vector<Coord> Reader::line(const pugi::xml_node& node) {
  auto c = coords(node);
  if (c.size() < 2) refuse(node);
  return c;
}

Ring Reader::ring(const pugi::xml_node& node) {
  Ring r = coords(node);
  // The count is taken before closing: a triangle given as three coordinates without its closing
  // one is refused, while four open coordinates pass and gain a fifth. The comparison below
  // includes the height.
  if (r.size() < 4) refuse(node);
  if (!(r.front() == r.back())) r.push_back(r.front());
  return r;
}

// gml:Polygon and gml:PolygonPatch: one outer ring, any number of inner ones.
Polygon Reader::polygon(const pugi::xml_node& node) {
  Polygon p;
  bool outer = false;
  // Boundaries may come in any order, so a hole can precede the outer ring; whether an outer ring
  // was there at all is checked after the loop.
  for (auto boundary : contentOf(node)) {
    const std::string name = localName(boundary);
    const bool isOuter = name == "outerBoundaryIs" || name == "exterior";
    if (!isOuter && name != "innerBoundaryIs" && name != "interior") refuse(boundary);
    if (isOuter && outer) refuse(boundary);
    auto rings = contentOf(boundary);
    if (rings.size() != 1) refuse(boundary);
    if (localName(rings[0]) != "LinearRing") refuse(rings[0]);
    (isOuter ? p.outer : p.holes.emplace_back()) = ring(rings[0]);
    outer |= isOuter;
  }
  if (!outer) refuse(node);
  return p;
}

void Reader::addPart(Family family, const pugi::xml_node& node) {
  if (family_ != Family::None && family_ != family) refuse(node);  // one object has parts of one kind
  family_ = family;
}

// A member property: one geometry (several for the plural members, as
// gml:surfaceMembers), each of the family the collection allows.
void Reader::member(const pugi::xml_node& node, Family allowed, bool several) {
  auto content = contentOf(node);
  // A member without content is refused, so an empty part cannot vanish unnoticed.
  if (content.empty() || (!several && content.size() != 1)) refuse(node);
  for (auto c : content) geometry(c, allowed);
}

void Reader::geometry(const pugi::xml_node& node, Family allowed) {
  const std::string name = localName(node);
  const Family family = familyOf(name);
  // A generic collection passes whatever family is allowed, because its members are checked in
  // turn: a MultiGeometry inside a MultiPoint may still hold just points.
  if (family == Family::None || (allowed != Family::Any && family != Family::Any && family != allowed)) refuse(node);
  if (name == "Point") {
    auto c = coords(node);
    if (c.size() != 1) refuse(node);
    addPart(Family::Points, node);
    g_.points.push_back(c.front());
  } else if (name == "LineString") {
    addPart(Family::Lines, node);
    g_.lines.push_back(line(node));
  } else if (name == "LinearRing") {
    // Kept as a line, but held to the rules of a ring: at least four coordinates, closed if need
    // be.
    addPart(Family::Lines, node);
    g_.lines.push_back(ring(node));
  } else if (name == "Polygon") {
    addPart(Family::Areas, node);
    g_.polygons.push_back(polygon(node));
  } else if (name == "Surface") {
    auto content = contentOf(node);
    if (content.empty()) refuse(node);
    if (content.size() > 1) refuse(content[1]);
    if (localName(content[0]) != "patches" && localName(content[0]) != "polygonPatches") refuse(content[0]);
    auto patches = contentOf(content[0]);
    if (patches.empty()) refuse(content[0]);
    // Each patch becomes a polygon part of its own; patches are not merged.
    for (auto patch : patches) {
      if (localName(patch) != "PolygonPatch") refuse(patch);
      addPart(Family::Areas, patch);
      g_.polygons.push_back(polygon(patch));
    }
  } else {
    // The collections: members of their own family (any for the generic ones).
    static const std::pair<const char*, const char*> memberNames[] = {
        {"MultiPoint", "pointMember"},       {"MultiLineString", "lineStringMember"},
        {"MultiCurve", "curveMember"},       {"MultiPolygon", "polygonMember"},
        {"MultiSurface", "surfaceMember"},   {"MultiGeometry", "geometryMember"},
        {"GeometryCollection", "geometryMember"}};
    std::string single;
    for (const auto& [collection, m] : memberNames)
      if (name == collection) single = m;
    auto content = contentOf(node);
    if (content.empty()) throw GeometryError("Die Geometrie gml:" + name + " ist leer.");
    for (auto m : content) {
      const std::string mn = localName(m);
      // A generic collection inside another takes the outer one's family.
      const Family inner = family == Family::Any ? allowed : family;
      // The singular member holds exactly one geometry, the plural one or more: "surfaceMember"
      // against "surfaceMembers". Any other element refuses the collection.
      if (mn == single)
        member(m, inner, false);
      else if (mn == single + "s")
        member(m, inner, true);
      else
        refuse(m);
    }
  }
}

Geometry Reader::read(const pugi::xml_node& root) {
  const std::string name = localName(root);
  geometry(root, Family::Any);
  if (g_.points.empty() && g_.lines.empty() && g_.polygons.empty())
    throw GeometryError("Die Geometrie gml:" + name + " ist leer.");
  switch (family_) {
    // The kind follows the outermost element, not the count: a MultiPoint or MultiGeometry holding
    // one point stays a MultiPoint, which gmlElement() writes differently from a Point.
    case Family::Points: g_.kind = name == "Point" ? Geometry::Kind::Point : Geometry::Kind::MultiPoint; break;
    case Family::Lines: g_.kind = Geometry::Kind::Line; break;
    default: g_.kind = Geometry::Kind::Area; break;
  }
  // The reference system: the geometry's own, else the first one inside it.
  for (pugi::xml_node n = root; n; n = nextInOrder(n, root))
    if (auto srs = n.attribute("srsName")) {
      // The search starts at the geometry element and goes down, so an srsName on an enclosing
      // element is not seen. If none is found, the default of Geometry stays.
      g_.srsName = srs.as_string();
      break;
    }
  return g_;
}

// The geometry element of a document: the first element that is a geometry
// (envelopes of gml:boundedBy are passed over). A second geometry beside it,
// or a geometry of a kind the host does not take, refuses the text.
pugi::xml_node findGeometry(const pugi::xml_document& doc) {
  // The walk goes on after the first hit, since only a full pass shows that no second geometry
  // follows.
  pugi::xml_node found;
  pugi::xml_node node = doc.first_child();
  while (node) {
    bool skip = false;
    if (node.type() == pugi::node_element) {
      const std::string name = localName(node);
      if (name == "boundedBy") {
        skip = true;
      } else if (familyOf(name) != Family::None || isRefusedGeometry(name)) {
        if (found || isRefusedGeometry(name)) refuse(node);
        found = node;
        // Elements inside the geometry are passed over here, so its parts do not count as second
        // geometries; Reader judges them later.
        skip = true;
      }
    }
    node = nextInOrder(node, doc, skip);
  }
  return found;
}

// ---- writing ----

std::string coordinates(const std::vector<Coord>& coords, bool withHeight) {
  // Written with the separators coords() assumes when none are declared: "1.5,2 3,4" is two
  // coordinates.
  std::string s = "<gml:coordinates>";
  for (size_t i = 0; i < coords.size(); ++i) {
    if (i) s += ' ';
    s += coordinateText(coords[i].x) + "," + coordinateText(coords[i].y);
    if (withHeight) s += "," + coordinateText(coords[i].z);
  }
  return s + "</gml:coordinates>";
}

}  // namespace

Geometry Geometry::fromGml(const std::string& gml) {
  pugi::xml_document doc;
  auto parsed = doc.load_string(gml.c_str());
  if (!parsed) throw GeometryError(std::string("GML kann nicht gelesen werden: ") + parsed.description());
  // Must come before the Reader, which recurses through nested collections; the limit bounds that
  // recursion.
  checkDepth(doc);
  pugi::xml_node node = findGeometry(doc);
  if (!node) throw GeometryError("Das GML enthält keine Geometrie");
  return Reader().read(node);
}

std::string Geometry::gmlElement() const {
  // srsName may come from a text that was read, so it is escaped to keep the attribute well
  // formed.
  const std::string attrs = " srsName=\"" + platform::escapeXml(srsName) + "\" xmlns:gml=\"" + kGmlNamespace + "\"";
  const bool z = srsDimension == 3;
  auto ring = [&](const Ring& r) { return "<gml:LinearRing>" + coordinates(r, z) + "</gml:LinearRing>"; };
  std::string s;
  switch (kind) {
    case Kind::Point:
      return "<gml:Point" + attrs + ">" + coordinates({points.at(0)}, z) + "</gml:Point>";
    case Kind::MultiPoint:
      s = "<gml:MultiPoint" + attrs + ">";
      for (const auto& p : points)
        s += "<gml:pointMember><gml:Point>" + coordinates({p}, z) + "</gml:Point></gml:pointMember>";
      return s + "</gml:MultiPoint>";
    // Lines and areas are written as collections even with a single part, so the element name
    // depends on the kind alone.
    case Kind::Line:
      s = "<gml:MultiLineString" + attrs + ">";
      for (const auto& l : lines)
        s += "<gml:lineStringMember><gml:LineString>" + coordinates(l, z) + "</gml:LineString></gml:lineStringMember>";
      return s + "</gml:MultiLineString>";
    case Kind::Area:
      s = "<gml:MultiPolygon" + attrs + ">";
      for (const auto& p : polygons) {
        s += "<gml:polygonMember><gml:Polygon><gml:outerBoundaryIs>" + ring(p.outer) + "</gml:outerBoundaryIs>";
        for (const auto& h : p.holes) s += "<gml:innerBoundaryIs>" + ring(h) + "</gml:innerBoundaryIs>";
        s += "</gml:Polygon></gml:polygonMember>";
      }
      return s + "</gml:MultiPolygon>";
  }
  return s;
}

std::string Geometry::gmlDocument() const {
  // fromGml() can read this document back: findGeometry() walks through the wrapping elements,
  // none of which is a geometry name, to the one inside.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gml:FeatureCollection xmlns:gml=\"") +
         kGmlNamespace + "\"><gml:featureMember><KartixGeometry>" + gmlElement() +
         "</KartixGeometry></gml:featureMember></gml:FeatureCollection>";
}

std::string coordinateText(double v) {
  // The shortest form of a double needs at most 24 characters, so 32 suffice. The output ignores
  // the locale, always has a decimal point and may use an exponent, as in 1e+30.
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}

}  // namespace kx::host
