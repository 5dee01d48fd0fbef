// FieldKit and ShapeRefresh driven by the substitute host.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "foundation/helpers/realformat.h"
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/dynlib.h"
#include "host/api/session.h"
#include "tests/support/host_fixture.h"

namespace {

using kx::host::Coord;
using kx::host::Geometry;
using kx::host::Polygon;

// The table named beside each class is the one a test must pass to value() when it reads results
// back. The tests rely on the difference: the part count is expected for areas in LINFOS but not
// for areas in LINFOS2.
constexpr int32_t kClassBiotop = 7660130;    // master table LINFOS, areas
constexpr int32_t kClassOekokonto = 10000001;  // master table LINFOS2, areas
constexpr int32_t kClassGewaesser = 7600800;   // master table LINFOS, lines
// 4 * 1024 * 1024 bytes. The two buffer tests build documents one byte below and 100 bytes above
// this number, so they straddle the limit just as long as it equals the size of the first buffer
// the library reads into.
constexpr int kGmlBufferSize = 4194304;

// The ring runs counterclockwise from the lower left corner and repeats its first point, so it is
// closed with five points. The second brace is the empty list of holes.
Polygon rectangle(double x, double y, double w, double h) {
  return Polygon{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}, {}};
}

// An empty list is allowed and gives an area without polygons; polygonWithGmlLength starts from
// one.
Geometry area(std::vector<Polygon> parts) {
  Geometry g;
  g.kind = Geometry::Kind::Area;
  g.polygons = std::move(parts);
  return g;
}

// Three parts, the first with a hole.
Geometry threeParts() {
  // The expected area in the tests comes from these sizes: 100 * 100 - 10 * 10 + 50 * 50 + 20 * 20
  // = 12800. Changing a part or the hole means changing that number too.
  Polygon withHole = rectangle(404000, 5757000, 100, 100);
  // The hole borrows the outer ring of a small rectangle, so it runs in the same direction as the
  // shell around it. The 12800 holds only if the hole is subtracted all the same.
  withHole.holes.push_back(rectangle(404020, 5757020, 10, 10).outer);
  return area({withHole, rectangle(404200, 5757000, 50, 50), rectangle(404300, 5757000, 20, 20)});
}

// Passes every call to the scripted backend; before a message box is
// answered, runs a hook (an event the host raises while the box is open).
class HookedBackend : public kx::hostui::ScriptedBackend {
 public:
  std::function<void()> onMessage;
  // The hook runs before the base class gets the message. A call made by the hook therefore
  // happens while the export that raised the message is still waiting for its answer.
  int messageBox(kx::ui::MsgKind kind, const std::string& text, const kx::ui::Buttons& buttons) override {
    if (onMessage) {
      auto hook = std::move(onMessage);
      hook();
    }
    return ScriptedBackend::messageBox(kind, text, buttons);
  }
};

// The exports checked here return -1 even when they warn, find no document or are called while
// another one is running. The return value therefore proves little, and the tests judge by the
// attribute fields, the selection, the open forms and the messages.
class FieldKitHost : public kx::testing::HostFixture {
 protected:
  bool withSampleBindings() const override { return false; }
  std::vector<std::string> plugins() const override { return {"FieldKit.dll", "ShapeRefresh.dll"}; }

  // Creates the object without the creation event, so FLANZ and FLAECHE stay empty. Use it where a
  // test calls an export itself and must see what that call wrote; use digitise() where the event
  // should fill the fields.
  int32_t build(int32_t classId, const std::string& kennung, const Geometry& g) {
    const int32_t id = session().createObject(kennung, classId, g);
    // ASSERT_GT cannot be used in a function that returns a value, so after a failure the test
    // goes on with the id it got.
    EXPECT_GT(id, 0);
    return id;
  }
  std::string linfos(const std::string& kennung, const std::string& attribute) {
    return value(kennung, "LINFOS", attribute);
  }
  // Builds the object as a user does: the host raises AfterCreateObject.
  int32_t digitise(int32_t classId, const std::string& kennung, const Geometry& g) {
    const int32_t id = session().buildObject(classId, kennung, g);
    EXPECT_GT(id, 0) << kennung;
    return id;
  }
};

TEST_F(FieldKitHost, AfterCreateWritesAreaCentreAndPartCount) {
  const int32_t id = digitise(kClassBiotop, "BT-T-0001", threeParts());
  EXPECT_EQ(linfos("BT-T-0001", "FLANZ"), "3");
  EXPECT_EQ(linfos("BT-T-0001", "FLAECHE"), "12800");
  // The centre is compared with the host's own coordinates, formatted the same way, so the test
  // does not depend on how a centre of several parts is found.
  EXPECT_EQ(linfos("BT-T-0001", "UTM_East"), kx::FormatRealGeneral(kxGetObjectRWert(id), ','));
  EXPECT_EQ(linfos("BT-T-0001", "UTM_North"), kx::FormatRealGeneral(kxGetObjectHWert(id), ','));
  // The creation event leaves the GK pair alone; the ShapeRefresh test below is where it gets
  // filled.
  EXPECT_EQ(linfos("BT-T-0001", "GK_RW"), "");
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(FieldKitHost, RealsUseTheGermanDecimalComma) {
  // 5 * 2.5 = 12.5 with the centre at 2.5 and 1.25, so each of the three fields needs a decimal
  // separator. The second object has the area 2 * 1 = 2 and shows that a whole number is written
  // without comma or zeros.
  digitise(kClassBiotop, "BT-T-0002", area({rectangle(0, 0, 5, 2.5)}));
  EXPECT_EQ(linfos("BT-T-0002", "FLAECHE"), "12,5");
  EXPECT_EQ(linfos("BT-T-0002", "UTM_East"), "2,5");
  EXPECT_EQ(linfos("BT-T-0002", "UTM_North"), "1,25");
  digitise(kClassBiotop, "BT-T-0003", area({rectangle(10, 10, 2, 1)}));
  EXPECT_EQ(linfos("BT-T-0003", "FLAECHE"), "2");
  EXPECT_EQ(linfos("BT-T-0003", "FLANZ"), "1");
}

TEST_F(FieldKitHost, PartCountOnlyForPolygonsOfLinfosClasses) {
  Geometry line;
  line.kind = Geometry::Kind::Line;
  line.lines = {{{0, 0}, {10, 10}}};
  digitise(kClassGewaesser, "GEW-T-001", line);
  EXPECT_EQ(linfos("GEW-T-001", "FLANZ"), "");
  // The zero shows that the creation event did handle the line and left out just the part count.
  EXPECT_EQ(linfos("GEW-T-001", "FLAECHE"), "0");

  digitise(kClassOekokonto, "OKO-T-001", threeParts());
  EXPECT_EQ(value("OKO-T-001", "LINFOS2", "FLANZ"), "");
}

// The new geometry has an area of 12800, but FLAECHE must keep the 16 from the 4 * 4 square it was
// created with.
TEST_F(FieldKitHost, GeometryChangeRefreshesOnlyThePartCount) {
  const int32_t id = digitise(kClassBiotop, "BT-T-0004", area({rectangle(0, 0, 4, 4)}));
  ASSERT_EQ(linfos("BT-T-0004", "FLANZ"), "1");
  ASSERT_TRUE(session().changeGeometry(id, threeParts()));
  EXPECT_EQ(linfos("BT-T-0004", "FLANZ"), "3");
  EXPECT_EQ(linfos("BT-T-0004", "FLAECHE"), "16");
}

TEST_F(FieldKitHost, ShapeRefreshWritesBothCoordinatePairs) {
  const int32_t id = build(kClassBiotop, "BT-T-0005", threeParts());
  session().paste({id});
  EXPECT_EQ(linfos("BT-T-0005", "FLAECHE"), "12800");
  EXPECT_EQ(linfos("BT-T-0005", "FLANZ"), "3");
  // Without this check the next comparison would also pass with both fields empty.
  EXPECT_FALSE(linfos("BT-T-0005", "GK_RW").empty());
  EXPECT_EQ(linfos("BT-T-0005", "GK_RW"), linfos("BT-T-0005", "UTM_East"));
  EXPECT_EQ(linfos("BT-T-0005", "GK_HW"), linfos("BT-T-0005", "UTM_North"));
}

TEST_F(FieldKitHost, NestedEventsDuringAnExportDoNothing) {
  HookedBackend hooked;
  // The backend is a local of this test, so the fixture's own one has to be set again before the
  // test ends.
  session().setUiBackend(&hooked);
  const int32_t other = build(kClassBiotop, "BT-T-0006", threeParts());
  // Starting at 0 makes the -1 expected later a proof that the hook really ran.
  int16_t nestedCreate = 0;
  int16_t nestedChange = 0;
  hooked.onMessage = [&] {
    nestedCreate = call("FieldKit.dll", "AfterCreateObject", kClassBiotop, other, 3);
    nestedChange = call("FieldKit.dll", "OnChangeGeometry", other);
  };
  // No active class: SelectObjectsByReference warns while it works.
  kxSetActiveObject(other);
  // The missing class is what makes the export open a message box, and the box is what starts the
  // hook.
  project().setActiveClass(0);
  EXPECT_EQ(call("FieldKit.dll", "SelectObjectsByReference"), -1);
  EXPECT_EQ(hooked.messages(), std::vector<std::string>{"Warning: Keine Objektklasse aktiv!"});
  session().setUiBackend(&ui());
  EXPECT_EQ(nestedCreate, -1);
  EXPECT_EQ(nestedChange, -1);
  // build() left both fields empty, so they would show a value if one of the nested calls had
  // written.
  EXPECT_EQ(linfos("BT-T-0006", "FLANZ"), "");
  EXPECT_EQ(linfos("BT-T-0006", "FLAECHE"), "");
  // Afterwards the library works again.
  EXPECT_EQ(call("FieldKit.dll", "OnChangeGeometry", other), -1);
  EXPECT_EQ(linfos("BT-T-0006", "FLANZ"), "3");
}

// The reference covers 0 to 100 in both directions. The square at 10 lies inside, the one at 90
// reaches out to 140 and counts as well, and the one at 500 is too far away. The Oekokonto square
// lies exactly on the inner one and is left out for its class. The reference itself is not
// selected either.
TEST_F(FieldKitHost, SelectionByReference) {
  const int32_t reference = build(kClassBiotop, "BT-T-0010", area({rectangle(0, 0, 100, 100)}));
  const int32_t inside = build(kClassBiotop, "BT-T-0011", area({rectangle(10, 10, 5, 5)}));
  build(kClassBiotop, "BT-T-0012", area({rectangle(500, 500, 5, 5)}));
  const int32_t crossing = build(kClassBiotop, "BT-T-0013", area({rectangle(90, 90, 50, 50)}));
  build(kClassOekokonto, "OKO-T-010", area({rectangle(10, 10, 5, 5)}));
  kxSetActiveObject(reference);
  kxSetObjectClass(kClassBiotop);
  // Starts from an empty selection, so the list compared below holds just what the export added.
  kxDeselectAll();
  EXPECT_EQ(call("FieldKit.dll", "SelectObjectsByReference"), -1);
  EXPECT_EQ(project().selection(), (std::vector<int32_t>{inside, crossing}));
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(FieldKitHost, SelectionByReferenceMessages) {
  const int32_t lonely = build(kClassBiotop, "BT-T-0020", area({rectangle(-9000, -9000, 1, 1)}));
  Geometry line;
  line.kind = Geometry::Kind::Line;
  line.lines = {{{0, 0}, {10, 10}}};
  const int32_t lineId = build(kClassGewaesser, "GEW-T-020", line);

  // Each step sets up one state: no object, then an object without a class, then both with nothing
  // in reach, then a line as the active object. The last two calls together may leave only one
  // message.
  kxSetActiveObject(0);
  kxSetObjectClass(kClassBiotop);
  call("FieldKit.dll", "SelectObjectsByReference");
  kxSetActiveObject(lonely);
  project().setActiveClass(0);
  call("FieldKit.dll", "SelectObjectsByReference");
  kxSetObjectClass(kClassBiotop);
  call("FieldKit.dll", "SelectObjectsByReference");
  kxSetActiveObject(lineId);
  call("FieldKit.dll", "SelectObjectsByReference");
  EXPECT_EQ(ui().messages(),
            (std::vector<std::string>{
                "Warning: Kein Objekt aktiv!", "Warning: Keine Objektklasse aktiv!",
                "Information: Kein Objekt der aktiven Objektklasse schneidet das aktive Objekt!"}));
}

TEST_F(FieldKitHost, ShowDocumentOpensTheViewerAndKeepsItsPosition) {
  EXPECT_EQ(call("FieldKit.dll", "ShowDocument"), -1);  // no StaticDoc.txt yet
  EXPECT_EQ(ui().findOpenForm("TfrmShowText"), nullptr);
  EXPECT_TRUE(ui().messages().empty());

  {
    // The file holds Windows-1252 bytes while the form is expected to show UTF-8, so the umlaut
    // checks the conversion. Binary mode keeps the line ends as written.
    std::ofstream doc(session().verfahrenDir() + "/StaticDoc.txt", std::ios::binary);
    doc << "Kartieranleitung\r\nGr\xfc" "nland\r\n";  // Windows-1252
  }
  EXPECT_EQ(call("FieldKit.dll", "ShowDocument"), -1);
  kx::ui::Form* form = ui().findOpenForm("TfrmShowText");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->control("MemoText").lines, (std::vector<std::string>{"Kartieranleitung", "Grünland"}));
  // With no position stored yet, the window opens with these defaults.
  EXPECT_EQ(form->bounds.height, 400);
  EXPECT_EQ(form->bounds.width, 300);
  EXPECT_EQ(form->bounds.top, 100);
  EXPECT_EQ(form->bounds.left, 100);
  EXPECT_TRUE(form->stayOnTop);

  // The library is not busy while the window is open.
  const int32_t id = build(kClassBiotop, "BT-T-0030", threeParts());
  kxSetActiveObject(id);
  EXPECT_EQ(call("FieldKit.dll", "OnChangeGeometry", id), -1);
  EXPECT_EQ(linfos("BT-T-0030", "FLANZ"), "3");

  // A second call shows the document once, not twice.
  EXPECT_EQ(call("FieldKit.dll", "ShowDocument"), -1);
  EXPECT_EQ(form->control("MemoText").lines.size(), 2u);

  // The order is left, top, width, height, as the stored values below show. The bounds must be
  // changed before the click, since the test reads the store after closing.
  form->bounds = {40, 30, 640, 480};
  form->click("btnclose");
  EXPECT_EQ(ui().findOpenForm("TfrmShowText"), nullptr);
  std::ifstream store(settingsRoot() + "/registry.ini");
  std::string stored((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
  for (const char* expected : {"FormHeight=480", "FormWidth=640", "FormTop=30", "FormLeft=40"})
    EXPECT_NE(stored.find(expected), std::string::npos) << expected << " in " << stored;
}

// A polygon whose GML document is exactly `length` bytes long.
Geometry polygonWithGmlLength(size_t length) {
  // Builds a flat polygon with n + 1 points along the bottom, so n sets the length roughly and
  // fractions on single points set it exactly. The length must be at least two bytes above that of
  // the smallest such document; otherwise the subtraction below wraps around.
  Geometry g = area({});
  Polygon p;
  int n = 0;
  auto build = [&] {
    p.outer.clear();
    for (int i = 0; i <= n; ++i) p.outer.push_back({static_cast<double>(i), 0});
    p.outer.push_back({static_cast<double>(n), 100});
    p.outer.push_back({0, 100});
    p.outer.push_back({0, 0});
    g.polygons = {p};
    return g.gmlDocument().size();
  };
  // Whole vertices up to two bytes below the length, then the remaining
  // bytes by giving bottom vertices a fraction (".5" two bytes, ".25" three).
  int step = 1 << 20;
  // Binary search for the largest n that still leaves two bytes free. Since the shortest fraction
  // takes two bytes, a gap of one could not be filled.
  while (step > 0) {
    n += step;
    if (build() + 2 > length) n -= step;
    step /= 2;
  }
  // The last trial may have been a rejected n, so the polygon is built again with the final one
  // before the gap is measured.
  size_t missing = length - build();
  // The corners at 0 and n are not moved, so the ring stays closed. Moving a point by less than 1
  // also keeps the bottom points in order.
  for (int i = 1; i < n && missing > 0; ++i) {
    // Three bytes are taken unless 2 or 4 are missing, so a single byte is never left over: 7 goes
    // as 3 + 2 + 2, 5 as 3 + 2.
    const double add = (missing == 3 || missing >= 5) ? 0.25 : 0.5;
    g.polygons[0].outer[static_cast<size_t>(i)].x += add;
    missing -= add == 0.25 ? 3 : 2;
  }
  EXPECT_EQ(g.gmlDocument().size(), length);
  return g;
}

TEST_F(FieldKitHost, GmlAtTheBufferLimitIsCounted) {
  // The longest text that fits into the buffer together with a terminating zero byte.
  const Geometry g = polygonWithGmlLength(kGmlBufferSize - 1);
  const int32_t id = build(kClassBiotop, "BT-T-0040", g);
  kxSetActiveObject(id);
  EXPECT_EQ(call("FieldKit.dll", "OnChangeGeometry", id), -1);
  EXPECT_EQ(linfos("BT-T-0040", "FLANZ"), "1");
  EXPECT_TRUE(ui().messages().empty());
}

// The viewer lives as long as its library: unloading the library closes the
// window through the host's user interface, which is still there. A copy of
// the library under another name is an instance of its own.
TEST_F(FieldKitHost, UnloadingTheLibraryReleasesTheViewer) {
  {
    // The document must exist first, because without it no window opens and there would be nothing
    // to release.
    std::ofstream doc(session().verfahrenDir() + "/StaticDoc.txt", std::ios::binary);
    doc << "Kartieranleitung\r\n";
  }
  const std::string dir = kx::testing::makeTempDir("fieldkit-copy");
  const std::string copy = dir + "/FieldKitKopie.so";
  std::filesystem::copy_file(std::string(KX_BIN_DIR) + "/FieldKit.so", copy);
  {
    // The handle lives in this block, and leaving the block unloads the library. The function
    // pointer is declared inside as well, since it must not be called after that.
    auto library = kx::platform::Library::load(copy);
    ASSERT_NE(library, nullptr);
    auto showDocument = reinterpret_cast<kx::ExportFn>(library->symbol("ShowDocument"));
    ASSERT_NE(showDocument, nullptr);
    EXPECT_EQ(showDocument(0, 0, 0), -1);
    ASSERT_NE(ui().findOpenForm("TfrmShowText"), nullptr);
  }
  EXPECT_EQ(ui().findOpenForm("TfrmShowText"), nullptr);
  std::filesystem::remove_all(dir);
}

// A text beyond the first buffer is read again, whole: never counted cut.
TEST_F(FieldKitHost, GmlBeyondTheBufferIsReadWhole) {
  const Geometry g = polygonWithGmlLength(kGmlBufferSize + 100);
  const int32_t id = build(kClassBiotop, "BT-T-0041", g);
  kxSetActiveObject(id);
  // The call names no object, so the active object has to be set first. The 7 is a wrong count on
  // purpose: the 1 expected below must then have been written by the export.
  kxSetValueByName("LINFOS", "FLANZ", "7");
  EXPECT_EQ(call("FieldKit.dll", "OnChangeGeometry", id), -1);
  EXPECT_EQ(linfos("BT-T-0041", "FLANZ"), "1");
  EXPECT_EQ(call("ShapeRefresh.dll", "DoShapeRefresh", id), -1);
  EXPECT_EQ(linfos("BT-T-0041", "FLANZ"), "1");
  EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
