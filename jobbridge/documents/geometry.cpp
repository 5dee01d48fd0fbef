/*
 * Finds, checks and wraps GML geometry. For the host's text, FindGeometryElement walks the tree in
 * document order and returns the first element of a sought name as text. For a geometry that was
 * read, GeometryFault walks the same way and tests each coordinate element, returning an empty
 * string when nothing is wrong. BuildFeatureCollection puts the geometry text into the property
 * its name calls for and turns its namespace into GML 2.
 */
#include "jobbridge/documents/geometry.h"

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "foundation/platform/text.h"
#include "jobbridge/documents/errors.h"
#include "jobbridge/documents/namespaces.h"
#include "jobbridge/documents/xml_names.h"

namespace kx::jobbridge {

namespace {

// The next element after `node` in document order (depth-first), staying
// below `top`; an empty node at the end.
pugi::xml_node nextInOrder(pugi::xml_node node, const pugi::xml_node& top) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element) return child;
  // Climbs until a following sibling element turns up. Stopping at top keeps the walk from running
  // on into the siblings of top itself.
  while (node && node != top) {
    for (pugi::xml_node sibling = node.next_sibling(); sibling; sibling = sibling.next_sibling())
      if (sibling.type() == pugi::node_element) return sibling;
    node = node.parent();
  }
  return {};
}

std::vector<std::string_view> soughtNames(int32_t geoType) {
  // The order within a list does not matter, since the document's order decides. A multipolygon is
  // found before its own polygons because a parent is visited before its children.
  switch (geoType) {
    case 3: return {"gml:MultiPolygon", "gml:Polygon"};
    case 2: return {"gml:MultiLineString"};
    case 6: return {"gml:Point"};
    case 1: return {"gml:MultiPoint"};
    default: return {"gml:MultiPolygon", "gml:Polygon", "gml:MultiLineString", "gml:MultiPoint", "gml:Point"};
  }
}

// Whether the text is one finite number ("+" allowed, no hexadecimal).
bool isFiniteNumber(std::string_view text) {
  // from_chars takes no leading plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be used up, so "12abc" fails although 12 was read. The isfinite test is
  // needed because from_chars also accepts "inf" and "nan".
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// The pieces of a text between any of the separators, empty pieces left out.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The extra round at i == text.size() closes the last piece, and testing it first keeps
    // text[i] in range. "1, 2" split at comma and blank gives "1" and "2"; the empty piece between
    // the two separators is dropped.
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

constexpr std::string_view kBlanks = " \t\r\n";

// Checks the numbers of one coordinate element; counts them into `numbers`.
std::string coordinateFault(const pugi::xml_node& element, size_t& numbers) {
  // An empty result means no fault, also for elements that hold no coordinates; those leave the
  // count as it was.
  const std::string_view name = LocalName(element.name());
  std::string text = element.text().get();
  std::vector<std::string_view> values;
  if (name == "coordinates") {
    const std::string decimal = element.attribute("decimal").as_string(".");
    std::string cs = element.attribute("cs").as_string(",");
    std::string ts = element.attribute("ts").as_string(" ");
    if (decimal.size() != 1 || cs.size() != 1 || ts.size() != 1) return "ungültige Trennzeichen in " + std::string(element.name());
    // The blank stands for any white space, so line breaks and tabs between tuples separate them
    // too.
    if (ts == " ") ts = std::string(kBlanks);
    // Must come before the split and works on a copy of the text. With decimal="," cs=" " ts=";"
    // the text "1,5 2,5;3,5 4,5" becomes "1.5 2.5;3.5 4.5" and gives four numbers.
    if (decimal[0] != '.')
      for (char& c : text)
        if (c == decimal[0]) c = '.';
    values = split(text, cs + ts);
  } else if (name == "pos" || name == "posList") {
    values = split(text, kBlanks);
  } else if (name == "X" || name == "Y" || name == "Z") {
    // These elements hold exactly one number each, so blanks are only trimmed; an element with
    // nothing but blanks is a fault.
    const std::string trimmed = platform::trimText(text);
    if (!isFiniteNumber(trimmed)) return "keine Zahl in " + std::string(element.name()) + ": " + trimmed;
    ++numbers;
    return {};
  } else {
    return {};
  }
  if (values.empty()) return "keine Koordinaten in " + std::string(element.name());
  for (std::string_view v : values) {
    if (!isFiniteNumber(v)) return "keine Zahl in " + std::string(element.name()) + ": " + std::string(v);
    ++numbers;
  }
  return {};
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every occurrence of `from`, compared without regard to letter case, replaced by `to`.
std::string replaceIgnoringCase(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // The length test comes first so that the comparison never reads past the end. The sought text
    // must not be empty, as i would then not move on.
    bool match = i + from.size() <= text.size();
    for (size_t k = 0; match && k < from.size(); ++k) match = lowerAscii(text[i + k]) == lowerAscii(from[k]);
    if (match) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

struct PropertyWrapper {
  std::string_view name;
  std::string before;
  std::string after;
};

PropertyWrapper wrapperFor(std::string_view qualifiedName) {
  if (qualifiedName == "gml:MultiPolygon") return {qualifiedName, "<gml:multiPolygonProperty>", "</gml:multiPolygonProperty>"};
  if (qualifiedName == "gml:MultiLineString")
    return {qualifiedName, "<gml:multiLineStringProperty>", "</gml:multiLineStringProperty>"};
  if (qualifiedName == "gml:MultiPoint") return {qualifiedName, "<gml:multiPointProperty>", "</gml:multiPointProperty>"};
  if (qualifiedName == "gml:Point") return {qualifiedName, "<gml:pointProperty>", "</gml:pointProperty>"};
  // The host gets a lone polygon as the single member of a multipolygon, so the opening and
  // closing parts carry the extra elements around it.
  if (qualifiedName == "gml:Polygon")
    return {qualifiedName,
            std::string("<gml:multiPolygonProperty><gml:MultiPolygon srsName=\"EPSG:25832\" xmlns:gml=\"") + kGml2Namespace +
                "\"><gml:polygonMember>",
            "</gml:polygonMember></gml:MultiPolygon></gml:multiPolygonProperty>"};
  // Other names go into the feature with no property element around them.
  return {qualifiedName, "", ""};
}

}  // namespace

std::string GeometryTypeWord(int32_t hostGeometryType) {
  switch (hostGeometryType) {
    case 3: return "polygon";
    case 2: return "polyline";
    case 6: return "point";
    default: return "none";
  }
}

std::string ElementText(const pugi::xml_node& element) {
  // Only the element's own attributes are printed. A gml prefix declared on an ancestor is
  // therefore missing from the text; BuildFeatureCollection declares it on its root.
  std::ostringstream out;
  element.print(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

std::optional<Geometry> FindGeometryElement(std::string_view hostGml, int32_t hostGeometryType) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(hostGml.data(), hostGml.size());
  if (!parsed) throw DocumentError(std::string("Die Geometrie des Objekts ist kein gültiges XML: ") + parsed.description());
  const auto names = soughtNames(hostGeometryType);
  const pugi::xml_node top = doc.document_element();
  for (pugi::xml_node node = top; node; node = nextInOrder(node, top)) {
    for (std::string_view name : names)
      if (name == node.name()) return Geometry {node.name(), ElementText(node)};
  }
  return std::nullopt;
}

std::string GeometryFault(const pugi::xml_node& element) {
  static constexpr std::array<std::string_view, 11> kGeometryNames = {
      "Point", "MultiPoint", "LineString", "MultiLineString", "LinearRing", "Polygon",
      "MultiPolygon", "Curve", "MultiCurve", "Surface", "MultiSurface"};
  // An empty node, as a failed lookup in pugixml returns, ends here too.
  if (element.type() != pugi::node_element) return "GML2 enthält keine Geometrie";
  bool known = false;
  for (std::string_view name : kGeometryNames) known = known || name == LocalName(element.name());
  if (!known) return "unbekanntes Geometrieelement " + std::string(element.name());
  size_t numbers = 0;
  for (pugi::xml_node node = element; node; node = nextInOrder(node, element)) {
    const std::string fault = coordinateFault(node, numbers);
    if (!fault.empty()) return "Geometrie nicht lesbar: " + fault;
  }
  // Catches a known geometry element without any coordinate element below it; an empty coordinate
  // list was already refused in coordinateFault.
  if (numbers == 0) return "Geometrie ohne Koordinaten";
  return {};
}

std::string BuildFeatureCollection(std::string_view localId, int32_t hostClassId, const Geometry& geometry) {
  const PropertyWrapper wrapper = wrapperFor(geometry.qualifiedName);
  std::string text = std::string("<featureCollection xmlns=\"") + kHostFeatureNamespace + "\" xmlns:gml=\"" +
                     kGml2Namespace + "\" xmlns:xsi=\"" + kXmlSchemaInstanceNamespace + "\" xsi:schemaLocation=\"" +
                     kHostFeatureNamespace + " KARTIXFeatures.xsd\"><gml:featureMember><KartixFeature><gml:name>" +
                     platform::escapeXml(localId) + "</gml:name><classid>" + std::to_string(hostClassId) + "</classid>";
  text += wrapper.before;
  // Replaced wherever it occurs in the text, so a namespace declared on the geometry itself agrees
  // with the one on the root. The geometry is inserted as XML, while the local id above is escaped
  // as plain text.
  text += replaceIgnoringCase(geometry.xml, kGml32Namespace, kGml2Namespace);
  text += wrapper.after;
  text += "</KartixFeature> </gml:featureMember> </featureCollection>";
  return text;
}

}  // namespace kx::jobbridge
