// Geometry: the element found in the host's GML and the feature collection
// the host creates an imported object from.
#include <gtest/gtest.h>

#include "jobbridge/documents/documents.h"

namespace kx::jobbridge {
namespace {

// The leading space lets the declaration follow a tag name directly.
const std::string kNs = " xmlns:gml=\"http://www.opengis.net/gml\"";

// The geometry sits below three wrapping elements, so the search has to descend to reach it. The
// root binds the gml prefix, which the fragments passed in use without declaring it.
std::string hostGml(const std::string& geometry) {
  return "<gml:FeatureCollection" + kNs + "><gml:featureMember><KartixGeometry>" + geometry +
         "</KartixGeometry></gml:featureMember></gml:FeatureCollection>";
}

// Each case gives a GML fragment, a geometry type and the element expected for it. Types 0 and 99
// still find the multi geometry that is there, whereas types 2 and 3 yield nothing when the
// document holds another kind: type 2 on the polygon, type 3 on the point.
TEST(FindGeometryElement, FirstSoughtElementByGeometryType) {
  const std::string multiPolygon =
      "<gml:MultiPolygon><gml:polygonMember><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>"
      "0,0 1,0 1,1 0,0</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember>"
      "</gml:MultiPolygon>";
  const std::string multiPoint =
      "<gml:MultiPoint><gml:pointMember><gml:Point><gml:coordinates>1,2</gml:coordinates></gml:Point>"
      "</gml:pointMember><gml:pointMember><gml:Point><gml:coordinates>3,4</gml:coordinates></gml:Point>"
      "</gml:pointMember></gml:MultiPoint>";
  const std::string point = "<gml:Point><gml:coordinates>5,6</gml:coordinates></gml:Point>";
  struct Case {
    std::string gml;
    int32_t geoType;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {multiPolygon, 3, "gml:MultiPolygon"},   // before the gml:Polygon inside it
      {multiPolygon, 0, "gml:MultiPolygon"},
      {multiPolygon, 2, std::nullopt},
      {multiPoint, 1, "gml:MultiPoint"},       // the whole multipoint, not its first point
      {multiPoint, 99, "gml:MultiPoint"},
      {multiPoint, 6, "gml:Point"},
      {point, 6, "gml:Point"},
      {point, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = FindGeometryElement(hostGml(c.gml), c.geoType);
    // Has to be an ASSERT: if an element were found where none is expected, the code below would
    // dereference an empty c.found.
    ASSERT_EQ(found.has_value(), c.found.has_value()) << c.gml << " type " << c.geoType;
    if (!found) continue;
    EXPECT_EQ(found->qualifiedName, *c.found);
    // Type 6 on the multipoint finds a point inside it, whose XML is just part of c.gml, so there
    // the name alone is compared. In the other cases the element found is the whole fragment and
    // must come back character for character.
    if (*c.found != "gml:Point" || c.gml == point) {
      EXPECT_EQ(found->xml, c.gml);
    }
  }
  // An element that is not closed is an error, not a search without a result.
  EXPECT_THROW(FindGeometryElement("<gml:Point>", 6), DocumentError);
}

TEST(FindGeometryElement, GeometryTypeWord) {
  // Type 1 gives "none" here although FindGeometryElement finds a multipoint for it; the two
  // functions do not cover the same types.
  const std::pair<int32_t, const char*> cases[] = {{3, "polygon"}, {2, "polyline"}, {6, "point"}, {1, "none"}, {0, "none"}};
  for (const auto& [type, word] : cases) EXPECT_EQ(GeometryTypeWord(type), word);
}

// The name B-1 and the class 77 are fixed in this text, so a case compared with it must pass
// exactly these two values.
const std::string kHead =
    "<featureCollection xmlns=\"http://www.nordvik.de/xml/schemas/KARTIXFeatures\" "
    "xmlns:gml=\"http://www.opengis.net/gml\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.nordvik.de/xml/schemas/KARTIXFeatures KARTIXFeatures.xsd\">"
    "<gml:featureMember><KartixFeature><gml:name>B-1</gml:name><classid>77</classid>";
// The blanks between the closing tags belong to the expected text, since the comparison is exact.
const std::string kTail = "</KartixFeature> </gml:featureMember> </featureCollection>";

TEST(BuildFeatureCollection, WrapsTheGeometryByItsElementName) {
  struct Case {
    std::string name;
    std::string xml;
    std::string property;
  };
  // Multi geometries and the point go into a property element named after them. A single polygon
  // is first wrapped in a multipolygon that brings its own srsName and namespace, and a single
  // line string is passed through with no property element.
  const Case cases[] = {
      {"gml:MultiPolygon", "<gml:MultiPolygon/>", "<gml:multiPolygonProperty><gml:MultiPolygon/></gml:multiPolygonProperty>"},
      {"gml:MultiLineString", "<gml:MultiLineString/>",
       "<gml:multiLineStringProperty><gml:MultiLineString/></gml:multiLineStringProperty>"},
      {"gml:Point", "<gml:Point/>", "<gml:pointProperty><gml:Point/></gml:pointProperty>"},
      {"gml:MultiPoint", "<gml:MultiPoint/>", "<gml:multiPointProperty><gml:MultiPoint/></gml:multiPointProperty>"},
      {"gml:Polygon", "<gml:Polygon/>",
       "<gml:multiPolygonProperty><gml:MultiPolygon srsName=\"EPSG:25832\" xmlns:gml=\"http://www.opengis.net/gml\">"
       "<gml:polygonMember><gml:Polygon/></gml:polygonMember></gml:MultiPolygon></gml:multiPolygonProperty>"},
      {"gml:LineString", "<gml:LineString/>", "<gml:LineString/>"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildFeatureCollection("B-1", 77, {c.name, c.xml}), kHead + c.property + kTail);
}

TEST(BuildFeatureCollection, TurnsGml32IntoGml2AndEscapesTheLocalId) {
  // The namespace is written with capitals here, so its recognition must not depend on case. Only
  // the namespace changes: the gml:pos element stays as it is.
  const Geometry g {"gml:Point", "<gml:Point xmlns:gml=\"HTTP://www.opengis.net/GML/3.2\"><gml:pos>1 2</gml:pos></gml:Point>"};
  const std::string text = BuildFeatureCollection("A&B <1>", 5, g);
  EXPECT_NE(text.find("<gml:name>A&amp;B &lt;1&gt;</gml:name><classid>5</classid><gml:pointProperty>"
                      "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:pos>1 2</gml:pos></gml:Point>"),
            std::string::npos)
      << text;
  // The search above proves one replacement; this one rules out a leftover anywhere in the text.
  EXPECT_EQ(text.find("3.2"), std::string::npos);
}

}  // namespace
}  // namespace kx::jobbridge
