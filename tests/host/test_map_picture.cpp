// The map picture of kxhost map and the scenario verb map: size and aspect,
// fill colours and patterns from the last repaint, and its error paths.
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/platform/ini.h"
#include "tests/support/host_fixture.h"

namespace {
namespace fs = std::filesystem;
using kx::testing::runCommand;

const std::string kxhost = std::string(KX_BIN_DIR) + "/kxhost";

// A PNG read back; pixel() is 0xRRGGBB.
class Picture {
 public:
  explicit Picture(const std::string& path)
      : surface_(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy) {}
  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  uint32_t pixel(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }

 private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00;  // Brushcolor 65280 (0x00BBGGRR)
constexpr uint32_t kRed = 0xFF0000;    // color 255: red is the low byte

// The sample with one biotope area left, BT-4011-0001 (a rectangle that
// HabitatPaint fills green with a red outline): the picture is that area.
class MapPicture : public kx::testing::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    const int32_t keep = id("BT-4011-0001");
    for (int32_t other : project().objectIds()) {
      if (other != keep) {
        ASSERT_TRUE(session().deleteObject(other));
      }
    }
    const auto area = project().object(keep);
    ASSERT_TRUE(area);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const auto& c : area->geometry.polygons.at(0).outer) {
      minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    aspect_ = (maxX - minX) / (maxY - minY);
    session().closeProject();
  }
  std::string projectDir() const { return dir() + "/Projekt"; }
  std::string png() const { return dir() + "/karte.png"; }
  double aspect_ = 0;
};

TEST_F(MapPicture, SolidFillHasTheAreasColourAndTheProjectsAspect) {
  const auto r = runCommand(kxhost + " map " + projectDir() + " " + png());
  ASSERT_EQ(r.status, 0) << r.out;
  const Picture picture(png());
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(std::max(picture.width(), picture.height()), 1600);
  EXPECT_NEAR(static_cast<double>(picture.width()) / picture.height(), aspect_, 0.01);
  EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), kGreen);
  EXPECT_EQ(picture.pixel(picture.width() / 3, picture.height() / 3), kGreen);
  EXPECT_EQ(picture.pixel(0, 0), kWhite);  // the margin
  // The outline, three pixels wide, crosses the middle row in red.
  int red = 0, blue = 0;
  for (int x = 0; x < picture.width(); ++x) {
    red += picture.pixel(x, picture.height() / 2) == kRed;
    blue += picture.pixel(x, picture.height() / 2) == 0x0000FF;
  }
  EXPECT_GE(red, 2);
  EXPECT_EQ(blue, 0);
}

TEST_F(MapPicture, HatchedFillLeavesBackgroundInside) {
  ASSERT_TRUE(kx::platform::IniFile(projectDir() + "/KXProjekt.kxp").writeInt("Visualisierung", "Fillstyle", 1));
  const auto r = runCommand(kxhost + " map " + projectDir() + " " + png());
  ASSERT_EQ(r.status, 0) << r.out;
  const Picture picture(png());
  ASSERT_TRUE(picture.ok());
  int green = 0, white = 0;
  for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
    for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x) {
      const uint32_t p = picture.pixel(x, y);
      green += p == kGreen;
      white += p == kWhite;
    }
  EXPECT_GT(green, 0);
  EXPECT_GT(white, green);  // lines, not a filled area
}

// The verb draws the last repaint without raising one: before any repaint
// the area has no symbol and is drawn as an outline only.
TEST_F(MapPicture, ScenarioVerbDrawsTheLastRepaint) {
  const std::string scenario = dir() + "/karte.scn";
  std::ofstream(scenario) << "project open " << projectDir() << "\n"
                          << "map " << dir() << "/vorher.png\n"
                          << "repaint\n"
                          << "map " << png() << "\n";
  const auto r = runCommand(kxhost + " run " + scenario);
  ASSERT_EQ(r.status, 0) << r.out;
  const Picture before(dir() + "/vorher.png"), after(png());
  ASSERT_TRUE(before.ok() && after.ok());
  EXPECT_EQ(before.pixel(before.width() / 2, before.height() / 2), kWhite);
  EXPECT_EQ(after.pixel(after.width() / 2, after.height() / 2), kGreen);
}

TEST_F(MapPicture, FailuresSayWhyAndLeaveNoFile) {
  fs::create_directory(dir() + "/ordner.png");
  struct Case {
    std::string arguments;
    std::string message;
    std::string file;  // must not exist as a file afterwards
  };
  const Case cases[] = {
      {dir() + "/fehlt " + png(), "nicht gefunden", png()},
      {projectDir() + " " + dir() + "/fehlt/karte.png", "kann nicht geschrieben werden", dir() + "/fehlt/karte.png"},
      {projectDir() + " " + dir() + "/ordner.png", "kann nicht geschrieben werden", ""},
      {projectDir(), "Aufruf: kxhost map PROJEKT DATEI.png", ""},
  };
  for (const auto& c : cases) {
    const auto r = runCommand(kxhost + " map " + c.arguments);
    EXPECT_NE(r.status, 0) << c.arguments;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << ": " << r.out;
    if (!c.file.empty()) {
      EXPECT_FALSE(fs::exists(c.file)) << c.arguments;
    }
  }
  EXPECT_TRUE(fs::is_directory(dir() + "/ordner.png"));
  for (const auto& entry : fs::directory_iterator(dir()))  // no temporary file left behind
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  const std::string scenario = dir() + "/ohne.scn";
  std::ofstream(scenario) << "map " << png() << "\n";
  const auto r = runCommand(kxhost + " run " + scenario);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("Kein Projekt"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(png()));
}

}  // namespace
