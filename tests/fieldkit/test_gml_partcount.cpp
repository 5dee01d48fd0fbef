// Number of polygon parts counted in GML text.
#include <gtest/gtest.h>

#include <string>

#include "fieldkit/gml_partcount.h"

namespace {

using kx::fieldkit::CountPolygonPartsInGml;

// Exterior and interior share this ring. That is enough because the tests count elements and do
// not look at coordinates.
const char* const kRing =
    "<gml:LinearRing><gml:posList>0 0 10 0 10 10 0 10 0 0</gml:posList></gml:LinearRing>";

std::string polygon(bool withHole = false) {
  std::string text = std::string("<gml:Polygon><gml:exterior>") + kRing + "</gml:exterior>";
  if (withHole) text += std::string("<gml:interior>") + kRing + "</gml:interior>";
  return text + "</gml:Polygon>";
}

// withHole is the index of the member that gets a hole, not a flag: multiPolygon(3, 1) puts it in
// the second of three, and -1 matches none.
std::string multiPolygon(int members, int withHole) {
  std::string text = "<gml:MultiPolygon xmlns:gml=\"http://www.opengis.net/gml\">";
  for (int i = 0; i < members; ++i)
    text += "<gml:polygonMember>" + polygon(i == withHole) + "</gml:polygonMember>";
  return text + "</gml:MultiPolygon>";
}

// The name becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores.
struct CountCase {
  const char* name;
  std::string gml;
  int count;
};

class GmlPartCount : public ::testing::TestWithParam<CountCase> {};

// The error must be empty even where the count is 0: well-formed text without polygons is a valid
// answer, not a failure.
TEST_P(GmlPartCount, CountsPolygonElements) {
  const auto result = CountPolygonPartsInGml(GetParam().gml);
  EXPECT_EQ(result.count, GetParam().count);
  EXPECT_EQ(result.error, "");
}

// The cases pin down that the element name is compared literally as gml:Polygon. Another prefix
// for the same namespace, no prefix or a small p gives 0, while a gml prefix that is never
// declared still counts. Polygons in comments or text do not count, and one inside another adds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GmlPartCount,
    ::testing::Values(
        CountCase{"SinglePolygon", polygon(), 1},
        CountCase{"PolygonWithHole", polygon(true), 1},
        CountCase{"ThreePartsOneWithHole", multiPolygon(3, 1), 3},
        CountCase{"WithDeclarationAndComment",
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- <gml:Polygon/> -->" +
                      multiPolygon(2, -1),
                  2},
        CountCase{"MultiSurface",
                  "<gml:MultiSurface><gml:surfaceMember>" + polygon() +
                      "</gml:surfaceMember><gml:surfaceMember>" + polygon() +
                      "</gml:surfaceMember></gml:MultiSurface>",
                  2},
        CountCase{"NoDescentBelowMatch", "<gml:Polygon>" + polygon() + "</gml:Polygon>", 1},
        CountCase{"InsideFeature",
                  "<kx:Feature xmlns:kx=\"urn:kx\"><kx:geometry>" + polygon() +
                      "</kx:geometry><kx:name>Fläche</kx:name></kx:Feature>",
                  1},
        CountCase{"LineString",
                  "<gml:LineString><gml:posList>0 0 5 5</gml:posList></gml:LineString>", 0},
        CountCase{"Point", "<gml:Point><gml:pos>1 2</gml:pos></gml:Point>", 0},
        CountCase{"OtherPrefix",
                  "<g:MultiPolygon xmlns:g=\"http://www.opengis.net/gml\"><g:polygonMember>"
                  "<g:Polygon/></g:polygonMember></g:MultiPolygon>",
                  0},
        CountCase{"NoPrefix", "<MultiPolygon><Polygon/><Polygon/></MultiPolygon>", 0},
        CountCase{"OtherCase", "<gml:polygon/>", 0},
        CountCase{"PolygonAsText", "<a>gml:Polygon</a>", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The -1 keeps empty text apart from text without polygons, which gives 0.
TEST(GmlPartCountFailures, EmptyTextGivesMinusOneWithoutError) {
  const auto result = CountPolygonPartsInGml("");
  EXPECT_EQ(result.count, -1);
  EXPECT_EQ(result.error, "");
}

TEST(GmlPartCountFailures, TextThatIsNoXmlGivesMinusOneAndReason) {
  // The three blanks are not treated like empty text: they give a reason as well.
  for (const std::string gml : {"<gml:Polygon><gml:exterior></gml:Polygon>",
                                "<gml:MultiPolygon><gml:polygonMember>", "   ",
                                "kein XML", "<a x=></a>"}) {
    const auto result = CountPolygonPartsInGml(gml);
    EXPECT_EQ(result.count, -1) << gml;
    // The reason must name a position in the text, whatever the kind of error.
    EXPECT_NE(result.error.find("bei Zeichen"), std::string::npos) << gml << ": " << result.error;
  }
}

TEST(GmlPartCountFailures, TextCutInsideAPolygonIsNoXml) {
  const std::string gml = multiPolygon(3, 1);
  // Half the length falls inside the second polygon, after a complete first one. The result must
  // still be -1 and not the 1 found so far.
  const auto result = CountPolygonPartsInGml(gml.substr(0, gml.size() / 2));
  EXPECT_EQ(result.count, -1);
  EXPECT_FALSE(result.error.empty());
}

TEST(GmlPartCountFailures, DeepNestingDoesNotExhaustTheStack) {
  // A reader that calls itself for each level would need 200000 nested calls here. The polygon
  // sits at the innermost level, so the count of 1 proves that the whole depth was walked.
  constexpr int depth = 200000;
  std::string gml;
  for (int i = 0; i < depth; ++i) gml += "<a>";
  gml += polygon();
  for (int i = 0; i < depth; ++i) gml += "</a>";
  EXPECT_EQ(CountPolygonPartsInGml(gml).count, 1);
}

}  // namespace
