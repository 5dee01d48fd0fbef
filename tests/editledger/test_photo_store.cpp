// The photo store and the picture loader without a host: identifiers, file
// numbers, directions, capture scaling, names from data, and pictures good
// and bad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editledger/photos/frm_edit_foto.h"
#include "editledger/photos/picture_loader.h"
#include "editledger/photos/photo_store.h"
#include "foundation/platform/fs.h"
#include "host/scenario/jpeg_writer.h"
#include "tests/support/directory_link.h"
#include "tests/support/temp_dir.h"

namespace kx::editledger {
namespace {

namespace fs = std::filesystem;
using scenario::JpegKind;

// Gives each test a fresh temporary directory and helpers for files in it. The suite names further
// down are aliases of this one class, so they differ in the test report, not in setup.
class PhotoFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = test::makeTempDir("kxphotos"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void touch(const std::string& name) const { std::ofstream(path(name)) << "x"; }
  // Writes the picture and returns its bytes, so a test can hand them to the decoder directly or
  // damage them first. The read result is dereferenced, so the file has to exist after writing.
  std::string jpeg(const std::string& name, int w, int h, JpegKind kind = JpegKind::Baseline) const {
    EXPECT_TRUE(scenario::writeJpeg(path(name), w, h, kind));
    return *platform::readFile(path(name));
  }
  std::string dir_;
};

// ---------------------------------------------------------------- identifiers

using PhotoTable = PhotoFiles;

TEST_F(PhotoTable, NewIdentifiersGoBelowTheSmallestAndNeverFillGaps) {
  struct Case {
    std::vector<int> stored;
    int32_t next;
  };
  // The next identifier is one below the smallest stored value, with 0 as upper bound: {5, 7}
  // gives -1, {5, 7, -2} gives -3, and {-1, -3} gives -4, leaving the free -2 alone.
  const Case cases[] = {{{}, -1}, {{5, 7}, -1}, {{-1, -2}, -3}, {{-1, -3}, -4}, {{5, 7, -2}, -3}, {{0}, -1}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string db = path("p" + std::to_string(n++) + ".mdb");
    sql::Database(db).close();
    TdmFotoverwaltung dm;
    ASSERT_TRUE(dm.OpenPrjDatabase(db));
    dm.OpenTables();
    for (int id : c.stored) {
      TFotoRow row;
      row.FotoID = id;
      dm.PostFoto(row);
    }
    EXPECT_EQ(dm.GetFotoID(), c.next) << ::testing::PrintToString(c.stored);
  }
}

TEST_F(PhotoTable, UsageCountsLinkRowsOfThatPhotoOnly) {
  const std::string db = path("p.mdb");
  {
    sql::Database d(db);
    d.exec("CREATE TABLE Objektphotos (PKEY INTEGER, KARTIXID INTEGER, PhotoID REAL, Hauptphoto TEXT)");
    // Two links name -1, one names 5, and the row with NULL belongs to no photo. PhotoID is a REAL
    // column here, so the count must match the integer argument against stored floating-point
    // values.
    d.exec("INSERT INTO Objektphotos VALUES (1, 10, -1, NULL), (2, 11, -1, NULL), (3, 12, 5, NULL), (4, 13, NULL, NULL)");
  }
  TdmFotoverwaltung dm;
  ASSERT_TRUE(dm.OpenPrjDatabase(db));
  EXPECT_EQ(dm.FotoWirdVerwendet(-1), 2);
  EXPECT_EQ(dm.FotoWirdVerwendet(5), 1);
  EXPECT_EQ(dm.FotoWirdVerwendet(7), 0);
}

TEST_F(PhotoTable, OpenTablesMakesTheTableWithItsUniqueIndexAndKeepsAPresentOne) {
  const std::string db = path("p.mdb");
  sql::Database(db).close();
  TdmFotoverwaltung dm;
  ASSERT_TRUE(dm.OpenPrjDatabase(db));
  dm.OpenTables();
  TFotoRow row;
  row.FotoID = -1;
  row.Kurzname = "Teich";
  dm.PostFoto(row);
  // The second call meets a filled table, and the row posted before must still be found. The
  // duplicate insert then has to fail on the unique index.
  dm.OpenTables();
  ASSERT_TRUE(dm.FindFoto(-1));
  EXPECT_EQ(dm.FindFoto(-1)->Kurzname, "Teich");
  EXPECT_THROW(dm.ADOConnectionProjekt().execute("INSERT INTO Fotos (FotoID) VALUES (-1)"), sql::Error);
  EXPECT_TRUE(dm.ADOConnectionProjekt().scalar("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'PrimaryKey'"));
}

// Connecting reports the failure through its return value, while OpenTables throws. A caller that
// ignores the false meets the error one step later.
TEST_F(PhotoTable, AMissingDatabaseIsSwallowedAtConnecting) {
  TdmFotoverwaltung dm;
  EXPECT_FALSE(dm.OpenPrjDatabase(path("fehlt/Projekt.mdb")));
  EXPECT_THROW(dm.OpenTables(), sql::Error);
}

TEST_F(PhotoTable, NullColumnsReadAsZeroInTheMetadata) {
  // Position and direction are left unset in the row. In the metadata they read as 0, so there an
  // unknown direction looks the same as north.
  TFotoRow row;
  row.FotoID = -4;
  row.IsNew = 3;
  row.Kurzname = "Weide";
  const TFotoMetadaten m = MetadatenOf(row);
  EXPECT_EQ(m.Status, 3);
  EXPECT_EQ(m.FotoID, -4);
  EXPECT_EQ(m.Rechtswert, 0);
  EXPECT_EQ(m.Hochwert, 0);
  EXPECT_EQ(m.Blickrichtung, 0);
  EXPECT_EQ(m.Kurzname, "Weide");
}

// ---------------------------------------------------------------- file names

using PhotoNames = PhotoFiles;

TEST_F(PhotoNames, NextFileNumberIsFreeInFolderAndTable) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> rows;
    std::string next;
  };
  // The lowest number free in both folder and table wins. Comparison ignores case, so kxfoto1.JPG
  // and KXFOTO2.JPG take 1 and 2. Neither a longer name such as KXFoto1.jpg.tmp nor a row with a
  // path in front holds a number.
  const Case cases[] = {
      {{}, {}, "KXFoto1.jpg"},
      {{"KXFoto1.jpg", "KXFoto3.jpg"}, {}, "KXFoto2.jpg"},
      // A row whose file went missing still holds its name.
      {{"KXFoto1.jpg"}, {"KXFoto2.jpg"}, "KXFoto3.jpg"},
      {{"kxfoto1.JPG"}, {"KXFOTO2.JPG"}, "KXFoto3.jpg"},
      {{"KXFoto1.jpg.tmp", "Teich.jpg"}, {"../KXFoto1.jpg"}, "KXFoto1.jpg"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string folder = path("f" + std::to_string(n++));
    fs::create_directory(folder);
    for (const auto& f : c.files) std::ofstream(folder + "/" + f) << "x";
    EXPECT_EQ(NextFotoFileName(folder + "/", c.rows), c.next) << n;
  }
}

TEST_F(PhotoNames, StoredNamesBecomePathsOnlyWhenBare) {
  const std::string folder = "/p/KXPhotos/";
  EXPECT_EQ(PhotoPath(folder, "KXFoto1.jpg"), folder + "KXFoto1.jpg");
  EXPECT_EQ(PhotoPath(folder, "Blick über den Teich.JPG"), folder + "Blick über den Teich.JPG");
  // Names that could lead out of the folder yield no path: empty and dot names, both kinds of
  // slash, a drive prefix. A control character is refused too, while spaces and umlauts are
  // accepted.
  for (const char* bad : {"", ".", "..", "../Projekt.mdb", "..\\..\\Projekt.mdb", "/etc/x", "a/../../b", "C:x.jpg",
                          "a\tb.jpg"})
    EXPECT_EQ(PhotoPath(folder, bad), std::nullopt) << bad;
  EXPECT_EQ(PhotoPath("", "KXFoto1.jpg"), std::nullopt);
}

TEST_F(PhotoNames, DirectoriesCompareByWhatTheyAreNotByTheirSpelling) {
  fs::create_directories(path("Projekt/KXPhotos"));
  fs::create_directories(path("Bilder"));
  // A directory link cannot be made on every system, so its comparison depends on the result.
  const bool linked = kx::test::makeDirectoryLink(path("Projekt/KXPhotos"), path("Verweis"));
  const std::string photos = path("Projekt/KXPhotos/");
  EXPECT_TRUE(SameDirectory(photos, photos));
  EXPECT_TRUE(SameDirectory(path("Projekt/../Projekt/KXPhotos/"), photos));
  EXPECT_TRUE(SameDirectory(dir_ + "//Projekt//KXPhotos/", photos));
  if (linked) {
    EXPECT_TRUE(SameDirectory(path("Verweis/"), photos));
  }
  EXPECT_FALSE(SameDirectory(path("Bilder/"), photos));
  EXPECT_FALSE(SameDirectory("/", photos));
  EXPECT_FALSE(SameDirectory("", photos));
}

// ---------------------------------------------------------------- directions and capture

TEST(PhotoDirections, StoredValuesShowTheirDirection) {
  // A direction covers 45 whole degrees, from 23 below to 21 above it: 45 takes 22 to 66. North
  // continues past 360, from 337 to 381. From 382 on, and below 0, the result is -1 for unknown.
  const std::pair<int64_t, int32_t> cases[] = {{0, 0},     {21, 0},    {22, 45},   {66, 45},  {67, 90},
                                               {180, 180}, {246, 225}, {291, 270}, {336, 315}, {337, 0},
                                               {350, 0},   {381, 0},   {382, -1},  {400, -1}, {-1, -1},
                                               {-45, -1}};
  for (const auto& [stored, shown] : cases) EXPECT_EQ(DirectionOf(stored), shown) << stored;
}

TEST(PhotoCapture, NorthingChoosesTheScaleAndHalvesRoundToEven) {
  struct Case {
    double rw, hw;
    int64_t wantRw, wantHw;
  };
  // The size of the northing picks one factor for both values, so easting and northing stay in the
  // same unit. Halves go to the even neighbour: 345678.25 times 10 is 3456782.5 and becomes
  // 3456782, while 575123.75 gives 5751237.5 and then 5751238.
  const Case cases[] = {
      {34567.25, 57512.5, 3456725, 5751250},             // five digits: times 100
      {345678.25, 575123.75, 3456782, 5751238},          // six digits: times 10, then halves to even
      {404123.5, 5757000.5, 404124, 5757000},            // seven digits: unchanged, halves to even
      {34567885.0, 57512345.0, 3456788, 5751234},        // eight digits: divided by 10
      {34567895.0, 57512355.0, 3456790, 5751236},
      {345678900.0, 575123450.0, 3456789, 5751234},      // nine digits: divided by 100
      {3456789000.0, 5751234500.0, 3456789, 5751234},    // ten: divided by 1000
      {1.5, 6000000000.5, 2, 6000000000},                // beyond: unchanged
  };
  for (const Case& c : cases) {
    const TCapturedPosition p = ScaleCapturedPosition(c.rw, c.hw);
    EXPECT_EQ(p.Rechtswert, c.wantRw) << c.hw;
    EXPECT_EQ(p.Hochwert, c.wantHw) << c.hw;
  }
}

// ---------------------------------------------------------------- pictures

using PictureLoader = PhotoFiles;

TEST_F(PictureLoader, ScaleIsTheSmallestThatStillFillsTheBox) {
  struct Case {
    int w, h, num;
  };
  // The numerator counts eighths. The smallest one is taken at which one side still reaches the
  // box: 1000 x 1000 at 2/8 is 250 x 250, and 250 covers the height 240, while 1/8 would give 125.
  // Pictures smaller than the box stay at 8, unscaled.
  const Case cases[] = {{4000, 3000, 1}, {640, 480, 4}, {1000, 1000, 2}, {321, 241, 8}, {300, 200, 8}, {2560, 100, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScaleNumeratorFor(c.w, c.h, 320, 240), c.num) << c.w << "x" << c.h;
}

TEST_F(PictureLoader, KindsOfPicturesAreShownFittedIntoTheBox) {
  struct Case {
    JpegKind kind;
    int w, h, thumbW, thumbH;
  };
  // The picture is shrunk until both sides fit and is not enlarged: 800 x 300 times 0.4 gives 320
  // x 120, 200 x 400 times 0.6 gives 120 x 240, and 100 x 50 stays. The buffer holds three bytes
  // per pixel with no padding.
  const Case cases[] = {{JpegKind::Baseline, 640, 480, 320, 240}, {JpegKind::Progressive, 800, 300, 320, 120},
                        {JpegKind::Cmyk, 200, 400, 120, 240},     {JpegKind::Grey, 100, 50, 100, 50},
                        {JpegKind::Baseline, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    const auto t = DecodeThumbnail(jpeg("b.jpg", c.w, c.h, c.kind), 320, 240);
    ASSERT_TRUE(t) << static_cast<int>(c.kind);
    EXPECT_EQ(t->pictureWidth, c.w);
    EXPECT_EQ(t->pictureHeight, c.h);
    EXPECT_EQ(t->width, c.thumbW);
    EXPECT_EQ(t->height, c.thumbH);
    EXPECT_EQ(t->rgb.size(), static_cast<size_t>(c.thumbW * c.thumbH * 3));
  }
}

TEST_F(PictureLoader, ThumbnailKeepsThePictureNotGrey) {
  // The pattern runs from dark on the left to bright on the right.
  const auto t = DecodeThumbnail(jpeg("b.jpg", 640, 480), 320, 240);
  ASSERT_TRUE(t);
  // Offset of the first pixel in the middle row: 120 x 320 x 3 = 115200 bytes for this thumbnail.
  const size_t row = static_cast<size_t>(t->height / 2) * static_cast<size_t>(t->width) * 3;
  EXPECT_LT(t->rgb[row], 60);
  EXPECT_GT(t->rgb[row + static_cast<size_t>(t->width - 1) * 3], 190);
  const auto c = DecodeThumbnail(jpeg("c.jpg", 640, 480, JpegKind::Cmyk), 320, 240);
  ASSERT_TRUE(c);
  EXPECT_NE(c->rgb.front(), c->rgb[c->rgb.size() / 2 + 90]);
}

TEST_F(PictureLoader, BadInputIsRefusedNeverFatal) {
  const std::string good = jpeg("g.jpg", 64, 48);
  std::string twelveBit = good;
  // FF C0 starts the baseline frame header. Behind the marker come two length bytes, then the
  // precision at offset 4, the height at 5 and 6 and the width at 7 and 8; these are the bytes
  // changed below.
  const size_t sof = twelveBit.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  twelveBit[sof + 4] = 12;
  std::string huge = good;
  huge[sof + 5] = huge[sof + 6] = huge[sof + 7] = huge[sof + 8] = '\xFF';
  const std::pair<const char*, std::string> cases[] = {
      {"leer", ""},
      {"kein JPEG", "GIF89a................................"},
      {"nur der Anfang", good.substr(0, 2)},
      {"abgeschnitten im Kopf", good.substr(0, good.size() / 8)},
      {"abgeschnitten in den Daten", good.substr(0, good.size() - 40)},
      {"12 Bit", twelveBit},
      {"65535 x 65535", huge},
  };
  for (const auto& [what, bytes] : cases) EXPECT_EQ(DecodeThumbnail(bytes, 320, 240), std::nullopt) << what;
  EXPECT_EQ(LoadThumbnail(path("fehlt.jpg"), 320, 240), std::nullopt);
}

TEST_F(PictureLoader, HugePicturesStayWithinTheMemoryBound) {
  // A progressive picture must hold all its coefficients: 65000 x 65000 would
  // need gigabytes, beyond the bound, and is refused before any is taken.
  std::string p = jpeg("p.jpg", 64, 48, JpegKind::Progressive);
  const size_t sof = p.find("\xFF\xC2");
  ASSERT_NE(sof, std::string::npos);
  // FF C2 is the progressive counterpart with the same layout; FD E8 is 65000, written to both
  // height and width.
  p[sof + 5] = p[sof + 7] = static_cast<char>(0xFD);
  p[sof + 6] = p[sof + 8] = static_cast<char>(0xE8);
  EXPECT_EQ(DecodeThumbnail(p, 320, 240), std::nullopt);
}

}  // namespace
}  // namespace kx::editledger
