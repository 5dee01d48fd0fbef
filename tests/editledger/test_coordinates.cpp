// Coordinates, area and the plant status, written by EditLedger's commands
// into the active object's attributes.
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

constexpr int32_t kClassPflanze = 7660160;

class Coordinates : public TransactionHost {
 protected:
  bool withTransactions() const override { return false; }
  // FieldKit's and ShapeRefresh's bindings would write the same attributes.
  bool withSampleBindings() const override { return false; }
};

// Halves go to the even neighbour: 3456789.5 becomes 3456790, but 5750000.5 becomes 5750000, where
// rounding up would give 5750001. The third case checks ordinary rounding with .25 and .75.
TEST_F(Coordinates, ReferencePointInWholeUnitsHalvesToEven) {
  struct Case {
    double easting, northing;
    const char* east;
    const char* north;
  };
  const Case cases[] = {
      {3456789.5, 5750000.5, "3456790", "5750000"},
      {3456788.5, 5750001.5, "3456788", "5750002"},
      {404300.25, 5758100.75, "404300", "5758101"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh identifier for each case keeps the fields empty at the start, which the check on
    // GK_RW between the two commands depends on.
    const std::string k = "ND-P" + std::to_string(++n);
    session().createObject(k, kClassND, point(c.easting, c.northing));
    // The commands write to the active object, so the new one has to be activated first.
    activate(k);
    ASSERT_TRUE(session().runCommand("UTM"));
    EXPECT_EQ(value(k, "LINFOS", "UTM_East"), c.east);
    EXPECT_EQ(value(k, "LINFOS", "UTM_North"), c.north);
    // This has to stand before the GK command: it shows that UTM leaves the other pair untouched.
    EXPECT_EQ(value(k, "LINFOS", "GK_RW"), "");
    ASSERT_TRUE(session().runCommand("GK"));
    // Both commands write the same numbers; the point is not converted between the two systems.
    EXPECT_EQ(value(k, "LINFOS", "GK_RW"), c.east);
    EXPECT_EQ(value(k, "LINFOS", "GK_HW"), c.north);
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(Coordinates, PastedObjectGetsBothPairsAndItsArea) {
  host::Geometry g;
  g.kind = host::Geometry::Kind::Area;
  // The ring is closed by repeating its first point. The rectangle is 2.5 wide and 3 high, so its
  // centre is 404001.25 / 5757001.5 and its area 7.5.
  g.polygons.push_back({{{404000, 5757000}, {404002.5, 5757000}, {404002.5, 5757003}, {404000, 5757003},
                         {404000, 5757000}},
                        {}});
  const int32_t pasted = session().createObject("BT-EINGEFUEGT", 7660130, g);
  // No command is run here. Pasting alone has to fill in both coordinate pairs and the area.
  session().paste({pasted});
  EXPECT_EQ(value("BT-EINGEFUEGT", "LINFOS", "UTM_East"), value("BT-EINGEFUEGT", "LINFOS", "GK_RW"));
  EXPECT_EQ(value("BT-EINGEFUEGT", "LINFOS", "UTM_North"), value("BT-EINGEFUEGT", "LINFOS", "GK_HW"));
  EXPECT_EQ(value("BT-EINGEFUEGT", "LINFOS", "UTM_East"), "404001");  // 404001.25
  EXPECT_EQ(value("BT-EINGEFUEGT", "LINFOS", "UTM_North"), "5757002");  // 5757001.5
  // The area keeps its fraction, unlike the coordinates, and is written with a decimal comma.
  EXPECT_EQ(value("BT-EINGEFUEGT", "LINFOS", "FLAECHE"), "7,5");
}

TEST_F(Coordinates, PlantStatusEIsClearedOnPlantSitesOnly) {
  struct Case {
    const char* name;
    int32_t classId;
    const char* status;
    const char* statusAfter;
  };
  // The comparison is case-sensitive and bound to the class: "E" and "v" stay on a plant site, and
  // "e" stays on an object of another class.
  const Case cases[] = {
      {"site with e", kClassPflanze, "e", ""},
      {"site with E", kClassPflanze, "E", "E"},
      {"site with v", kClassPflanze, "v", "v"},
      {"other class with e", kClassND, "e", "e"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string k = "PFL-T" + std::to_string(++n);
    session().createObject(k, c.classId, point(404000 + n, 5757000));
    activate(k);
    const auto& t = project().table("Pflanzenliste");
    // The record has to exist and be current before the status is set and the user's entry is
    // made.
    project().appendRecord(t);
    project().setValue(t, project().currentRecord(t), "Status", c.status);
    // The user edits Art, not Status. The status is checked after this edit, so clearing it must
    // not depend on the status field itself being touched.
    ASSERT_TRUE(session().userSetValue("Pflanzenliste", "Art", "Arnica montana")) << c.name;
    EXPECT_EQ(value(k, "Pflanzenliste", "Status"), c.statusAfter) << c.name;
    // The user's own entry has to survive the change to the status.
    EXPECT_EQ(value(k, "Pflanzenliste", "Art"), "Arnica montana") << c.name;
  }
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace kx::testing
