// The exchange set end to end in the substitute host: the export writes the
// whole set or nothing, the import reads a checked set or changes nothing.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/ini.h"
#include "foundation/storage/sql/project_schema.h"
#include "foundation/platform/fs.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

namespace fs = std::filesystem;
using dbase::Field;
using dbase::Table;
using dbase::Value;

// A file that cannot be read gives the same empty string as an empty file. Comparing with
// non-empty text therefore also proves that the file exists.
std::string readBytes(const std::string& path) { return platform::readFile(path).value_or(""); }

// Directory iteration has no defined order, so the names are sorted before tests compare them.
// Subfolders are listed by name but not entered: Mai201_Fotos counts as one entry, and its
// pictures need a check of their own.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Host fixture for both directions of the exchange. The export tests use it directly, and the
// import tests derive from it to share the folder and the photo helper. Sets are written to a
// folder beside the project, so a test can empty or list that folder without touching project
// data.
class Exchange : public TransactionHost {
 protected:
  // The base set-up runs first because the paths below are built from its dir() and projectDir().
  // KXPhotos must exist before addLocalPhoto writes a picture, since an output stream creates
  // files but not folders.
  void SetUp() override {
    TransactionHost::SetUp();
    exportDir_ = dir() + "/Export/";
    fs::create_directories(exportDir_);
    fs::create_directories(projectDir() + "KXPhotos");
  }

  // Transaction 7 after field work: NSG-MS-002 changed, FFH-4011-301 deleted,
  // DE-4011-302 new; a local photo on the changed object.
  void fieldWork() {
    Table list = Table::open(tablePath("TA_LIST"));
    // The first list selects the rows and the second gives the fields to set. SCHREIBEND is left
    // as it is here, whereas the deletion below has to set both the state 3 and the word DELETE.
    list.updateWhere({{"KENNUNG", Value{std::string("NSG-MS-002")}}}, {{"CHANGED", Value{std::string("UPDATE")}}});
    list.updateWhere({{"KENNUNG", Value{std::string("FFH-4011-301")}}},
                     {{"SCHREIBEND", Value{int64_t{3}}}, {"CHANGED", Value{std::string("DELETE")}}});
    // The object is created first because its list row carries the id that createObject returns.
    // Rows written with id 0 in later tests stand for identifiers that have no object.
    const int32_t created = session().createObject("DE-4011-302", kClassFFH, square(404300, 5757300));
    list.append({int64_t{7}, int64_t{created}, int64_t{-1}, int64_t{2}, std::string("DE-4011-302"),
                 std::string("NEW"), std::string("DE-4011-302")});
    addLocalPhoto("NSG-MS-002", -1, "Blick über den Weiher", "KXFoto1.jpg", "Bild 1");
  }

  // A photo consists of three parts: the Fotos row, the Objektphotos row that links it to the
  // object, and the picture file. The object must already exist, because its id is looked up by
  // identifier. Local photos get negative numbers here, while the imported ones use positive
  // numbers such as 501.
  void addLocalPhoto(const std::string& kennung, int fotoId, const std::string& name, const std::string& file,
                     const std::string& picture) {
    auto& db = project().db();
    // The table is only created for the first photo of a project, so a test can call this again,
    // as the one with photos -1 and -2 does.
    if (!db.hasTable("Fotos")) {
      db.exec(sql::schema::kCreateFotos);
      db.exec(sql::schema::kCreateFotosPrimaryKey);
    }
    db.execute("INSERT INTO Fotos (FotoID, Kurzname, IsNew, PicFileName, Bildbeschreibung, Quelle) "
               "VALUES (?, ?, 3, ?, 'Schilf am Ufer', 'Feld')",
               {int64_t{fotoId}, name, file});
    // An object without a LINFOS row is linked with FKEY 0 instead of failing. The KARTIXID column
    // still ties the photo to its object.
    const auto master = db.scalar("SELECT PKEY FROM LINFOS WHERE KARTIXID = ?", {int64_t{id(kennung)}});
    db.execute("INSERT INTO Objektphotos (FKEY, KARTIXID, PhotoID) VALUES (?, ?, ?)",
               {master ? *master : sql::Value{int64_t{0}}, int64_t{id(kennung)}, int64_t{fotoId}});
    // The temporary stream is closed at the end of the statement, so the picture is complete on
    // disk before the next call reads it. Binary mode keeps the bytes as given.
    std::ofstream(projectDir() + "KXPhotos/" + file, std::ios::binary) << picture;
  }

  // Export of transaction 7 under the name the user types.
  int16_t exportAs(const std::string& name) {
    // All answers are queued before the call, in the order the export asks for them: the data
    // maintenance question, the transaction list, then the file name. Entry 0 of the list has to
    // be transaction 7. The tests expect -1 for a finished export and 0 for a refused one.
    ui().queueMessageAnswer(ui::mrYes);
    ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
    ui().queueFile(exportDir_ + name);
    return call("EditLedger.dll", "VL1CustomExport");
  }

  // Rows of a table of the set, as the fixture reads the project's tables.
  std::vector<std::string> setRows(const std::string& table, const std::vector<std::string>& fields) const {
    // rowsOf resolves names from the folder of the project's tables, so the path steps up and
    // across into Export. Each row comes back as its fields joined with a bar, for example
    // NSG-MS-002|U.
    return rowsOf("../Export/" + table, fields);
  }

  // Ends with a slash, so file names are appended without a separator.
  std::string exportDir_;
};

TEST_F(Exchange, ExportWritesTheWholeSet) {
  fieldWork();
  // A .tid file with a foreign key is put in place before the export. The check of Name further
  // down proves that the export adds its own keys and does not write the file anew.
  platform::IniFile(exportDir_ + "Mai201.tid").writeString("Transaktionsdaten", "Name", "vom Backoffice");
  // The extension is dropped and the rest cut to six characters, so Mai2017.xml gives the prefix
  // Mai201 for every file of the set.
  EXPECT_EQ(exportAs("Mai2017.xml"), -1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Confirmation: Bitte überprüfen Sie Konsistenz und Einheit des "
                                                 "Raumbezugssystems \rund führen Sie vor einem Transaktions-Export "
                                                 "eine Projekt-Datenpflege durch!\r\rDatenpflege bereits durchgeführt?"});
  // The order is that of the byte values: point before underscore before small letters, so
  // Mai201.xml comes before Mai201_Fotos and that before Mai201df.cpg. Comparing the whole listing
  // also catches a leftover temporary file.
  EXPECT_EQ(entries(exportDir_),
            (std::vector<std::string>{"Mai201.tid", "Mai201.xml", "Mai201_Fotos", "Mai201_aktion.dbf",
                                      "Mai201_rp.txt", "Mai201df.cpg", "Mai201df.dbf", "Mai201df.prj", "Mai201df.shp", "Mai201df.shx",
                                      "Mai201pc.dbf", "Mai201pc.dbt"}));
  // The expected text is converted because the report is written in the ANSI code page, while this
  // source holds UTF-8. Without the conversion the umlauts in the headings would not match.
  EXPECT_EQ(readBytes(exportDir_ + "Mai201_rp.txt"),
            cp::ansi("Geänderte Objekte (1)\r\nNSG-MS-002\r\n\r\nGelöschte Objekte (1)\r\nFFH-4011-301\r\n\r\n"
                     "Neue Objekte (1)\r\nDE-4011-302\r\n"));
  const platform::IniFile tid(exportDir_ + "Mai201.tid");
  EXPECT_EQ(tid.readString("Transaktionsdaten", "Transaktion", ""), "7");
  EXPECT_EQ(tid.readString("Transaktionsdaten", "GK-Streifen", ""), "0");
  EXPECT_EQ(tid.readString("Transaktionsdaten", "Name", ""), "vom Backoffice");
  // The action is a single letter taken from the state of the row: U for the changed, D for the
  // deleted and N for the new object. Rows that were not edited in the field are absent.
  EXPECT_EQ(setRows("Mai201_aktion", {"KENNUNG", "AKTION"}),
            (std::vector<std::string>{"NSG-MS-002|U", "FFH-4011-301|D", "DE-4011-302|N"}));
  // The photo was stored without coordinates, direction or date. The numbers therefore come out as
  // 0 and the date as 1899-12-30, which is day zero of the OLE date count.
  EXPECT_EQ(setRows("Mai201pc",
                       {"PHOTOID", "KURZNAME", "DATEI", "RW", "HW", "RICHTUNG", "DATUM", "QUELLE", "BESCHR"}),
            std::vector<std::string>{"-1|Blick über den Weiher|KXFoto1.jpg|0|0|0|1899-12-30|Feld|Schilf am Ufer"});
  EXPECT_EQ(readBytes(exportDir_ + "Mai201_Fotos/KXFoto1.jpg"), "Bild 1");
  // Only the new and changed writable objects go to the host's exports.
  const std::string xml = readBytes(exportDir_ + "Mai201.xml");
  EXPECT_NE(xml.find("kennung=\"NSG-MS-002\""), std::string::npos);
  EXPECT_NE(xml.find("kennung=\"DE-4011-302\""), std::string::npos);
  EXPECT_EQ(xml.find("kennung=\"FFH-4011-301\""), std::string::npos);
  // The host's post events did not mark anything changed.
  EXPECT_EQ(listRow("NSG-MS-001"), "7|0|NSG-MS-001|IGNORED|NSG-MS-001");
  expectNoUiViolations(ui());
}

TEST_F(Exchange, ExportNamesAreCheckedBeforeAnythingIsWritten) {
  fieldWork();
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"a b.xml", "Information: Der Name der Exportdatei darf kein Leerzeichen enthalten!"},
      {"a.b.xml", "Information: Der Name der Exportdatei darf keinen Punkt enthalten!"},
  };
  for (const Case& c : cases) {
    // Messages of the previous case would otherwise be counted again below.
    ui().clearTranscript();
    EXPECT_EQ(exportAs(c.name), 0);
    // The first message is the data maintenance question, which comes up before the name is
    // judged; the second is the refusal. The assertion stops the test here if there are fewer, so
    // the index below is valid.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], c.message);
    // An empty folder shows that the name is judged before the first file is created, even though
    // there is field work to export.
    EXPECT_TRUE(entries(exportDir_).empty());
  }
  // A point in the name is the extension's: TA1.xml gives the set TA1, not TA1.xm.
  ui().clearTranscript();
  EXPECT_EQ(exportAs("TA1.xml"), -1);
  EXPECT_TRUE(fs::exists(exportDir_ + "TA1.xml"));
  EXPECT_TRUE(fs::exists(exportDir_ + "TA1_aktion.dbf"));
}

TEST_F(Exchange, IdentifierTooLongForTheActionListRefusesTheExport) {
  // Four characters and 38 more make 42, one above the 41 that the action list can hold.
  const std::string longKennung = "NSG-" + std::string(38, 'X');  // 42 characters
  // State 2 with the word NEW makes this a row for the action list, so its length matters. The row
  // is added directly to the table with object id 0, so no object of that name is needed.
  Table::open(tablePath("TA_LIST"))
      .append({int64_t{7}, int64_t{0}, int64_t{-1}, int64_t{2}, longKennung, std::string("NEW"), longKennung});
  EXPECT_EQ(exportAs("ta0816"), 0);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "Error: Die Kennung " + longKennung +
                               " ist länger als 41 Zeichen und passt nicht in die Aktionsliste. Der Export wird "
                               "abgebrochen!");
  EXPECT_TRUE(entries(exportDir_).empty());
}

TEST_F(Exchange, RowsWithoutObjectsAndPhotosWithoutPictureAreNamed) {
  fieldWork();
  // The row is writable and marked as changed, but no object NSG-WEG exists in the project, so the
  // export has nothing to hand to the host for it.
  Table::open(tablePath("TA_LIST"))
      .append({int64_t{7}, int64_t{0}, int64_t{-1}, int64_t{1}, std::string("NSG-WEG"), std::string("UPDATE"),
               std::string("NSG-WEG")});
  addLocalPhoto("DE-4011-302", -2, "Ohne Bild", "KXFoto2.jpg", "x");
  // Only the file goes; the Fotos row and its link to the object stay, which leaves a photo
  // without a picture.
  fs::remove(projectDir() + "KXPhotos/KXFoto2.jpg");
  // Both faults lead to warnings only, so the export still ends with -1.
  EXPECT_EQ(exportAs("ta0816"), -1);
  const auto shown = messages();
  // Needed before begin() + 1 below, which would be undefined on an empty list. The skipped first
  // message is the data maintenance question.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()),
            (std::vector<std::string>{
                "Warning: Folgende Objekte der Transaktion fehlen im Projekt und wurden nicht exportiert: NSG-WEG",
                "Warning: Zu folgenden Fotos wurde kein Bild gefunden: Ohne Bild"}));
}

// A second export replaces the pictures of the first; a failing export
// removes what it wrote and leaves the earlier set as it was.
TEST_F(Exchange, LaterExportsReplaceOrKeepTheSetWhole) {
  fieldWork();
  ASSERT_EQ(exportAs("ta0816"), -1);
  // Same file name with new content: only a picture that was really copied again can give the text
  // expected below.
  std::ofstream(projectDir() + "KXPhotos/KXFoto1.jpg", std::ios::binary) << "Bild 1, neu aufgenommen";
  ASSERT_EQ(exportAs("ta0816"), -1);
  EXPECT_EQ(readBytes(exportDir_ + "ta0816_Fotos/KXFoto1.jpg"), "Bild 1, neu aufgenommen");

  // The listing alone would miss a file that was overwritten in place, so the content of the
  // report is kept as well.
  const auto before = entries(exportDir_);
  const std::string report = readBytes(exportDir_ + "ta0816_rp.txt");
  // The photo table can no longer be read: the export fails after the host wrote its files.
  project().db().exec("DROP TABLE Fotos; CREATE TABLE Fotos (FotoID INTEGER)");
  // One more changed object makes the report of the next export differ from the stored one.
  // Without it, an overwritten report would look the same as a preserved one and the last check
  // would prove nothing.
  Table::open(tablePath("TA_LIST")).updateWhere({{"KENNUNG", Value{std::string("NSG-MS-001")}}},
                                                {{"SCHREIBEND", Value{int64_t{1}}}, {"CHANGED", Value{std::string("UPDATE")}}});
  ui().clearTranscript();
  EXPECT_EQ(exportAs("ta0816"), 0);
  ASSERT_EQ(messages().size(), 2u);
  // Only the start is compared, because the rest of the message comes from the failure itself.
  EXPECT_EQ(messages()[1].rfind("Error: ", 0), 0u) << messages()[1];
  EXPECT_EQ(entries(exportDir_), before);
  EXPECT_EQ(readBytes(exportDir_ + "ta0816_rp.txt"), report);
}

TEST_F(Exchange, NothingWritableGivesEmptyListsAndStripZero) {
  // An empty condition selects every row, so the whole list becomes read-only. No row then
  // qualifies for the action list, and the export still has to succeed.
  Table::open(tablePath("TA_LIST")).updateWhere({}, {{"SCHREIBEND", Value{int64_t{0}}}});
  writeApplicatIni("Bundesland=BY");
  EXPECT_EQ(exportAs("ta0816"), -1);
  // The three headings stay, each with the count 0, so the report keeps its form even without a
  // single object.
  EXPECT_EQ(readBytes(exportDir_ + "ta0816_rp.txt"),
            cp::ansi("Geänderte Objekte (0)\r\n\r\nGelöschte Objekte (0)\r\n\r\nNeue Objekte (0)\r\n"));
  EXPECT_EQ(platform::IniFile(exportDir_ + "ta0816.tid").readString("Transaktionsdaten", "GK-Streifen", ""), "0");
  EXPECT_TRUE(setRows("ta0816_aktion", {"KENNUNG"}).empty());
  EXPECT_TRUE(setRows("ta0816pc", {"KURZNAME"}).empty());
}

// Unlike the test before, changed and new objects really go out here, so the strip 0 cannot come
// from an empty selection.
TEST_F(Exchange, BrandenburgWritesStripZeroWithObjectsSelected) {
  fieldWork();
  writeApplicatIni("Bundesland=BRB");
  EXPECT_EQ(exportAs("ta0816"), -1);
  EXPECT_EQ(platform::IniFile(exportDir_ + "ta0816.tid").readString("Transaktionsdaten", "GK-Streifen", ""), "0");
}

// The ending is added whole to a prefix of any tested length: Mai201 gives Mai201_aktion, TA1
// gives TA1_aktion and a gives a_aktion.
TEST_F(Exchange, ShortPrefixNamesTheActionListDirectly) {
  fieldWork();
  EXPECT_EQ(exportAs("a"), -1);
  EXPECT_TRUE(fs::exists(exportDir_ + "a_aktion.dbf"));
  EXPECT_FALSE(fs::exists(exportDir_ + "a_aktio.dbf"));
}

// ---------------------------------------------------------------- import

class Import : public Exchange {
 protected:
  // A set as the back office writes it, prefix TA0815 in capitals: geodata
  // and XML of NSG-MS-001 and VSG-4011-401 from the host, t.dbf, kl.dbf, .tid.
  void writeSet() {
    // In each delivered object the third value is its VGNR, such as 900, and the last one says
    // whether it comes writable (1) or read-only (0). The final list holds the identifiers offered
    // to the pool. NSG-MS-002 is among them on purpose, because the project already has an object
    // of that name.
    writeBackOfficeSet(exportDir_, "TA0815", {{"NSG-MS-001", 5001, 900, 1}, {"VSG-4011-401", 5002, 901, 0}},
                       {"NSG-9-001", "NSG-MS-002", "DE-4011-303"});
  }
  // The user may pick different members of a set, since the import works out the prefix from the
  // name and finds the others itself. No question or form comes before the file dialog, so only
  // the file is queued.
  int16_t importPicking(const std::string& member) {
    ui().queueFile(exportDir_ + member);
    return call("EditLedger.dll", "VL1CustomImport");
  }
  // A photo list; language driver 0 declares no code page.
  void writeFotoList(const std::vector<std::vector<Value>>& rows, uint8_t languageDriver = 0,
                     cp::CodePage codePage = cp::CodePage::Windows1252) {
    const std::string path = exportDir_ + "TA0815pc.dbf";
    {
      // The table lives in its own block, so it is closed before its header is patched below. The
      // memo field also makes it write the companion .dbt file.
      Table pc = Table::create(path,
                               {Field::integer("PHOTOID"), Field::character("KURZNAME", 50),
                                Field::character("DATEI", 50), Field::integer("RW"), Field::integer("HW"),
                                Field::integer("RICHTUNG"), Field::date("DATUM"), Field::character("QUELLE", 254),
                                Field::memo("BESCHR")},
                               {dbase::Version::DBase4, codePage, true});
      pc.appendAll(rows);
    }
    if (codePage != cp::CodePage::Windows1252) return;  // the page the module wrote stays declared
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Byte 29 of a dBase header holds the language driver, the mark of the code page. It is
    // overwritten in place, and the stored texts keep their bytes.
    f.seekp(29);
    f.put(static_cast<char>(languageDriver));
  }
  // Sorting by number puts local photos, which are negative, before the delivered ones, so the
  // expected rows have a fixed order. The fields are joined with tabs.
  std::vector<std::string> fotoRows() {
    return rows("SELECT FotoID, Kurzname, IsNew, PicFileName, Bildbeschreibung FROM Fotos ORDER BY FotoID");
  }
};

TEST_F(Import, SetComesInWithItsStatesIdentifiersAndNumbers) {
  writeSet();
  // Remembered because the delivered object replaces the one in the project and gets a new id.
  const int32_t oldId = id("NSG-MS-001");
  EXPECT_EQ(importPicking("TA0815.XML"), -1);
  // The streamed text is only evaluated when the check fails, so the index is not used on an empty
  // list.
  EXPECT_TRUE(messages().empty()) << messages()[0];
  // NSG-MS-001 was read-only in 7: the writable delivery takes it over.
  EXPECT_EQ(listRow("NSG-MS-001"), "9|1|NSG-MS-001|IGNORED|NSG-MS-001");
  EXPECT_EQ(listField("NSG-MS-001", "VGNR"), "900");
  // VSG-4011-401 is writable in 8: a read-only delivery only sets KENNUNG.
  EXPECT_EQ(listRow("VSG-4011-401"), "8|1|VSG-4011-401|IGNORED|VSG-4011-401");
  EXPECT_NE(id("NSG-MS-001"), oldId);
  EXPECT_GT(id("VSG-4011-401"), 0);
  // The transaction of the set is added as the last row of TA_ID.
  EXPECT_EQ(rowsOf("TA_ID", {"TID", "NAME", "OWNER"}).back(), "9|Davert|Carla Vogt");
  // NSG-MS-002 is an object of the project: it does not join the pool.
  EXPECT_TRUE(inPool(9, "NSG-9-001"));
  EXPECT_FALSE(inPool(9, "NSG-MS-002"));
  EXPECT_EQ(poolCount("DE-4011-303"), 1);
  expectNoUiViolations(ui());
}

TEST_F(Import, BrokenSetsAreRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    // Runs after a complete good set has been written, so each case has exactly one fault and its
    // message can be tied to it.
    std::function<void(const std::string&)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"t.dbf without SCHREIBEND",
       [](const std::string& d) {
         Table t = Table::create(d + "TA0815t.dbf", {Field::character("KENNUNG", 50), Field::integer("TID"),
                                                     Field::integer("KARTIXID"), Field::integer("VGNR")},
                                 {dbase::Version::DBase3, cp::CodePage::Windows1252, true});
         t.append({std::string("NSG-MS-001"), int64_t{9}});
       },
       "Error: In der Datei TA0815t.dbf fehlt das Feld SCHREIBEND!"},
      {"t.dbf no dBase", [](const std::string& d) { std::ofstream(d + "TA0815t.dbf") << "Kennung;TID"; },
       "Error: Die Datei TA0815t.dbf ist keine lesbare dBase-Tabelle"},
      {"geodata missing",
       [](const std::string& d) {
         for (const char* e : {"shp", "shx", "dbf"}) fs::remove(d + "TA0815df." + e);
       },
       "Error: Zur Transaktion ta0815 fehlen die Geodaten. Der Import wird abgebrochen!"},
      {"broken XML", [](const std::string& d) { std::ofstream(d + "TA0815.xml") << "<KartixData><Object>"; },
       "Error: Die Datei TA0815.xml ist fehlerhaft"},
      {"identifier over 50",
       [](const std::string& d) {
         // KENNUNG is declared 60 wide so that 51 characters fit into the file at all. The good
         // first row shows that a fault in row 2 also holds back the rows before it.
         Table t = Table::create(d + "TA0815t.dbf", {Field::character("KENNUNG", 60), Field::integer("TID"),
                                                     Field::integer("KARTIXID"), Field::integer("VGNR"),
                                                     Field::integer("SCHREIBEND")},
                                 {dbase::Version::DBase3, cp::CodePage::Windows1252, true});
         t.append({std::string("NSG-MS-001"), int64_t{9}, int64_t{1}, int64_t{1}, int64_t{1}});
         t.append({std::string(51, 'K'), int64_t{9}, int64_t{1}, int64_t{1}, int64_t{1}});
       },
       "Error: Die Kennung " + std::string(51, 'K') + " in TA0815t.dbf Zeile 2 ist länger als 50 Zeichen!"},
      {"photo list without memo", [](const std::string&) {}, "Error: Zur Datei TA0815pc.dbf fehlt die Memodatei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui().clearTranscript();
    // Clears the spoiled members of the previous case, which writeSet might not overwrite, such as
    // the photo list.
    for (const auto& e : fs::directory_iterator(exportDir_)) fs::remove_all(e.path());
    writeSet();
    // This case cannot be spoiled by its function, which captures nothing and so cannot call
    // writeFotoList of the fixture. The table keeps its memo field while the .dbt file is removed.
    if (std::string(c.name) == "photo list without memo") {
      writeFotoList({});
      fs::remove(exportDir_ + "TA0815pc.dbt");
    }
    c.spoil(exportDir_);
    // The state is taken right before the import, after all preparation. The object id is included
    // because loading the geodata would give the object a new one.
    const auto listBefore = listRows();
    const auto poolBefore = poolRows();
    const int32_t objectBefore = id("NSG-MS-001");
    EXPECT_EQ(importPicking("ta0815.tid"), 0);
    ASSERT_EQ(messages().size(), 1u);
    // Compared by its start only, since some messages go on with details of the fault.
    EXPECT_EQ(messages()[0].rfind(c.message, 0), 0u) << messages()[0];
    EXPECT_EQ(listRows(), listBefore);
    EXPECT_EQ(poolRows(), poolBefore);
    EXPECT_EQ(id("NSG-MS-001"), objectBefore);
  }
}

TEST_F(Import, RowsThatCannotBeTakenAreNamedAndSkipped) {
  writeSet();
  {
    // TID and SCHREIBEND as text, as a careless writer of the list may leave them.
    Table t = Table::create(exportDir_ + "TA0815t.dbf",
                            {Field::character("KENNUNG", 50), Field::character("TID", 5), Field::integer("KARTIXID"),
                             Field::integer("VGNR"), Field::character("SCHREIBEND", 5)},
                            {dbase::Version::DBase3, cp::CodePage::Windows1252, true});
    // Row 1 is valid although its numbers are text: "9" and "1" are converted. The next three rows
    // each have one fault: an empty identifier, a TID in words and a SCHREIBEND in words.
    t.append({std::string("NSG-MS-001"), std::string("9"), int64_t{1}, int64_t{1}, std::string("1")});
    t.append({std::string(""), std::string("9"), int64_t{1}, int64_t{1}, std::string("1")});
    t.append({std::string("VSG-4011-401"), std::string("neun"), int64_t{1}, int64_t{1}, std::string("1")});
    t.append({std::string("NSG-MS-002"), std::string("9"), int64_t{1}, int64_t{1}, std::string("eins")});
  }
  // An unusable transaction number in the .tid file is reported as an error but does not stop the
  // import, which still returns -1 and takes the valid row.
  std::ofstream(exportDir_ + "TA0815.tid") << "[Transaktionsdaten]\r\nTransaktion=neun\r\n";
  EXPECT_EQ(importPicking("ta0815t.dbf"), -1);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Warning: Folgende Zeilen werden nicht übernommen:\r"
                            "TA0815t.dbf Zeile 2: KENNUNG ist leer\r"
                            "TA0815t.dbf Zeile 3 (VSG-4011-401): TID ist keine ganze Zahl\r"
                            "TA0815t.dbf Zeile 4 (NSG-MS-002): SCHREIBEND ist keine ganze Zahl",
                            "Error: Die Transaktions-ID wurde nicht korrekt übermittelt!"}));
  EXPECT_EQ(listRow("NSG-MS-001"), "9|1|NSG-MS-001|IGNORED|NSG-MS-001");
  // Row 4 was skipped, so the object keeps its transaction 7.
  EXPECT_EQ(listRow("NSG-MS-002"), "7|1|NSG-MS-002|IGNORED|NSG-MS-002");
}

TEST_F(Import, IdentifiersTheGeodataDidNotBringAreNamed) {
  writeSet();
  // The list names an object that is in neither the geodata nor the XML. It is reported, yet its
  // row still enters the transaction list.
  Table::open(exportDir_ + "TA0815t.dbf")
      .append({std::string("NSG-FEHLT"), int64_t{9}, int64_t{1}, int64_t{1}, int64_t{1}});
  EXPECT_EQ(importPicking("ta0815.xml"), -1);
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Warning: Folgende Objekte der Transaktion fehlen in den Geodaten: NSG-FEHLT"});
  EXPECT_EQ(listRow("NSG-FEHLT"), "9|1|NSG-FEHLT|IGNORED|NSG-FEHLT");
}

TEST_F(Import, PhotosComeInAsFromVelanoWithTheirTextsRepaired) {
  writeSet();
  // The bytes are DOS letters read as Windows-1252: 0x81 stands for ü, 0x94 for ö and 0xE1 for ß.
  // The literals are split before the e because it would otherwise be read as another hex digit of
  // the escape.
  writeFotoList({{int64_t{501}, cp::toUtf8("M\x81nchen"), std::string("ort.jpg"), int64_t{404000}, int64_t{5757000},
                  int64_t{90}, dbase::Date{2024, 5, 2}, cp::toUtf8("Stra\xE1" "e"), cp::toUtf8("Gr\x94\xE1" "e")},
                 {int64_t{502}, std::string("Fremd"), std::string("../../geheim.jpg"), int64_t{0}, int64_t{0},
                  int64_t{0}, dbase::null(), std::string(""), std::string("")}});
  fs::create_directories(exportDir_ + "TA0815_Fotos");
  std::ofstream(exportDir_ + "TA0815_Fotos/ort.jpg", std::ios::binary) << "JPEG 501";
  // This picture has no row in the photo list, so it must not reach the project.
  std::ofstream(exportDir_ + "TA0815_Fotos/nicht-gelistet.jpg", std::ios::binary) << "x";
  EXPECT_EQ(importPicking("ta0815pc.dbf"), -1);
  // Delivered photos are stored with IsNew 2, local ones with 3. The second row keeps its DATEI
  // text as delivered, although no picture is found for it.
  EXPECT_EQ(fotoRows(), (std::vector<std::string>{"501\tMünchen\t2\tort.jpg\tGröße", "502\tFremd\t2\t../../geheim.jpg\t"}));
  EXPECT_EQ(readBytes(projectDir() + "KXPhotos/ort.jpg"), "JPEG 501");
  EXPECT_FALSE(fs::exists(projectDir() + "KXPhotos/nicht-gelistet.jpg"));
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Zu folgenden Fotos wurde kein Bild gefunden: Fremd"});
}

TEST_F(Import, TextsOfADeclaredCodePageAreNotRepaired) {
  struct Case {
    uint8_t languageDriver;
    std::string stored;  // as the table module writes it
    std::string read;
    cp::CodePage codePage = cp::CodePage::Windows1252;
  };
  // In Windows-1252 the low opening quote is 0x84 and á is 0xE1, the DOS codes of ä and ß, so the
  // repair turns them into letters. The closing quote, 0x93, is none of the German letters and
  // stays. The third case leaves its language driver unused, because writeFotoList returns before
  // patching the header.
  const Case cases[] = {
      {0x57, "„Weiher“ á", "„Weiher“ á"},                        // Windows-1252: as it is
      {0x00, "„Weiher“ á", "äWeiher“ ß"},                         // no code page: repaired
      {0, "Münster Straße", "Münster Straße", cp::CodePage::Dos850},  // DOS: decoded by its page
  };
  for (const Case& c : cases) {
    // Every case uses photo 601, so the row of the case before has to go or it could be read
    // instead of the new one.
    project().db().exec("DELETE FROM Fotos");
    for (const auto& e : fs::directory_iterator(exportDir_)) fs::remove_all(e.path());
    writeSet();
    writeFotoList({{int64_t{601}, c.stored, std::string("a.jpg"), int64_t{0}, int64_t{0}, int64_t{0}, dbase::null(),
                    std::string(""), std::string("")}},
                  c.languageDriver, c.codePage);
    ui().clearTranscript();
    EXPECT_EQ(importPicking("ta0815.xml"), -1);
    EXPECT_EQ(rows("SELECT Kurzname FROM Fotos WHERE FotoID = 601"), std::vector<std::string>{c.read});
  }
}

TEST_F(Import, PictureOfAnotherPhotoIsNeverReplaced) {
  // The project's own photo takes the name ort.jpg before the set brings a different picture under
  // the same name.
  addLocalPhoto("NSG-MS-002", -1, "Eigenes", "ort.jpg", "eigenes Bild");
  writeSet();
  writeFotoList({{int64_t{501}, std::string("Ort"), std::string("ort.jpg"), int64_t{0}, int64_t{0}, int64_t{0},
                  dbase::null(), std::string(""), std::string("")}},
                0x57);
  fs::create_directories(exportDir_ + "TA0815_Fotos");
  std::ofstream(exportDir_ + "TA0815_Fotos/ort.jpg", std::ios::binary) << "Bild 501";
  EXPECT_EQ(importPicking("ta0815.xml"), -1);
  EXPECT_EQ(readBytes(projectDir() + "KXPhotos/ort.jpg"), "eigenes Bild");
  // The delivered picture moves to the next free name, and its row is changed to match, as the
  // PicFileName below shows. The text of photo -1 and its picture stay as they were.
  EXPECT_EQ(readBytes(projectDir() + "KXPhotos/ort_1.jpg"), "Bild 501");
  EXPECT_EQ(fotoRows(), (std::vector<std::string>{"-1\tEigenes\t3\tort.jpg\tSchilf am Ufer", "501\tOrt\t2\tort_1.jpg\t"}));
}

TEST_F(Import, CancelledDialogChangesNothing) {
  writeSet();
  const auto before = listRows();
  // No value stands for a dialog closed without a choice. A complete set lies ready, so only the
  // cancelling can explain the unchanged list.
  ui().queueFile(std::nullopt);
  EXPECT_EQ(call("EditLedger.dll", "VL1CustomImport"), 0);
  EXPECT_EQ(listRows(), before);
}

}  // namespace
}  // namespace kx::testing
