/*
 * Checks the helper functions that wrap the host calls, and those for ini files, the registry,
 * directories and child programs. A test fills the table of the fake host, calls a helper with
 * UTF-8 text and compares both the result and what the fake recorded, such as Windows-1252 bytes
 * and offered capacities. The fake is one instance shared by the whole program, so the fixture
 * resets it before and after each test. Error messages and cursor changes go to a scripted
 * backend, which the tests read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/helpers/helpers.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "host/ui/scripted_backend.h"
#include "tests/foundation/helpers/fake_host_api.h"
#include "tests/foundation/support/settings_root.h"
#include "tests/support/temp_dir.h"

using namespace kx;
using kx::test::fakeHost;
using kx::test::readBytes;
using kx::test::TempDir;
using kx::test::writeBytes;

namespace {

class HelpersTest : public ::testing::Test {
 protected:
  // Before :: only namespaces and types are looked up, so ui:: means the namespace while &ui is
  // the member of the fixture.
  void SetUp() override {
    fakeHost().reset();
    ui::setBackend(&ui);
  }
  // The backend is detached here because the ui member is destroyed right after, and the global
  // setting would otherwise outlive it.
  void TearDown() override {
    ui::setBackend(nullptr);
    fakeHost().reset();
  }
  hostui::ScriptedBackend ui;
  // Each test gets a fresh KX_SETTINGS_ROOT directory, and the former value comes back when the
  // fixture is destroyed.
  test::ScopedSettingsRoot settings;
};

TEST_F(HelpersTest, MyGetValueByNameTrimsAndConverts) {
  fakeHost().values[{"Objekte", "Name"}] = "  abc\t";
  // A hex escape swallows every hex digit that follows, so the literal is closed before "che";
  // otherwise the c would become part of the number. The key is in Windows-1252, so the lookup
  // below succeeds only if the helper converts both names.
  fakeHost().values[{"Fl\xE4" "che", "Gr\xF6\xDF" "e"}] = " M\xFCller \r\n";
  EXPECT_EQ(MyGetValueByName("Objekte", "Name"), "abc");
  EXPECT_EQ(fakeHost().lastCapacity, 4095);
  EXPECT_EQ(MyGetValueByName("Fläche", "Größe"), "Müller");
  // A failing host call gives an empty text, the same as an empty value.
  EXPECT_EQ(MyGetValueByName("Objekte", "Fehlt"), "");
}

// A text that fills the buffer is read again larger, never passed on cut;
// the first read keeps the capacity of the host convention.
TEST_F(HelpersTest, TextsThatFillTheBufferAreReadAgainLarger) {
  // The capacity grows fourfold: 4095, 16380, 65520, 262080. A text of 4094 bytes leaves room and
  // is read once. One of 4095 bytes fills the buffer and cannot be told from a cut one, so it is
  // read again. 70000 bytes still exceed 65520 and need the fourth read.
  const struct {
    std::string text;
    std::vector<int32_t> capacities;
  } cases[] = {
      {std::string(4094, 'x'), {4095}},
      {std::string(4095, 'x'), {4095, 16380}},
      {std::string(5000, 'x'), {4095, 16380}},
      {std::string(70000, 'x'), {4095, 16380, 65520, 262080}},
  };
  for (const auto& c : cases) {
    fakeHost().values[{"T", "Memo"}] = c.text;
    fakeHost().capacities.clear();
    EXPECT_EQ(MyGetValueByName("T", "Memo"), c.text) << c.text.size();
    EXPECT_EQ(fakeHost().capacities, c.capacities) << c.text.size();
  }
  // The integer helper starts with 1023 bytes, which would hold nothing but zeros and give 0. Only
  // a second, larger read reaches the 42.
  fakeHost().values[{"T", "N"}] = std::string(1100, '0') + "42";
  EXPECT_EQ(MyGetIntValueByName("T", "N"), 42);
}

// The host refuses a result that is too long instead of cutting it, so 5000 bytes fail at 4096 and
// succeed at 16384. A broken statement looks just the same to the helper, which is why it keeps
// asking up to the limit before it gives an empty text.
TEST_F(HelpersTest, MyGetSimpleQueryResultAsksAgainWhenRefused) {
  fakeHost().queries["SELECT kurz"] = "NSG";
  fakeHost().queries["SELECT lang"] = std::string(5000, 'q');
  EXPECT_EQ(MyGetSimpleQueryResult("SELECT kurz"), "NSG");
  EXPECT_EQ(fakeHost().capacities, std::vector<int32_t>{4096});
  fakeHost().capacities.clear();
  EXPECT_EQ(MyGetSimpleQueryResult("SELECT lang"), std::string(5000, 'q'));
  EXPECT_EQ(fakeHost().capacities, (std::vector<int32_t>{4096, 16384}));
  // A query that fails whatever the buffer gives up at the limit.
  fakeHost().capacities.clear();
  EXPECT_EQ(MyGetSimpleQueryResult("SELECT fehlt"), "");
  EXPECT_EQ(fakeHost().capacities.back(), kSimpleQueryLimit);
}

// A double quote is harmless between square brackets and passes. A bracket in the name, a line
// break or an empty name gives nullopt, so callers have to handle a name that cannot be written.
TEST(HostSql, NamesAreBracketedOrRefused) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"LINFOS", "[LINFOS]"},
      {"Größe Fläche", "[Größe Fläche]"},
      {"a\"b", "[a\"b]"},
      {"", std::nullopt},
      {"a]b", std::nullopt},
      {"a[b", std::nullopt},
      {"a\nb", std::nullopt},
  };
  for (const auto& [name, quoted] : cases) EXPECT_EQ(MyHostSqlName(name), quoted) << name;
}

TEST_F(HelpersTest, MyGetObjectGMLReadsLongTextsWhole) {
  // The buffer size includes the terminating zero, so kGmlBufferSize - 1 bytes fill it. That text
  // may have been cut and is read a second time, while one byte less proves that it is complete.
  const std::string fits(kGmlBufferSize - 2, 'g');
  const std::string fills(kGmlBufferSize - 1, 'g');
  fakeHost().gml[1] = fits;
  fakeHost().gml[2] = fills;
  EXPECT_EQ(MyGetObjectGML(1), fits);
  EXPECT_EQ(fakeHost().capacities, std::vector<int32_t>{kGmlBufferSize});
  fakeHost().capacities.clear();
  EXPECT_EQ(MyGetObjectGML(2), fills);
  EXPECT_EQ(fakeHost().capacities.size(), 2u);
  // An unknown object gives nullopt, which keeps it apart from an object with an empty text.
  EXPECT_EQ(MyGetObjectGML(3), std::nullopt);
}

TEST_F(HelpersTest, MyQueryIntersectingObjectsTakesEveryHit) {
  for (const size_t hits : {size_t{0}, size_t{3}, size_t{1024}, size_t{5000}}) {
    fakeHost().intersecting.resize(hits);
    // The ids run from 1 to hits, so a last id equal to the count shows that the tail arrived and
    // in order.
    for (size_t i = 0; i < hits; ++i) fakeHost().intersecting[i] = static_cast<int32_t>(i + 1);
    fakeHost().capacities.clear();
    TIntegerlist ids;
    MyQueryIntersectingObjects(7, 3, ids);
    ASSERT_EQ(ids.Size(), static_cast<int32_t>(hits));
    // Without hits the last index would be -1.
    if (hits > 0) {
      EXPECT_EQ(ids.Getvalues(ids.Size() - 1), static_cast<int32_t>(hits));
    }
    // Only the first capacity is fixed; how often the helper asks again is left open.
    EXPECT_EQ(fakeHost().capacities.front(), kQueryResultCapacity) << hits;
  }
}

// The fake compares bytes, so "GRÜN-1" is found only after conversion to Windows-1252. "GRUEN-1"
// must miss: an umlaut is not matched by its spelled-out form.
TEST_F(HelpersTest, IdentifierAndIterationWrappersConvertTheirTexts) {
  fakeHost().kennungen[21] = "GR\xDC" "N-1";
  fakeHost().masterTables[9] = "LINFOS";
  EXPECT_EQ(MyGetIDFromKennung("GRÜN-1"), 21);
  EXPECT_EQ(MyGetIDFromKennung("GRUEN-1"), 0);
  EXPECT_TRUE(MyKennungExists("GRÜN-1"));
  EXPECT_FALSE(MyKennungExists("fehlt"));
  EXPECT_TRUE(MySetKennung(21, "GRÜN-2"));
  EXPECT_EQ(fakeHost().lastSetKennung, std::make_pair(int32_t{21}, std::string("GR\xDC" "N-2")));
  EXPECT_TRUE(MyIterateObjects(true, "EditLedger.dll", "CreateListToAssign"));
  EXPECT_EQ(fakeHost().lastIteration, "1 EditLedger.dll CreateListToAssign");
  EXPECT_EQ(MyGetMasterTable(9), "LINFOS");
  // Checked before the failing call below, which would record its own capacity.
  EXPECT_EQ(fakeHost().lastCapacity, kMasterTableBufferSize);
  EXPECT_EQ(MyGetMasterTable(10), "");
}

// The plain function returns -1 on failure, which the valid text "-1" gives too. Only the Ex
// variant tells the two apart through its result. Blanks around a number are accepted, trailing
// letters and fractions are not.
TEST_F(HelpersTest, MyGetIntValueByName) {
  struct Case {
    std::optional<std::string> hostText;
    int32_t expected;
    bool exOk;
  };
  const Case cases[] = {
      {"42", 42, true},     {" 7 ", 7, true},  {"-1", -1, true},   {"abc", -1, false},
      {"12abc", -1, false}, {"", -1, false},   {"1.5", -1, false}, {std::nullopt, -1, false},
  };
  for (const auto& c : cases) {
    fakeHost().values.clear();
    // A case without text leaves the table empty, so the host call itself fails.
    if (c.hostText) fakeHost().values[{"T", "N"}] = *c.hostText;
    const std::string label = c.hostText.value_or("<host fails>");
    EXPECT_EQ(MyGetIntValueByName("T", "N"), c.expected) << label;
    EXPECT_EQ(fakeHost().lastCapacity, 1023) << label;
    // A start value that no case expects shows that the Ex variant leaves its output untouched on
    // failure.
    int32_t value = 4711;
    EXPECT_EQ(MyGetIntValueByNameEx("T", "N", value), c.exOk) << label;
    EXPECT_EQ(value, c.exOk ? c.expected : 4711) << label;
  }
}

TEST_F(HelpersTest, MySetValueByNamePassesWindows1252) {
  MySetValueByName("Objektphotos", "Bemerkung", "Süd-Ansicht");
  // Stops the test here if nothing was recorded, since the next lines dereference the optional.
  ASSERT_TRUE(fakeHost().lastSet);
  EXPECT_EQ(fakeHost().lastSet->table, "Objektphotos");
  EXPECT_EQ(fakeHost().lastSet->value, "S\xFC" "d-Ansicht");
}

TEST_F(HelpersTest, MyGetKennungOfID) {
  fakeHost().kennungen[12] = "NSG-0815-\xC4";
  // The fake copies the whole identifier without looking at the size of the buffer, so the helper
  // has to offer at least 129 bytes for these 128 characters and the zero.
  fakeHost().kennungen[13] = std::string(128, 'K');
  EXPECT_EQ(MyGetKennungOfID(12), "NSG-0815-Ä");
  EXPECT_EQ(MyGetKennungOfID(13), std::string(128, 'K'));
  EXPECT_EQ(MyGetKennungOfID(14), "");
  fakeHost().kennungen[15] = std::string(30, 'C');
  EXPECT_EQ(MyGetKennungOfID(15, kKennungBufferSizeClassic), std::string(30, 'C'));
}

TEST_F(HelpersTest, MyGetObjectClassName) {
  fakeHost().classShortNames[5] = "NSG";
  EXPECT_EQ(MyGetObjectClassName(5, 100), "NSG");
  // The second argument reaches the host as the class type.
  EXPECT_EQ(fakeHost().lastClassType, 100);
  EXPECT_TRUE(ui.messages().empty());
  // A failed lookup does two things: it returns an empty name and shows exactly one error that
  // carries the class id.
  EXPECT_EQ(MyGetObjectClassName(6), "");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0], "Error: Der Name der Objektklasse 6 konnte nicht ermittelt werden.");
  EXPECT_TRUE(ui.violations().empty());
}

// Directories come back with a closing separator, so callers can append a file name directly. One
// that is already there, slash or backslash, is not doubled, and database paths are left as they
// are.
TEST_F(HelpersTest, HostPaths) {
  fakeHost().projectDir = "/data/Projekt";
  fakeHost().verfahrenDir = "/data/Verfahren/";
  fakeHost().projectDB = "/data/Projekt/projekt.mdb";
  EXPECT_EQ(MyGetProjectDir(), "/data/Projekt/");
  EXPECT_EQ(fakeHost().lastCapacity, 255);
  EXPECT_EQ(MyGetVerfahrenDir(), "/data/Verfahren/");
  EXPECT_EQ(MyGetProjectDB(), "/data/Projekt/projekt.mdb");
  // A host that gives nothing gives no path, not the root directory.
  EXPECT_EQ(MyGetVerfahrenDB(), "");
  // A successful but empty answer must not turn into "/" either.
  fakeHost().projectDir = "";
  EXPECT_EQ(MyGetProjectDir(), "");
  fakeHost().projectDir.reset();
  EXPECT_EQ(MyGetProjectDir(), "");
  fakeHost().projectDir = "C:\\Projekte\\P1\\";
  EXPECT_EQ(MyGetProjectDir(), "C:\\Projekte\\P1\\");
}

// The text is not trimmed, so " True" is false, and the digit 1 does not count as true.
TEST(TextValues, MyStrToBool) {
  struct Case {
    const char* text;
    bool value;
  };
  const Case cases[] = {{"True", true},  {"true", true},   {"T", true},     {"Wahr", true},
                        {"wahr", true},  {"W", true},      {"Falsch", false}, {"F", false},
                        {"1", false},    {"", false},      {" True", false}, {"FALSCH", false}};
  for (const auto& c : cases) EXPECT_EQ(MyStrToBool(c.text), c.value) << c.text;
}

// Padding and cutting both happen on the left: "5" becomes "005" and "1234" becomes "234". The
// length counts characters, not UTF-8 bytes, so "ß" gets two zeros although it takes two bytes
// itself. Length 0 gives an empty text.
TEST(TextValues, PadToLength) {
  struct Case {
    const char* text;
    int length;
    char fill;
    const char* padded;
  };
  const Case cases[] = {
      {"5", 3, '0', "005"},   {"1234", 3, '0', "234"}, {"123", 3, '0', "123"}, {"", 3, '0', "000"},
      {"7", 4, ' ', "   7"},  {"abc", 0, '0', ""},     {"Maß", 2, '0', "aß"},   {"ß", 3, '0', "00ß"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadToLength(c.text, c.length, c.fill), c.padded) << c.text;
}

TEST_F(HelpersTest, ApplicatIniAndProjectFile) {
  TempDir verfahren, projekt;
  fakeHost().verfahrenDir = verfahren.path();
  fakeHost().projectDir = projekt.path();
  writeBytes(verfahren.file("Applicat.ini"), "[VELANO]\r\nAutoCheckIn=1\r\nExportPath= /data/Export \r\n");
  EXPECT_EQ(ReadIntFromApplicatIni("velano", "autocheckin", 0), 1);
  // The key exists but holds no number, so the default is returned instead of 0.
  EXPECT_EQ(ReadIntFromApplicatIni("VELANO", "ExportPath", -5), -5);
  EXPECT_EQ(ReadStringFromApplicatIni("VELANO", "ExportPath", ""), "/data/Export");
  EXPECT_EQ(ReadStringFromApplicatIni("VELANO", "Fehlt", "dflt"), "dflt");

  // The project file does not exist yet; the write below creates it.
  EXPECT_EQ(ReadStringFromProjectFile("Projekt", "Name", "dflt"), "dflt");
  EXPECT_TRUE(WriteStringToProjectFile("Projekt", "Name", "Südhang"));
  EXPECT_TRUE(WriteIntToProjectFile("Projekt", "GK", 3));
  EXPECT_EQ(ReadStringFromProjectFile("projekt", "NAME", ""), "Südhang");
  EXPECT_EQ(ReadIntFromProjectFile("Projekt", "GK", 0), 3);
  // Pins the file format byte for byte: CRLF line ends, Windows-1252 text, keys in the order they
  // were written and one section header for both.
  EXPECT_EQ(readBytes(projekt.file("KXProjekt.kxp")), "[Projekt]\r\nName=S\xFC" "dhang\r\nGK=3\r\n");

  // Without directories from the host: defaults, and nothing is written anywhere.
  fakeHost().verfahrenDir.reset();
  fakeHost().projectDir.reset();
  EXPECT_EQ(ReadIntFromApplicatIni("VELANO", "AutoCheckIn", 0), 0);
  EXPECT_EQ(ReadStringFromProjectFile("Projekt", "Name", "dflt"), "dflt");
  EXPECT_FALSE(WriteStringToProjectFile("Projekt", "Name", "x"));
  // A missing directory must not end up as a file in the working directory or in the root.
  EXPECT_FALSE(platform::fileExists("KXProjekt.kxp"));
  EXPECT_FALSE(platform::fileExists("/KXProjekt.kxp"));
}

TEST_F(HelpersTest, Registry) {
  const std::string key = "Software\\nordvik\\kartix\\5.1\\VELANO";
  // Nothing is stored yet, so the first three reads return their defaults.
  EXPECT_EQ(ReadIntFromRegistry(key, "VL2Transaktionen", "GK-Streifen", 2), 2);
  EXPECT_EQ(ReadStringFromRegistry(key, "VL2Transaktionen", "ImportDir", ""), "");
  EXPECT_FALSE(ReadBoolFromRegistry("Velano", "AutoCheckIn", "StoreLoginParams", false));
  EXPECT_TRUE(WriteIntToRegistry(key, "VL2Transaktionen", "GK-Streifen", 3));
  EXPECT_TRUE(WriteStringToRegistry(key, "VL2Transaktionen", "ImportDir", "/home/feld/Übernahme"));
  EXPECT_TRUE(WriteBoolToRegistry("Velano", "AutoCheckIn", "StoreLoginParams", true));
  // Section and value names are found whatever their case, and below "VELANO" finds what was
  // written under "Velano".
  EXPECT_EQ(ReadIntFromRegistry(key, "vl2transaktionen", "gk-streifen", 2), 3);
  EXPECT_EQ(ReadStringFromRegistry(key, "VL2Transaktionen", "ImportDir", ""), "/home/feld/Übernahme");
  EXPECT_TRUE(ReadBoolFromRegistry("VELANO", "AutoCheckIn", "StoreLoginParams", false));
  // A bool is stored as a number in text form, so reading it as a string gives "1".
  EXPECT_EQ(ReadStringFromRegistry("Velano", "AutoCheckIn", "StoreLoginParams", ""), "1");
  // A value that is no number gives the default.
  EXPECT_TRUE(WriteStringToRegistry("VELANO", "ShowDocument", "FormHeight", "hoch"));
  EXPECT_EQ(ReadIntFromRegistry("VELANO", "ShowDocument", "FormHeight", 400), 400);
}

TEST_F(HelpersTest, ReadDirectroyFilesAppends) {
  TempDir dir;
  writeBytes(dir.file("KXFoto1.jpg"), "");
  writeBytes(dir.file("b.JPG"), "");
  writeBytes(dir.file("c.txt"), "");
  std::vector<std::string> list{"vorher"};
  // The pattern ignores case, so b.JPG matches as well. The entry already in the list has to stay
  // in front.
  ReadDirectroyFiles(dir.path(), "*.jpg", list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "vorher");
  // The order of directory entries is not fixed, so the new names are sorted before they are
  // compared. Upper case sorts before lower case, which puts KXFoto1.jpg ahead of b.JPG.
  std::sort(list.begin() + 1, list.end());
  EXPECT_EQ(list[1], "KXFoto1.jpg");
  EXPECT_EQ(list[2], "b.JPG");
  // An empty pattern and a missing directory both add nothing.
  ReadDirectroyFiles(dir.path() + "/", "", list);
  ReadDirectroyFiles(dir.file("missing"), "*", list);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(HelpersTest, ExecAndWaitSplitsParametersAndShowsTheWaitCursor) {
  TempDir dir;
  const std::string out = dir.file("probe.out");
  ::setenv("KX_PROBE_OUT", out.c_str(), 1);
  // The blank in the directory name shows that the program path is not split the way the
  // parameters are.
  const std::string programDir = dir.file("Velano Check-In");
  ASSERT_TRUE(platform::createDirectory(programDir));
  const std::string program = programDir + "/CheckIn";
  ASSERT_TRUE(platform::copyFile(KX_ARGV_PROBE, program, true));

  EXPECT_TRUE(ExecAndWait(program, "-l -d \"/tmp/Export Daten\" -n ta0815"));
  // The probe writes each argument as length:text. The quoted path arrives as one argument of 17
  // bytes, without its quotes, and the program runs in its own directory. The file can be read at
  // once only because the call waits for the program to end.
  EXPECT_EQ(readBytes(out), "cwd:" + programDir + "\n2:-l\n2:-d\n17:/tmp/Export Daten\n2:-n\n6:ta0815\n");
  std::vector<std::string> cursor;
  for (const auto& e : ui.transcript())
    if (e.kind == "Cursor") cursor.push_back(e.text);
  EXPECT_EQ(cursor, (std::vector<std::string>{"wait", "default"}));
  EXPECT_EQ(ui.cursor(), kx::ui::Cursor::Default);

  EXPECT_FALSE(ExecAndWait(dir.file("missing"), ""));
  // The default cursor has to be back after a failed start too.
  EXPECT_EQ(ui.cursor(), kx::ui::Cursor::Default);
  ::unsetenv("KX_PROBE_OUT");
}

// The name depends on the account that runs the tests, so only its length can be checked.
TEST_F(HelpersTest, GetCurrentUserName) {
  const std::string name = GetCurrentUserName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 253u);
}

}  // namespace
