#include <gtest/gtest.h>

#include "host/model/geometry.h"

using kx::host::Geometry;
using kx::host::GeometryError;

namespace {
const char* kSquareWithHole =
    "<gml:Polygon xmlns:gml=\"http://www.opengis.net/gml\"><gml:outerBoundaryIs><gml:LinearRing>"
    "<gml:coordinates>0,0 10,0 10,10 0,10 0,0</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs>"
    "<gml:innerBoundaryIs><gml:LinearRing><gml:coordinates>2,2 4,2 4,4 2,4 2,2</gml:coordinates>"
    "</gml:LinearRing></gml:innerBoundaryIs></gml:Polygon>";
}

TEST(Geometry, AreaCentreAndHoleOfAPolygon) {
  Geometry g = Geometry::fromGml(kSquareWithHole);
  EXPECT_EQ(g.drawType(), 3);
  ASSERT_EQ(g.polygons.size(), 1u);
  EXPECT_EQ(g.polygons[0].holes.size(), 1u);
  EXPECT_DOUBLE_EQ(g.area(), 96.0);
  // Centroid of the square minus the hole: (5*100 - 3*4) / 96.
  EXPECT_NEAR(g.centre().x, 488.0 / 96.0, 1e-9);
  EXPECT_NEAR(g.centre().y, 488.0 / 96.0, 1e-9);
}

TEST(Geometry, GmlRoundTripKeepsEveryKind) {
  const char* cases[] = {
      kSquareWithHole,
      "<gml:MultiPolygon xmlns:gml=\"http://www.opengis.net/gml\"><gml:polygonMember><gml:Polygon><gml:outerBoundaryIs>"
      "<gml:LinearRing><gml:coordinates>404000.5,5757000 404010,5757000 404010,5757010 404000.5,5757000"
      "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember><gml:polygonMember>"
      "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>1,1 2,1 2,2 1,1</gml:coordinates>"
      "</gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember></gml:MultiPolygon>",
      "<gml:LineString xmlns:gml=\"http://www.opengis.net/gml\"><gml:coordinates>1,2 3,4 5,6</gml:coordinates></gml:LineString>",
      "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:coord><gml:X>7.25</gml:X><gml:Y>8</gml:Y></gml:coord></gml:Point>",
      "<gml:Point xmlns:gml=\"http://www.opengis.net/gml\"><gml:pos>1 2</gml:pos></gml:Point>",
      "<gml:MultiPoint xmlns:gml=\"http://www.opengis.net/gml\"><gml:pointMember><gml:Point><gml:coordinates>1,2"
      "</gml:coordinates></gml:Point></gml:pointMember><gml:pointMember><gml:Point><gml:coordinates>3,4"
      "</gml:coordinates></gml:Point></gml:pointMember></gml:MultiPoint>",
  };
  for (const char* gml : cases) {
    Geometry g = Geometry::fromGml(gml);
    EXPECT_EQ(Geometry::fromGml(g.gmlDocument()), g) << gml;
    EXPECT_EQ(Geometry::fromGml(g.gmlElement()), g) << gml;
  }
}

TEST(Geometry, IntersectionAndOverlap) {
  auto square = [](double x, double y, double s) {
    return Geometry::fromGml("<gml:Polygon xmlns:gml=\"http://www.opengis.net/gml\"><gml:outerBoundaryIs><gml:LinearRing>"
                             "<gml:coordinates>" + std::to_string(x) + "," + std::to_string(y) + " " +
                             std::to_string(x + s) + "," + std::to_string(y) + " " + std::to_string(x + s) + "," +
                             std::to_string(y + s) + " " + std::to_string(x) + "," + std::to_string(y + s) + " " +
                             std::to_string(x) + "," + std::to_string(y) +
                             "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>");
  };
  Geometry a = square(0, 0, 10);
  EXPECT_TRUE(a.intersects(square(5, 5, 10)));
  EXPECT_TRUE(a.overlaps(square(5, 5, 10)));
  EXPECT_TRUE(a.intersects(square(10, 0, 5)));   // touching edge
  EXPECT_FALSE(a.overlaps(square(10, 0, 5)));    // shares no area
  EXPECT_FALSE(a.intersects(square(20, 20, 1)));
  // Inside the hole: no overlap with the holed polygon.
  EXPECT_FALSE(Geometry::fromGml(kSquareWithHole).overlaps(square(2.5, 2.5, 1)));
}

TEST(Geometry, BadGmlIsRefusedWithAMessage) {
  for (const char* bad : {"", "<a/>", "<gml:Point xmlns:gml=\"x\"><gml:coordinates>1</gml:coordinates></gml:Point>",
                          "<gml:Point xmlns:gml=\"x\"><gml:coordinates>a,b</gml:coordinates></gml:Point>",
                          "<gml:Polygon xmlns:gml=\"x\"><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 1,1"
                          "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>"})
    EXPECT_THROW(Geometry::fromGml(bad), GeometryError) << bad;
}
