// EditLedgerClassic's exchange with the back office in the substitute host:
// its export lists, its photo list and pictures, the import's photo list read
// by field names, and where the edition keeps its settings.
#include <filesystem>
#include <fstream>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"
#include "foundation/storage/sql/project_schema.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

namespace fs = std::filesystem;
using dbase::Field;
using dbase::Table;
using dbase::Value;

// The part of the settings path above the section. The settings test passes it together with the
// section VL2Transaktionen and finds both joined by a backslash in the stored file.
constexpr const char* kClassicKey = "Software\\nordvik\\kartix\\3.2\\VELANO2";
constexpr const char* kFullKey = "Software\\nordvik\\kartix\\5.1\\VELANO";

class ClassicExchange : public TransactionHost {
 protected:
  std::vector<std::string> plugins() const override { return {"EditLedgerClassic.dll"}; }
  bool withSampleBindings() const override { return false; }

  void SetUp() override {
    TransactionHost::SetUp();
    setDir_ = dir() + "/Austausch/";
    fs::create_directories(setDir_);
    // localPhoto writes its pictures here through an ofstream, which creates no folders: without
    // this line the write would fail silently and an export would find no picture.
    fs::create_directories(projectDir() + "KXPhotos");
  }

  // A local photo with its picture, linked to the object.
  void localPhoto(const std::string& kennung, int fotoId, const std::string& file, const std::string& bytes) {
    auto& db = project().db();
    // Created on first use, so a test can call this several times or run on a project that already
    // has the table.
    if (!db.hasTable("Fotos")) {
      db.exec(sql::schema::kCreateFotos);
      db.exec(sql::schema::kCreateFotosPrimaryKey);
    }
    // Kurzname 'Ufer' and Quelle 'Feld' are fixed because the export tests look for them again in
    // KURZNAME and QUELLE of the photo list.
    db.execute("INSERT INTO Fotos (FotoID, Kurzname, IsNew, PicFileName, Quelle) VALUES (?, 'Ufer', 3, ?, 'Feld')",
               {int64_t{fotoId}, file});
    db.execute("INSERT INTO Objektphotos (KARTIXID, PhotoID) VALUES (?, ?)", {int64_t{id(kennung)}, int64_t{fotoId}});
    std::ofstream(projectDir() + "KXPhotos/" + file, std::ios::binary) << bytes;
  }
  // Writes CHANGED straight into the table, past the plug-in, and leaves SCHREIBEND as it is. That
  // is how a read-only row can carry a change mark.
  void mark(const std::string& kennung, const std::string& changed) {
    Table::open(tablePath("TA_LIST")).updateWhere({{"KENNUNG", Value{kennung}}}, {{"CHANGED", Value{changed}}});
  }

  // Export of transaction 7 under the name the user types.
  int16_t exportAs(const std::string& name) {
    // All answers must be queued before the call, since the export asks for them while it runs.
    // The name may come with or without extension: "abcdef.xml" and "ta0816" both lead to a set
    // named after the bare stem.
    ui().queueMessageAnswer(ui::mrYes);
    ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
    ui().queueFile(setDir_ + name);
    return callClassic("VL1CustomExport");
  }
  int16_t callClassic(const std::string& exportName) { return call("EditLedgerClassic.dll", exportName); }

  // The placeholder keeps a missing file apart from an empty one in a failed comparison.
  std::string setFile(const std::string& name) const { return platform::readFile(setDir_ + name).value_or("(fehlt)"); }
  std::vector<std::string> setRows(const std::string& table, const std::vector<std::string>& fields) const {
    // rowsOf takes names relative to the project folder, so this path holds only while setDir_
    // lies beside that folder.
    return rowsOf("../Austausch/" + table, fields);
  }
  int quelleWidth(const std::string& list) const {
    const Table t = Table::open(setDir_ + list, dbase::Access::ReadOnly);
    return t.fields()[static_cast<size_t>(t.requireField("QUELLE"))].width;
  }

  std::string setDir_;
};

// ---------------------------------------------------------------- export

TEST_F(ClassicExchange, ListsTakeReadOnlyRowsOnlyTheSelectionLooksAtTheStatus) {
  mark("NSG-MS-001", "UPDATE");  // read-only, yet marked
  mark("NSG-MS-002", "UPDATE");
  // The photo hangs on the read-only object on purpose: if the photo list asked for the status,
  // its row and the picture would be missing below.
  localPhoto("NSG-MS-001", -1, "KXFoto1.jpg", "Bild 1");
  EXPECT_EQ(exportAs("abcdef.xml"), -1);
  // The report counts both marked rows, 2 in all, whatever their status. The comparison is byte by
  // byte, hence the conversion from UTF-8 to the 8-bit text and the explicit line ends.
  EXPECT_EQ(setFile("abcdef_rp.txt"),
            cp::ansi("Geänderte Objekte (2)\r\nNSG-MS-001\r\nNSG-MS-002\r\n\r\nGelöschte Objekte (0)\r\n\r\n"
                     "Neue Objekte (0)\r\n"));
  EXPECT_EQ(setRows("abcdefpc", {"PHOTOID", "DATEI", "QUELLE"}), std::vector<std::string>{"-1|KXFoto1.jpg|Feld"});
  // 255 is the width of a newly created list; an earlier list that is kept shows its own width
  // instead.
  EXPECT_EQ(quelleWidth("abcdefpc.dbf"), 255);
  EXPECT_EQ(setFile("abcdef_Fotos/KXFoto1.jpg"), "Bild 1");
  // The action list, under its full name, and the host's exports follow the status.
  EXPECT_EQ(setRows("abcdef_aktion", {"KENNUNG", "AKTION"}),
            (std::vector<std::string>{"NSG-MS-002|U", "FFH-4011-301|I"}));
  EXPECT_FALSE(fs::exists(setDir_ + "abcdef_a.dbf"));
  const std::string xml = setFile("abcdef.xml");
  EXPECT_NE(xml.find("kennung=\"NSG-MS-002\""), std::string::npos);
  EXPECT_EQ(xml.find("kennung=\"NSG-MS-001\""), std::string::npos);
  expectNoUiViolations(ui());
}

TEST_F(ClassicExchange, StripIsSeventeenWithoutSelection) {
  // Nothing writable changed: nothing is selected.
  EXPECT_EQ(exportAs("ta0816"), -1);
  // No answer for TFormGetGKStreifen is queued: the value has to come without the dialog.
  EXPECT_EQ(platform::IniFile(setDir_ + "ta0816.tid").readString("Transaktionsdaten", "GK-Streifen", ""), "17");
}

TEST_F(ClassicExchange, AnEarlierPictureIsNeverOverwrittenAndNamed) {
  mark("NSG-MS-002", "UPDATE");
  localPhoto("NSG-MS-002", -1, "KXFoto1.jpg", "Bild 1");
  ASSERT_EQ(exportAs("ta0816"), -1);
  // The same picture again: nothing to say.
  ui().clearTranscript();
  ASSERT_EQ(exportAs("ta0816"), -1);
  // This one message comes with each export that works, so a warning would be the second.
  EXPECT_EQ(messages().size(), 1u);
  // Another picture under the same name: the earlier one stays, the user learns of it.
  std::ofstream(projectDir() + "KXPhotos/KXFoto1.jpg", std::ios::binary) << "Bild 1, neu aufgenommen";
  ui().clearTranscript();
  ASSERT_EQ(exportAs("ta0816"), -1);
  EXPECT_EQ(setFile("ta0816_Fotos/KXFoto1.jpg"), "Bild 1");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "Warning: Folgende Bilder liegen in ta0816_Fotos bereits mit anderem Inhalt vor und "
                           "wurden nicht überschrieben: KXFoto1.jpg");
  // The list still names the file, although the picture lying under that name in the set is the
  // earlier one.
  EXPECT_EQ(setRows("ta0816pc", {"PHOTOID", "DATEI"}), std::vector<std::string>{"-1|KXFoto1.jpg"});
}

TEST_F(ClassicExchange, AnEarlierPhotoListIsEmptiedKeepingAFitLayout) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> earlier;
    // Tells which way the export went: 254 means the earlier file was kept and emptied, 255 that
    // it was replaced by a new one.
    int quelleWidth;
  };
  const auto listWith = [](std::vector<Field> fields) {
    // Captured by value, because the returned function runs later, when the parameter no longer
    // exists.
    return [fields](const std::string& path) {
      Table t = Table::create(path, fields, {dbase::Version::DBase4, cp::CodePage::Windows1252, true});
      // A leftover row that must be gone after the export; only photo -1 may remain.
      t.append({int64_t{-9}});
    };
  };
  // The layout is judged by field widths, not by the data: "Ufer" would fit into 10 characters,
  // yet that list is replaced. A QUELLE of 254 is still accepted, although a new list gets 255.
  const Case cases[] = {
      {"Liste von EditLedger",
       listWith({Field::integer("PHOTOID"), Field::character("KURZNAME", 50), Field::character("DATEI", 50),
                 Field::integer("RW"), Field::integer("HW"), Field::integer("RICHTUNG"), Field::date("DATUM"),
                 Field::character("QUELLE", 254), Field::memo("BESCHR")}),
       254},
      {"zu schmaler Kurzname",
       listWith({Field::integer("PHOTOID"), Field::character("KURZNAME", 10), Field::character("DATEI", 50),
                 Field::integer("RW"), Field::integer("HW"), Field::integer("RICHTUNG"), Field::date("DATUM"),
                 Field::character("QUELLE", 254), Field::memo("BESCHR")}),
       255},
      {"andere Felder", listWith({Field::integer("PHOTOID"), Field::character("NAME", 20)}), 255},
      {"keine Tabelle", [](const std::string& path) { std::ofstream(path) << "kein dBase"; }, 255},
  };
  mark("NSG-MS-002", "UPDATE");
  localPhoto("NSG-MS-002", -1, "KXFoto1.jpg", "Bild 1");
  for (const Case& c : cases) {
    // Each case starts from an empty folder, so neither the list nor the pictures of the case
    // before decide the result.
    fs::remove_all(setDir_);
    fs::create_directories(setDir_);
    c.earlier(setDir_ + "ta0816pc.dbf");
    ui().clearTranscript();
    ASSERT_EQ(exportAs("ta0816"), -1) << c.what;
    EXPECT_EQ(messages().size(), 1u) << c.what;
    EXPECT_EQ(setRows("ta0816pc", {"PHOTOID", "KURZNAME", "DATEI"}), std::vector<std::string>{"-1|Ufer|KXFoto1.jpg"})
        << c.what;
    EXPECT_EQ(quelleWidth("ta0816pc.dbf"), c.quelleWidth) << c.what;
  }
}

// ---------------------------------------------------------------- import

TEST_F(ClassicExchange, ImportReadsThePhotoListByFieldNamesWithoutRepair) {
  // Fields in an order of their own, no code page declared, a DOS letter in a text.
  {
    // HW stands before RW here, so a reader going by position would swap the coordinates 5757000
    // and 404000.
    Table pc = Table::create(setDir_ + "TA0815pc.dbf",
                             {Field::character("DATEI", 50), Field::integer("PHOTOID"), Field::character("KURZNAME", 50),
                              Field::integer("HW"), Field::integer("RW"), Field::date("DATUM"),
                              Field::integer("RICHTUNG"), Field::memo("BESCHR"), Field::character("QUELLE", 255)},
                             {dbase::Version::DBase4, cp::CodePage::Windows1252, true});
    // Byte 0x81 is "ü" in the DOS code pages 437 and 850. The import must not turn it into one:
    // the query below expects the same unrepaired character.
    pc.append({std::string("ort.jpg"), int64_t{501}, cp::toUtf8("M\x81nchen"), int64_t{5757000}, int64_t{404000},
               dbase::Date{2024, 5, 2}, int64_t{90}, std::string("Schilf"), std::string("Feld")});
  }
  // Byte 29 of a dBase header names the code page, and 0 declares none. The block above has closed
  // the table first, and opening with in and out keeps the rest of the file.
  std::fstream(setDir_ + "TA0815pc.dbf", std::ios::in | std::ios::out | std::ios::binary).seekp(29).put(0);
  std::ofstream(setDir_ + "TA0815.tid") << "[Transaktionsdaten]\r\nTransaktion=9\r\n";
  fs::create_directories(setDir_ + "TA0815_Fotos");
  std::ofstream(setDir_ + "TA0815_Fotos/ort.jpg", std::ios::binary) << "JPEG 501";
  // The user picks the photo list itself, in lower case, while the files are named TA0815: the
  // .tid file and the picture folder must be found all the same.
  ui().queueFile(setDir_ + "ta0815pc.dbf");
  EXPECT_EQ(callClassic("VL1CustomImport"), -1);
  EXPECT_EQ(rows("SELECT FotoID, Kurzname, IsNew, PicFileName, RW, HW, Blickrichtung, Quelle, Bildbeschreibung "
                 "FROM Fotos"),
            std::vector<std::string>{"501\t" + cp::toUtf8("M\x81nchen") + "\t2\tort.jpg\t404000\t5757000\t90\tFeld\tSchilf"});
  EXPECT_EQ(platform::readFile(projectDir() + "KXPhotos/ort.jpg").value_or(""), "JPEG 501");
}

// ---------------------------------------------------------------- settings

// Classic reads and writes its settings under its own key, never under the
// other editions' one: the strip stored there is the one proposed, and the
// export, the import and the photo folder land there.
TEST_F(ClassicExchange, SettingsLiveUnderTheClassicKey) {
  platform::SettingsStore store(settingsRoot());
  // Two different numbers, so the result shows which key was read: 3 from Classic's own, 2 from
  // the other.
  store.writeInt(kClassicKey, "VL2Transaktionen", "GK-Streifen", 3);
  store.writeInt(kFullKey, "VL2Transaktionen", "GK-Streifen", 2);
  mark("NSG-MS-002", "UPDATE");
  session().cursorPosition = host::Coord{0.5, 0.5};  // no strip from the cursor: the dialog asks
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  ui().queueFile(setDir_ + "ta0816.xml");
  // OK without a choice accepts the proposed strip, so the 3 in the .tid file can only come from
  // the stored setting. exportAs is no help here, as it would start the export before this answer
  // is queued.
  ui().queueForm(FormScript{"TFormGetGKStreifen", {click("btnOK")}});
  ASSERT_EQ(callClassic("VL1CustomExport"), -1);
  EXPECT_EQ(platform::IniFile(setDir_ + "ta0816.tid").readString("Transaktionsdaten", "GK-Streifen", ""), "3");
  const std::string importDir = dir() + "/Eingang/";
  fs::create_directories(importDir);
  std::ofstream(importDir + "ta0900.tid") << "[Transaktionsdaten]\r\nTransaktion=7\r\n";
  ui().queueFile(importDir + "ta0900.tid");
  // The result is not checked: a set of a .tid file alone is enough for the folder to be
  // remembered as ImportDir.
  callClassic("VL1CustomImport");

  const platform::SettingsStore written(settingsRoot());
  // FileNamePrefix is the chosen name without its extension, and both folders keep their closing
  // slash.
  const std::vector<std::pair<const char*, std::string>> values = {
      {"ExportPath", setDir_}, {"FileNamePrefix", "ta0816"}, {"ImportDir", importDir}, {"GK-Streifen", "3"}};
  for (const auto& [name, value] : values)
    EXPECT_EQ(written.value(kClassicKey, "VL2Transaktionen", name).value_or("(fehlt)"), value) << name;
  // Only the value stored at the start is there, and the next check finds it still 2: nothing was
  // added or changed under the other key.
  EXPECT_EQ(written.valueNames(kFullKey, "VL2Transaktionen"), std::vector<std::string>{"GK-Streifen"});
  EXPECT_EQ(written.readInt(kFullKey, "VL2Transaktionen", "GK-Streifen", 0), 2);
  // Looks at the raw text of the file, so the key's spelling there is checked without the store's
  // own reading.
  EXPECT_NE(platform::readFile(written.filePath()).value_or("").find("3.2\\VELANO2\\VL2Transaktionen"),
            std::string::npos);
}

}  // namespace
}  // namespace kx::testing
