// The photo window and the photo store end to end: EditLedger in the
// substitute host, pictures written on the spot, the window operated as a
// user does, and the project's table, folder and link rows read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editledger/photos/frm_edit_foto.h"
#include "editledger/transactions/creation.h"
#include "editledger/transactions/module_state.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/settings.h"
#include "host/scenario/jpeg_writer.h"
#include "tests/editledger/transaction_fixture.h"
#include "tests/support/directory_link.h"

namespace kx::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOwner = "FFH-4011-301";
constexpr const char* kOther = "NSG-MS-001";

// Runs one edition of the library in the substitute host and drives its photo window through
// scripted clicks, files and points. Derived fixtures change the edition by overriding library().
// Results are read back past the window, from the Fotos and Objektphotos tables and the photo
// folder.
class PhotoHost : public HostFixture {
 protected:
  // The edition under test, bound alone.
  virtual std::string library() const { return "EditLedger.dll"; }
  std::vector<std::string> plugins() const override { return {library()}; }
  bool withSampleBindings() const override { return false; }

  void SetUp() override {
    HostFixture::SetUp();
    fs::create_directories(pictures());
  }

  std::string projectDir() const { return dir() + "/" + projectFolder() + "/"; }
  std::string photoDir() const { return projectDir() + "KXPhotos/"; }
  // Lies beside the project, not in it, because the window refuses pictures taken from the
  // project's own photo folder.
  std::string pictures() const { return dir() + "/Bilder/"; }
  std::string picture(const std::string& name, int w = 640, int h = 480) const {
    const std::string p = pictures() + name;
    EXPECT_TRUE(scenario::writeJpeg(p, w, h));
    return p;
  }
  // Compares contents, not paths. A file that cannot be read makes the result false, so two
  // missing files do not pass as equal.
  static bool sameFile(const std::string& a, const std::string& b) {
    const auto x = platform::readFile(a);
    const auto y = platform::readFile(b);
    return x && y && *x == *y;
  }

  const host::TableDef& links() { return project().table("Objektphotos"); }
  void activate(const std::string& kennung) { project().setActiveObject(id(kennung)); }
  // A link row of the object with that photo (0: none); it becomes current.
  int64_t link(const std::string& kennung, int32_t photoId) {
    activate(kennung);
    const int64_t pkey = project().appendRecord(links());
    // With 0 the field is left unset, and linkPhoto then reads an empty text; "(weg)" stands for
    // no value at all.
    if (photoId != 0) project().setValue(links(), pkey, "PhotoID", std::to_string(photoId));
    return pkey;
  }
  std::string linkPhoto(int64_t pkey) { return project().value(links(), pkey, "PhotoID").value_or("(weg)"); }
  // A stored photo row, and its file in the photo folder when `file` is set.
  void storePhoto(int32_t fotoId, int isNew, const std::string& name, bool file = true) {
    project().db().execute("INSERT INTO Fotos (FotoID, Kurzname, IsNew, PicFileName, RW, HW, Blickrichtung) "
                           "VALUES (?, 'Teich', ?, ?, 404100, 5757200, 45)",
                           {int64_t{fotoId}, int64_t{isNew}, name});
    // The picture is first written as gespeichert.jpg beside the project, so tests can later
    // compare the stored file with it. copy_file fails on an existing target, so a test that
    // stores the same name again must clear the folder or pass false.
    if (file) picture("gespeichert.jpg"), fs::copy_file(pictures() + "gespeichert.jpg", photoDir() + name);
  }
  std::vector<std::string> fotos() {
    // Local photos count downwards, so descending order puts -1 before -2. Columns are joined by
    // tabs, and a NULL shows as nothing between them.
    return rows("SELECT FotoID, IsNew, PicFileName, RW, HW, Blickrichtung FROM Fotos ORDER BY FotoID DESC");
  }

  // The window of the photo editing, opened for the current link row of the object.
  ui::Form& open(const std::string& kennung) {
    activate(kennung);
    // ProcessFoto returns -1 whether or not a window opens, so the look-up below is what proves
    // success. It throws on failure because a reference has to be returned.
    EXPECT_EQ(call(library(), "ProcessFoto"), -1);
    ui::Form* form = ui().findOpenForm("TFormEditFoto");
    if (!form) throw std::runtime_error("Fenster nicht offen");
    return *form;
  }
  ui::Form* window() { return ui().findOpenForm("TFormEditFoto"); }
  void choose(ui::Form& form, const std::string& path) {
    ui().queueFile(path);
    form.click("BtnGetFoto");
  }
  std::string image(ui::Form& form) {
    const ui::Control& c = form.control("Image1");
    return c.imageWidth > 0 ? std::to_string(c.imageWidth) + "x" + std::to_string(c.imageHeight) : "kein Bild";
  }
  void capture(ui::Form& form, double x, double y) {
    form.click("BtnGetCoordinate");
    // ASSERT leaves only this helper, not the calling test; a caller then goes on with the form
    // unchanged.
    ASSERT_TRUE(session().construction());
    session().completeConstruction(point(x, y));
    // The window picks up the finished point in a timer, so its fields stay unfilled until the
    // timers have fired.
    ui().fireTimers();
  }
  std::vector<std::string> messages() { return ui().messages(); }
  // The picture folder is kept under the edition's own key in the settings
  // store's file, never under the other key.
  void expectPictureFolderUnder(const std::string& key, const std::string& otherKey) {
    const platform::SettingsStore store(settingsRoot());
    EXPECT_EQ(store.readString(key, "VL2Transaktionen", "OriginalFotos", "(fehlt)"), pictures());
    EXPECT_FALSE(store.keyExists(otherKey, "VL2Transaktionen"));
  }
  std::vector<std::string> photoFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(photoDir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// ---------------------------------------------------------------- project load

TEST_F(PhotoHost, LoadingMakesTableAndFolderAndKeepsAPresentTable) {
  EXPECT_TRUE(fs::is_directory(photoDir()));
  EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Fotos'"),
            std::vector<std::string>{"PrimaryKey"});
  project().db().execute("INSERT INTO Fotos (FotoID, Kurzname) VALUES (7, 'Weide')");
  // With the folder gone and a row in the table, reopening shows both halves of loading: the
  // folder is made again, the filled table is kept.
  fs::remove_all(photoDir());
  session().closeProject();
  session().openProject(projectDir());
  EXPECT_EQ(rows("SELECT FotoID, Kurzname FROM Fotos"), std::vector<std::string>{"7\tWeide"});
  EXPECT_TRUE(fs::is_directory(photoDir()));
}

// ---------------------------------------------------------------- a new photo

TEST_F(PhotoHost, NewPhotoWithCapturedPositionAndDirection) {
  const int64_t pkey = link(kOwner, 0);
  const std::string source = picture("Blick über den Teich.JPG");
  ui::Form& form = open(kOwner);
  EXPECT_EQ(form.caption, "Objektfoto bearbeiten");
  EXPECT_EQ(form.control("lblPictureState").caption, "noch nicht importiert");
  // A new photo starts with unknown direction and no coordinates, and the controls for both are
  // locked until the matching box is cleared or a point is captured.
  EXPECT_TRUE(form.control("cbBlickrichtungUnbekannt").checked);
  EXPECT_FALSE(form.control("rbN").enabled);
  EXPECT_FALSE(form.control("seRWert").enabled);
  choose(form, source);
  EXPECT_EQ(image(form), "640x480");
  EXPECT_FALSE(form.control("Label7").visible);
  capture(form, 404100.5, 5757200.5);
  // Halves go to the even neighbour: 404100.5 becomes 404100 and 5757200.5 becomes 5757200.
  EXPECT_EQ(form.control("seRWert").text, "404100");
  EXPECT_EQ(form.control("seHWert").text, "5757200");
  EXPECT_FALSE(form.control("cbNoCoordinates").checked);
  // The captured point stays in the project as TempObj1 until the window closes, and the button is
  // locked meanwhile, so a second capture cannot start beside it.
  EXPECT_FALSE(form.control("BtnGetCoordinate").enabled);
  EXPECT_GT(project().idOfKennung("TempObj1"), 0);
  form.setChecked("cbBlickrichtungUnbekannt", false);
  form.click("rbNE");
  form.setText("eKurzname", "Teich im Juni");
  form.click("BtnOK");
  EXPECT_EQ(window(), nullptr);
  // The stored name is generated, KXFoto1.jpg, and not taken from the source; state 3 marks a
  // local photo, and the picture itself is copied byte for byte.
  EXPECT_EQ(fotos(), std::vector<std::string>{"-1\t3\tKXFoto1.jpg\t404100\t5757200\t45"});
  EXPECT_TRUE(sameFile(photoDir() + "KXFoto1.jpg", source));
  EXPECT_EQ(linkPhoto(pkey), "-1");
  EXPECT_EQ(project().idOfKennung("TempObj1"), 0);
  EXPECT_EQ(project().activeObject(), id(kOwner));
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

TEST_F(PhotoHost, WithoutALinkRowOneIsAppended) {
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  choose(form, source);
  form.click("BtnOK");
  activate(kOwner);
  const auto keys = project().records(links());
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(linkPhoto(keys[0]), "-1");
  EXPECT_EQ(fotos(), std::vector<std::string>{"-1\t3\tKXFoto1.jpg\t\t\t"});
}

TEST_F(PhotoHost, SavingNeedsAPictureAndStartingTwiceDoesNothing) {
  link(kOwner, 0);
  ui::Form& form = open(kOwner);
  // The second start finds the window open and ends without opening another; it still returns -1.
  // The form count at the end shows one window.
  EXPECT_EQ(call("EditLedger.dll", "ProcessFoto"), -1);
  form.click("BtnOK");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Die Eingabedaten sind nicht vollständig!"});
  EXPECT_NE(window(), nullptr);
  EXPECT_EQ(fotos(), std::vector<std::string>{});
  EXPECT_EQ(ui().forms().size(), 1u);
}

TEST_F(PhotoHost, NoActiveObjectEndsAtOnceAndLeavesNoLock) {
  project().setActiveObject(0);
  EXPECT_EQ(call("EditLedger.dll", "ProcessFoto"), -1);
  EXPECT_EQ(window(), nullptr);
  // The early end without an object must release whatever keeps a second window from opening;
  // otherwise this start would be refused.
  EXPECT_NO_THROW(open(kOwner));
}

// ---------------------------------------------------------------- stored photos

TEST_F(PhotoHost, StoredPhotoShowsItsValuesAndDirections) {
  struct Case {
    int stored;
    const char* checked;  // radio button, or "" for unbekannt
  };
  // 350 lies in the sector of north and 200 in that of south, which runs from 157 to 201. 400 is
  // beyond 381 and -5 below 0, so both show as unknown.
  for (const Case& c : {Case{350, "rbN"}, Case{400, ""}, Case{-5, ""}, Case{200, "rbS"}}) {
    project().db().execute("DELETE FROM Fotos");
    project().db().execute("DELETE FROM Objektphotos");
    // The file is copied in the first round only, since it stays in the folder while the rows are
    // deleted each time.
    storePhoto(-1, 3, "KXFoto1.jpg", !fs::exists(photoDir() + "KXFoto1.jpg"));
    project().db().execute("UPDATE Fotos SET Blickrichtung = ?", {int64_t{c.stored}});
    link(kOwner, -1);
    ui::Form& form = open(kOwner);
    EXPECT_EQ(form.control("cbBlickrichtungUnbekannt").checked, std::string(c.checked).empty()) << c.stored;
    if (*c.checked) {
      EXPECT_TRUE(form.control(c.checked).checked) << c.stored;
    }
    EXPECT_EQ(form.control("lblPictureState").caption, "lokal importiert");
    EXPECT_EQ(form.control("editFilename").text, "KXFoto1.jpg");
    EXPECT_EQ(form.control("seRWert").text, "404100");
    EXPECT_EQ(image(form), "640x480");
    form.click("btnCancel");
  }
}

TEST_F(PhotoHost, UnknownDirectionAndNoCoordinatesAreStoredAsNull) {
  storePhoto(-1, 3, "KXFoto1.jpg");
  link(kOwner, -1);
  ui::Form& form = open(kOwner);
  // Checking the two boxes clears values the photo already had: 404100, 5757200 and 45 become
  // NULL, not 0, which would be a valid direction.
  form.setChecked("cbBlickrichtungUnbekannt", true);
  form.setChecked("cbNoCoordinates", true);
  form.click("BtnOK");
  EXPECT_EQ(messages(), std::vector<std::string>{});
  EXPECT_EQ(fotos(), std::vector<std::string>{"-1\t3\tKXFoto1.jpg\t\t\t"});
}

TEST_F(PhotoHost, BackOfficePhotoIsReadOnly) {
  // State 3 is the editable one; 2, 0 and 7 all lead to a read-only window, so an unexpected state
  // does not open a photo for editing. The file exists from the first round on.
  for (int state : {2, 0, 7}) {
    project().db().execute("DELETE FROM Fotos");
    project().db().execute("DELETE FROM Objektphotos");
    storePhoto(12, state, "V12.jpg", state == 2);
    link(kOwner, 12);
    ui::Form& form = open(kOwner);
    EXPECT_EQ(form.control("lblPictureState").caption, "aus VELANO importiert") << state;
    EXPECT_FALSE(form.control("BtnOK").enabled);
    EXPECT_FALSE(form.control("BtnGetFoto").enabled);
    form.close(ui::mrCancel);
  }
}

TEST_F(PhotoHost, SharedPhotoAsksBeforeEditing) {
  storePhoto(-1, 3, "KXFoto1.jpg");
  link(kOther, -1);
  link(kOwner, -1);
  // The answer is queued in advance, because the question comes up inside ProcessFoto. No ends the
  // call without a window, Yes opens the photo as usual.
  ui().queueMessageAnswer(ui::mrNo);
  activate(kOwner);
  call("EditLedger.dll", "ProcessFoto");
  EXPECT_EQ(window(), nullptr);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("Warning: Das ausgewählte Foto ist auch mit mindestens einem anderen Objekt verknüpft.", 0), 0u);
  ui().queueMessageAnswer(ui::mrYes);
  ui::Form& form = open(kOwner);
  EXPECT_EQ(form.control("eKurzname").text, "Teich");
}

TEST_F(PhotoHost, ImportedNameOutsideThePhotoFolderIsNeverLoaded) {
  // The file really exists next to the photo folder, so the empty name field is due to the ../ in
  // the stored name and not to an absent file.
  std::ofstream(projectDir() + "geheim.jpg") << "x";
  storePhoto(-1, 3, "../geheim.jpg", false);
  link(kOwner, -1);
  ui::Form& form = open(kOwner);
  EXPECT_EQ(form.control("editFilename").text, "");
  EXPECT_EQ(image(form), "kein Bild");
  EXPECT_TRUE(form.control("Label7").visible);
}

// ---------------------------------------------------------------- replacing pictures

TEST_F(PhotoHost, ANewPictureForALocalPhotoKeepsItsStoredName) {
  struct Case {
    const char* what;
    bool storedFileThere;
    const char* chosenName;
    bool storedFileReplaced;
  };
  // A local photo keeps KXFoto1.jpg whatever the chosen file is called. If the chosen file has
  // that same name and the stored one exists, the stored picture stays; if the stored file is
  // gone, the chosen one is copied in.
  const Case cases[] = {
      {"anderer Name", true, "Neu.jpg", true},
      {"gleicher Name", true, "KXFoto1.jpg", false},
      {"gespeicherte Datei fehlt", false, "KXFoto1.jpg", true},
  };
  for (const Case& c : cases) {
    project().db().execute("DELETE FROM Fotos");
    project().db().execute("DELETE FROM Objektphotos");
    fs::remove_all(photoDir());
    fs::create_directory(photoDir());
    storePhoto(-1, 3, "KXFoto1.jpg", c.storedFileThere);
    link(kOwner, -1);
    const std::string chosen = picture(c.chosenName, 300, 200);
    ui::Form& form = open(kOwner);
    choose(form, chosen);
    form.click("BtnOK");
    const std::string kept = c.storedFileReplaced ? chosen : pictures() + "gespeichert.jpg";
    EXPECT_TRUE(sameFile(photoDir() + "KXFoto1.jpg", kept)) << c.what;
    EXPECT_EQ(photoFiles(), std::vector<std::string>{"KXFoto1.jpg"}) << c.what;
    EXPECT_EQ(fotos(), std::vector<std::string>{"-1\t3\tKXFoto1.jpg\t404100\t5757200\t45"}) << c.what;
  }
}

TEST_F(PhotoHost, NextFileNumberSkipsNamesOfRowsWhoseFileWentMissing) {
  // The row holds KXFoto1.jpg although its file is absent. Reusing the number would tie two photos
  // to one name, so the new one gets KXFoto2.jpg, with -2 as next identifier.
  storePhoto(-1, 3, "KXFoto1.jpg", false);
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  choose(form, source);
  form.click("BtnOK");
  EXPECT_EQ(fotos(), (std::vector<std::string>{"-1\t3\tKXFoto1.jpg\t404100\t5757200\t45",
                                               "-2\t3\tKXFoto2.jpg\t\t\t"}));
  EXPECT_EQ(photoFiles(), std::vector<std::string>{"KXFoto2.jpg"});
}

// ---------------------------------------------------------------- failures and bad input

TEST_F(PhotoHost, AFailedCopySavesNothingAndKeepsTheWindowOpen) {
  const int64_t pkey = link(kOwner, 0);
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  choose(form, source);
  // Deleting the source between choice and saving makes the copy fail. Photo row, link value and
  // file must then all be absent, so a failed copy may leave nothing behind in the tables.
  fs::remove(source);
  form.click("BtnOK");
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Error: Das Foto konnte nicht in den Fotoordner des Projekts kopiert werden!"});
  EXPECT_NE(window(), nullptr);
  EXPECT_EQ(fotos(), std::vector<std::string>{});
  EXPECT_EQ(photoFiles(), std::vector<std::string>{});
  EXPECT_EQ(linkPhoto(pkey), "");
}

TEST_F(PhotoHost, AFailedReplacementKeepsTheStoredPicture) {
  storePhoto(-1, 3, "KXFoto1.jpg");
  link(kOwner, -1);
  const std::string other = picture("Neu.jpg", 300, 200);
  ui::Form& form = open(kOwner);
  choose(form, other);
  // Here a picture is already stored; it may not be given up before the new one is there. The
  // folder must also hold no leftover of the attempt.
  fs::remove(other);
  form.click("BtnOK");
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_TRUE(sameFile(photoDir() + "KXFoto1.jpg", pictures() + "gespeichert.jpg"));
  EXPECT_EQ(photoFiles(), std::vector<std::string>{"KXFoto1.jpg"});
}

TEST_F(PhotoHost, CoordinatesMustBeWholeNumbers) {
  const std::string source = picture("a.jpg");
  // A fraction, text, an empty field, an exponent and a number of eleven digits, too large for 32
  // bits, are refused alike. As nothing is saved, each round starts from an empty table.
  for (const char* bad : {"404100.5", "abc", "", "1e5", "99999999999"}) {
    ui().clearTranscript();
    ui::Form& form = open(kOwner);
    choose(form, source);
    form.setChecked("cbNoCoordinates", false);
    form.setText("seRWert", bad);
    form.setText("seHWert", "5757200");
    form.click("BtnOK");
    EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Rechtswert und Hochwert müssen ganze Zahlen sein!"}) << bad;
    EXPECT_NE(window(), nullptr);
    EXPECT_EQ(fotos(), std::vector<std::string>{});
    EXPECT_EQ(photoFiles(), std::vector<std::string>{});
    form.close(ui::mrCancel);
  }
}

TEST_F(PhotoHost, TextsTheBackOfficeCannotTakeAreRefusedNamingTheField) {
  const std::string source = picture("a.jpg");
  struct Case {
    const char* control;
    std::string text;
    const char* message;
  };
  // Ω, the emoji and 木 have no place in Windows-1252, whereas umlauts, € and the dash do, and the
  // next test stores those. The warning names the field.
  const Case cases[] = {
      {"eKurzname", "Blick Ω", "Warning: Das Feld Kurzname enthält Zeichen, die nicht an VELANO übergeben werden können!"},
      {"eQuelle", "Kamera 😀", "Warning: Das Feld Quelle enthält Zeichen, die nicht an VELANO übergeben werden können!"},
      {"mBeschreibung", "Ufer\r\nmit 木", "Warning: Das Feld Beschreibung enthält Zeichen, die nicht an VELANO übergeben werden können!"},
  };
  for (const Case& c : cases) {
    ui().clearTranscript();
    ui::Form& form = open(kOwner);
    choose(form, source);
    form.setText(c.control, c.text);
    form.click("BtnOK");
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(fotos(), std::vector<std::string>{});
    form.close(ui::mrCancel);
  }
}

TEST_F(PhotoHost, LongTextsAreCutAtInputAndStoredOnesRefused) {
  storePhoto(-1, 3, "KXFoto1.jpg");
  // Written straight into the table to get 255 characters past the window. That is one above the
  // 254 allowed, so OK is refused until the field gets a new text.
  project().db().execute("UPDATE Fotos SET Quelle = ?", {std::string(255, 'q')});
  link(kOwner, -1);
  ui::Form& form = open(kOwner);
  form.setText("eKurzname", std::string(60, 'k') + "äöü");
  EXPECT_EQ(form.control("eKurzname").text, std::string(50, 'k'));
  form.click("BtnOK");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Die Quelle darf höchstens 254 Zeichen lang sein!"});
  form.setText("eQuelle", "Kamera € – Müller");
  form.click("BtnOK");
  EXPECT_EQ(rows("SELECT Kurzname, Quelle FROM Fotos"),
            std::vector<std::string>{std::string(50, 'k') + "\tKamera € – Müller"});
}

TEST_F(PhotoHost, UnreadablePicturesWarnAndTheFormerOneStays) {
  const std::string good = picture("gut.jpg");
  const std::string text = pictures() + "kaputt.jpg";
  std::ofstream(text) << "kein Bild";
  const std::string truncated = pictures() + "halb.jpg";
  std::ofstream(truncated, std::ios::binary) << platform::readFile(good)->substr(0, 2000);
  const std::string empty = pictures() + "leer.jpg";
  std::ofstream(empty).close();
  ui::Form& form = open(kOwner);
  choose(form, good);
  // Plain text, a JPEG cut after 2000 bytes, an empty file and a path without a file all give the
  // same warning. The good picture chosen before stays in view and is the one saved.
  for (const std::string& bad : {text, truncated, empty, pictures() + "fehlt.jpg"}) {
    choose(form, bad);
    EXPECT_EQ(image(form), "640x480") << bad;
  }
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Warning: Die Datei " + text + " ist kein lesbares JPEG-Bild.",
                            "Warning: Die Datei " + truncated + " ist kein lesbares JPEG-Bild.",
                            "Warning: Die Datei " + empty + " ist kein lesbares JPEG-Bild.",
                            "Warning: Die Datei " + pictures() + "fehlt.jpg ist kein lesbares JPEG-Bild."}));
  form.click("BtnOK");
  EXPECT_TRUE(sameFile(photoDir() + "KXFoto1.jpg", good));
}

TEST_F(PhotoHost, PicturesFromThePhotoFolderAreRefusedHoweverTheirPathIsWritten) {
  scenario::writeJpeg(photoDir() + "drin.jpg", 64, 48);
  // The same file under several spellings: direct, through .., with doubled slashes and, where the
  // system allows it, through a directory link. Comparing path texts would miss some of these.
  std::vector<std::string> spellings = {photoDir() + "drin.jpg", projectDir() + "KXPhotos/../KXPhotos/drin.jpg",
                                       projectDir() + "/KXPhotos//drin.jpg"};
  if (kx::test::makeDirectoryLink(photoDir(), dir() + "/Verweis")) spellings.push_back(dir() + "/Verweis/drin.jpg");
  ui::Form& form = open(kOwner);
  for (const std::string& p : spellings) {
    ui().clearTranscript();
    choose(form, p);
    EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es können nur Fotos eingestellt werden, die sich "
                                                   "außerhalb des Projekts befinden!"})
        << p;
    EXPECT_EQ(image(form), "kein Bild");
  }
}

TEST_F(PhotoHost, AMissingPhotoFolderIsMadeAgainAtSaving) {
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  choose(form, source);
  // Removed after the window opened, so saving itself has to make the folder before copying.
  fs::remove_all(photoDir());
  form.click("BtnOK");
  EXPECT_TRUE(sameFile(photoDir() + "KXFoto1.jpg", source));
}

TEST_F(PhotoHost, ThePictureFolderIsRememberedForTheNextChoice) {
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  choose(form, source);
  const auto remembered = [] {
    return ReadStringFromRegistry("Software\\nordvik\\kartix\\5.1\\VELANO", "VL2Transaktionen", "OriginalFotos", "");
  };
  // Choosing a file stores nothing yet; the folder is written to the settings with OK.
  EXPECT_EQ(remembered(), "");
  form.click("BtnOK");
  EXPECT_EQ(remembered(), pictures());
}

// ---------------------------------------------------------------- the temporary point

TEST_F(PhotoHost, CancelledDigitisingTakesNoCoordinates) {
  ui::Form& form = open(kOwner);
  form.click("BtnGetCoordinate");
  session().cancelConstruction();
  // The timer runs once more after the cancelled construction, finds no point, stops and frees the
  // button.
  ui().fireTimers();
  EXPECT_EQ(ui().activeTimers(), 0u);
  EXPECT_TRUE(form.control("cbNoCoordinates").checked);
  EXPECT_TRUE(form.control("BtnGetCoordinate").enabled);
}

TEST_F(PhotoHost, ClosingTheWindowDuringACaptureLeavesNoTemporaryObject) {
  ui::Form& form = open(kOwner);
  form.click("BtnGetCoordinate");
  // Closing has to end the running construction and its timer as well, or a point set later would
  // arrive without a window to take it.
  form.click("btnCancel");
  EXPECT_FALSE(session().construction());
  EXPECT_EQ(project().idOfKennung("TempObj1"), 0);
  EXPECT_EQ(ui().activeTimers(), 0u);
}

TEST_F(PhotoHost, CapturedButUnsavedPointGoesWithTheWindow) {
  ui::Form& form = open(kOwner);
  capture(form, 404100, 5757200);
  ASSERT_GT(project().idOfKennung("TempObj1"), 0);
  // Until saving, the captured point belongs to the window. Closing deletes it and leaves the
  // owner as the active object.
  form.closeWindow();
  EXPECT_EQ(project().idOfKennung("TempObj1"), 0);
  EXPECT_EQ(project().activeObject(), id(kOwner));
}

TEST_F(PhotoHost, ClosingTheProjectDuringACaptureLeavesNoTemporaryObject) {
  ui::Form& form = open(kOwner);
  form.click("BtnGetCoordinate");
  // The project goes away while window, timer and construction are still active. After reopening,
  // no window or point may be left, and a new window must open, so no lock survives either.
  session().closeProject();
  session().openProject(projectDir());
  EXPECT_EQ(project().idOfKennung("TempObj1"), 0);
  EXPECT_EQ(window(), nullptr);
  EXPECT_NO_THROW(open(kOwner));
}

TEST_F(PhotoHost, APointArrivingAfterTheWindowClosedIsDeleted) {
  // A host that ends the construction only later: the point arrives after
  // the window closed and is deleted at once.
  editledger::TModuleState& s = editledger::moduleState();
  // The flags are set by hand to the state in which a capture is running but its window has gone.
  // TakeTemporaryObject then claims the object by returning true, deletes it and resets both flags
  // and the stored object number, so the next capture is not taken for an unwanted one.
  s.blnTempObjectCreation = true;
  s.blnTempObjectUnwanted = true;
  const int32_t late = session().createObject("TempObj1", 7600100, point(404100, 5757200));
  EXPECT_TRUE(editledger::TakeTemporaryObject(late));
  EXPECT_FALSE(project().exists(late));
  EXPECT_EQ(s.TempObjectKARTIXID, -1);
  EXPECT_FALSE(s.blnTempObjectCreation);
  EXPECT_FALSE(s.blnTempObjectUnwanted);
}

// ---------------------------------------------------------------- deleting links

TEST_F(PhotoHost, DeletingLinksRemovesALocalPhotoWithItsLastLinkOnly) {
  struct Case {
    const char* what;
    int isNew;
    const char* file;
    int links;        // link rows of the photo
    bool rowStays;
    bool fileStays;
  };
  // Row and file go only when the photo is local, state 3, and its last link is deleted. With a
  // second link both stay, and a photo in state 2 stays even without links.
  const Case cases[] = {
      {"einzige Verknüpfung", 3, "KXFoto1.jpg", 1, false, false},
      {"eine von zwei", 3, "KXFoto1.jpg", 2, true, true},
      {"aus VELANO", 2, "V12.jpg", 1, true, true},
  };
  for (const Case& c : cases) {
    project().db().execute("DELETE FROM Fotos");
    project().db().execute("DELETE FROM Objektphotos");
    for (const auto& f : photoFiles()) fs::remove(photoDir() + f);
    storePhoto(-1, c.isNew, c.file);
    if (c.links == 2) link(kOther, -1);
    const int64_t pkey = link(kOwner, -1);
    ASSERT_TRUE(session().deleteRecord("Objektphotos", pkey));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Fotos"), std::vector<std::string>{c.rowStays ? "1" : "0"}) << c.what;
    EXPECT_EQ(fs::exists(photoDir() + c.file), c.fileStays) << c.what;
    EXPECT_FALSE(project().recordExists(links(), pkey)) << c.what;
  }
}

TEST_F(PhotoHost, ALinkWithoutPhotoDeletesNothing) {
  storePhoto(-1, 3, "KXFoto1.jpg");
  const int64_t pkey = link(kOwner, 0);
  session().deleteRecord("Objektphotos", pkey);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Fotos"), std::vector<std::string>{"1"});
  EXPECT_TRUE(fs::exists(photoDir() + "KXFoto1.jpg"));
}

TEST_F(PhotoHost, DeletingNeverTouchesFilesOutsideThePhotoFolderOrNamedByAnotherRow) {
  std::ofstream(projectDir() + "Decoy.mdb") << "x";
  storePhoto(-1, 3, "../Decoy.mdb", false);
  storePhoto(-2, 3, "KXFoto1.jpg");
  storePhoto(-3, 3, "KXFoto1.jpg", false);
  // Both photos lose their last link and their rows go. The file of -1 lies outside the folder and
  // is left alone; that of -2 stays because row -3 still names KXFoto1.jpg.
  session().deleteRecord("Objektphotos", link(kOwner, -1));
  session().deleteRecord("Objektphotos", link(kOwner, -2));
  EXPECT_TRUE(fs::exists(projectDir() + "Decoy.mdb"));
  EXPECT_EQ(rows("SELECT FotoID FROM Fotos"), std::vector<std::string>{"-3"});
  EXPECT_TRUE(fs::exists(photoDir() + "KXFoto1.jpg"));
}

// ---------------------------------------------------------------- main photo

TEST_F(PhotoHost, OneMainPhotoPerObject) {
  std::vector<int64_t> keys;
  for (int i = 0; i < 3; ++i) keys.push_back(link(kOwner, -1 - i));
  const int64_t elsewhere = link(kOther, -1);
  project().setValue(links(), elsewhere, "Hauptphoto", "WAHR");
  activate(kOwner);
  // All three links are set to main first, so the user's edit has two others to clear. They become
  // FALSCH, the edited row keeps the entered "Wahr", and the link of the other object is
  // untouched.
  for (int64_t k : keys) project().setValue(links(), k, "Hauptphoto", "WAHR");
  project().setCurrentRecord(links(), keys[1]);
  ASSERT_TRUE(session().userSetValue("Objektphotos", "Hauptphoto", "Wahr"));
  // The current record must be the same after the other links were changed.
  EXPECT_EQ(project().currentRecord(links()), keys[1]);
  const auto main = [&](int64_t k) { return project().value(links(), k, "Hauptphoto").value_or("?"); };
  EXPECT_EQ(main(keys[0]), "FALSCH");
  EXPECT_EQ(main(keys[1]), "Wahr");
  EXPECT_EQ(main(keys[2]), "FALSCH");
  EXPECT_EQ(main(elsewhere), "WAHR");
  project().setCurrentRecord(links(), keys[0]);
  ASSERT_TRUE(session().userSetValue("Objektphotos", "Hauptphoto", "Falsch"));
  EXPECT_EQ(main(keys[0]), "Falsch");
  EXPECT_EQ(main(keys[1]), "Wahr");
}

// ---------------------------------------------------------------- EditLedgerClassic

// The classic photo window: spin boxes, the capture scaled by the easting
// with its point deleted at once, no redraw after saving, and picture copies
// that never overwrite.
class ClassicPhotoHost : public PhotoHost {
 protected:
  // Overriding this changes the library for tests written against this class; the PhotoHost tests
  // are not repeated for it.
  std::string library() const override { return "EditLedgerClassic.dll"; }
};

class MetroPhotoHost : public PhotoHost {
 protected:
  std::string library() const override { return "EditLedgerMetro.dll"; }
};

TEST_F(MetroPhotoHost, ThePictureFolderIsKeptUnderTheFullKey) {
  const std::string source = picture("a.jpg");
  open(kOwner);
  choose(*window(), source);
  window()->click("BtnOK");
  expectPictureFolderUnder("Software\\nordvik\\kartix\\5.1\\VELANO", "Software\\nordvik\\kartix\\3.2\\VELANO2");
}

TEST(PhotoCapture, EastingChoosesTheScaleWhenAskedTo) {
  struct Case {
    double rw, hw;
    int64_t wantRw, wantHw;
  };
  // Here the easting picks the factor for both values: 39998 still gets times 100, 39999 times 10.
  // A zone number in front makes the easting larger, so both are divided: 32404100 and 5757200
  // become 3240410 and 575720. The negative easting falls below the first limit and is multiplied
  // by 100.
  const Case cases[] = {
      {39998.0, 5757200.0, 3999800, 575720000},       // below 39999: times 100, whatever the northing
      {39999.0, 57512.0, 399990, 575120},            // from 39999: times 10
      {404100.5, 5757200.5, 404100, 5757200},        // six and seven digits: unchanged, halves to even
      {3999999.0, 5757200.0, 400000, 575720},        // from 3999999: divided by 10
      {32404100.0, 5757200.0, 3240410, 575720},      // a zone number before the easting
      {399999999.0, 5757200.0, 400000, 5757},        // from 399999999: divided by 1000
      {3999999999.0, 5757200.0, 3999999999, 5757200},  // beyond: unchanged
      {-5.0, 5757200.0, -500, 575720000},
  };
  for (const Case& c : cases) {
    const editledger::TCapturedPosition p = editledger::ScaleCapturedPosition(c.rw, c.hw, true);
    EXPECT_EQ(p.Rechtswert, c.wantRw) << c.rw;
    EXPECT_EQ(p.Hochwert, c.wantHw) << c.rw;
  }
}

TEST_F(ClassicPhotoHost, CoordinatesAreSpinBoxesWithTheirLimits) {
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  for (const auto& [name, max] : {std::pair<const char*, int>{"seRWert", 399999999}, {"seHWert", 599999999}}) {
    const ui::Control& c = form.control(name);
    EXPECT_EQ(c.kind(), ui::ControlKind::SpinEdit) << name;
    EXPECT_EQ(c.minValue, 0) << name;
    EXPECT_EQ(c.maxValue, max) << name;
  }
  form.setText("seRWert", "123456789");
  // Typed text is cut at seven characters, although the limit allows nine digits; a captured value
  // may be longer, as 600000000 in the next test shows.
  EXPECT_EQ(form.control("seRWert").text, "1234567");
  struct Case {
    const char* rw;
    const char* hw;
    const char* message;
  };
  const Case cases[] = {
      {"-12", "5757200", "Warning: Der Rechtswert muss zwischen 0 und 399999999 liegen!"},
      {"404100", "-1", "Warning: Der Hochwert muss zwischen 0 und 599999999 liegen!"},
      {"abc", "5757200", "Warning: Rechtswert und Hochwert müssen ganze Zahlen sein!"},
  };
  choose(form, source);
  form.setChecked("cbNoCoordinates", false);
  for (const Case& c : cases) {
    ui().clearTranscript();
    form.setText("seRWert", c.rw);
    form.setText("seHWert", c.hw);
    form.click("BtnOK");
    EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.rw << " " << c.hw;
    EXPECT_EQ(fotos(), std::vector<std::string>{});
  }
}

TEST_F(ClassicPhotoHost, CaptureScalesByTheEastingAndDeletesThePointAtOnce) {
  struct Case {
    double x, y;
    const char* rw;
    const char* hw;
  };
  // One window, one capture after the other: the button stays enabled.
  const Case cases[] = {
      {32404100.4, 5757200.6, "3240410", "575720"},
      {404100.5, 5757200.5, "404100", "5757200"},
      {3456.7, 57512.3, "345670", "5751230"},
  };
  const std::string source = picture("a.jpg");
  ui::Form& form = open(kOwner);
  choose(form, source);
  // The point is deleted and the button freed within each capture, so the next one can follow in
  // the same window. 3456.7 lies below 39999, so times 100 gives 345670 and 5751230.
  for (const Case& c : cases) {
    capture(form, c.x, c.y);
    EXPECT_EQ(form.control("seRWert").text, c.rw) << c.x;
    EXPECT_EQ(form.control("seHWert").text, c.hw) << c.x;
    EXPECT_FALSE(form.control("cbNoCoordinates").checked);
    EXPECT_TRUE(form.control("BtnGetCoordinate").enabled);
    EXPECT_EQ(project().idOfKennung("TempObj1"), 0) << c.x;
    EXPECT_EQ(project().activeObject(), id(kOwner));
    EXPECT_EQ(ui().activeTimers(), 0u);
  }
  // A northing the spin box cannot hold is refused, not cut.
  capture(form, 350000, 60000000);
  // An easting of 350000 means times 10, so 60000000 becomes 600000000, one above the limit of
  // 599999999. The field shows the value uncut and OK refuses it.
  EXPECT_EQ(form.control("seHWert").text, "600000000");
  form.click("BtnOK");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Der Hochwert muss zwischen 0 und 599999999 liegen!"});
  EXPECT_EQ(fotos(), std::vector<std::string>{});
  // Saving stores the captured position and does not redraw the map.
  capture(form, 3456.7, 57512.3);
  // The count is taken after the last capture, so that just the saving is measured.
  const int redraws = session().redrawCount();
  form.click("BtnOK");
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(fotos(), std::vector<std::string>{"-1\t3\tKXFoto1.jpg\t345670\t5751230\t"});
  EXPECT_EQ(session().redrawCount(), redraws);
  expectPictureFolderUnder("Software\\nordvik\\kartix\\3.2\\VELANO2", "Software\\nordvik\\kartix\\5.1\\VELANO");
}

TEST_F(ClassicPhotoHost, OwnerGoneDuringTheCaptureClosesTheWindow) {
  ui::Form& form = open(kOwner);
  form.click("BtnGetCoordinate");
  ASSERT_TRUE(session().construction());
  // With the owner gone there is nothing to return to after the capture: the window reports it,
  // closes itself and still removes point and timer.
  ASSERT_TRUE(session().deleteObject(id(kOwner)));
  // Deleting the owner may leave messages of its own; cleared here, the transcript shows what the
  // window reports.
  ui().clearTranscript();
  session().completeConstruction(point(404100, 5757200));
  ui().fireTimers();
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: Das bearbeitete Objekt konnte nicht aktiviert werden!"});
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(project().idOfKennung("TempObj1"), 0);
  EXPECT_EQ(ui().activeTimers(), 0u);
}

TEST_F(ClassicPhotoHost, ReplacingThePictureOfALocalPhotoLosesNeitherPicture) {
  struct Case {
    const char* what;
    bool copyFails;
  };
  for (const Case& c : {Case{"ersetzt", false}, Case{"Kopie scheitert", true}}) {
    project().db().execute("DELETE FROM Fotos");
    project().db().execute("DELETE FROM Objektphotos");
    fs::remove_all(photoDir());
    fs::create_directory(photoDir());
    ui().clearTranscript();
    storePhoto(-1, 3, "KXFoto1.jpg");
    link(kOwner, -1);
    const std::string chosen = picture("Neu.jpg", 300, 200);
    ui::Form& form = open(kOwner);
    choose(form, chosen);
    // A failed copy must leave the old picture, a good one the new picture, and in both cases
    // KXFoto1.jpg is the one file in the folder. After the failure the window stays open with one
    // message, so it is closed for the next round.
    const std::string kept = c.copyFails ? pictures() + "gespeichert.jpg" : chosen;
    if (c.copyFails) fs::remove(chosen);
    form.click("BtnOK");
    EXPECT_TRUE(sameFile(photoDir() + "KXFoto1.jpg", kept)) << c.what;
    EXPECT_EQ(photoFiles(), std::vector<std::string>{"KXFoto1.jpg"}) << c.what;
    EXPECT_EQ(messages().size(), c.copyFails ? 1u : 0u) << c.what;
    EXPECT_EQ(window() != nullptr, c.copyFails) << c.what;
    if (window()) window()->close(ui::mrCancel);
  }
}

}  // namespace
}  // namespace kx::testing
