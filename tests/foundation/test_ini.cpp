/*
 * Exercises the INI reader and writer on files laid down byte by byte, then compares the values
 * returned and the bytes left on disk. Callers pass and receive UTF-8, while an existing file
 * keeps its own encoding and line ends. Reading is lenient and falls back to the caller's default;
 * writing is strict about names, leaves unrelated lines as they were and reports failure through
 * its return value.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "tests/support/temp_dir.h"

using kx::platform::IniFile;
using kx::test::readBytes;
using kx::test::TempDir;
using kx::test::writeBytes;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Uses dir, which is declared above it and therefore built first; the order of the two members
  // matters.
  std::string path = dir.file("applicat.ini");
};

TEST_F(IniFileTest, ReadsWithPrivateProfileRules) {
  writeBytes(path,
             "; comment line\r\n"
             "orphan=before any section\r\n"
             "[VELANO]\r\n"
             "  AutoCheckIn =  1  \r\n"
             "ExportPath=\t  c:\\export\\ \t\r\n"
             "Dup=first\r\n"
             "dup=second\r\n"
             "Quoted=\"  inner blanks  \"\r\n"
             "Single='x'\r\n"
             "HalfQuoted=\"x\r\n"
             ";Hidden=1\r\n"
             "no equals sign here\r\n"
             "Empty=\r\n"
             "[Config]\r\n"
             "KartixVersion=51\r\n"
             "[velano]\r\n"
             "Later=ignored, the first section of a name counts\r\n");
  IniFile ini(path);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // Outer blanks go before quotes are looked at, and one matching pair of quotes is removed, so
  // blanks inside it survive; a lone quote stays. The first of two equal keys wins, and a second
  // section of the same name is not consulted.
  const Case cases[] = {
      {"VELANO", "AutoCheckIn", "1"},
      {"velano", "autocheckin", "1"},
      {"  Velano ", " AUTOCHECKIN ", "1"},
      {"VELANO", "ExportPath", "c:\\export\\"},
      {"VELANO", "DUP", "first"},
      {"VELANO", "Quoted", "  inner blanks  "},
      {"VELANO", "Single", "x"},
      {"VELANO", "HalfQuoted", "\"x"},
      {"VELANO", "Empty", ""},
      {"VELANO", ";Hidden", "<default>"},
      {"VELANO", "Hidden", "<default>"},
      {"VELANO", "Later", "<default>"},
      {"VELANO", "orphan", "<default>"},
      {"Config", "KartixVersion", "51"},
      {"Missing", "KartixVersion", "<default>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"VELANO", "Config"}));
  // Names come back in their file spelling and order, without the repeated key, the comment lines
  // or the line that has no equals sign.
  EXPECT_EQ(ini.keys("velano"), (std::vector<std::string>{"AutoCheckIn", "ExportPath", "Dup", "Quoted",
                                                         "Single", "HalfQuoted", "Empty"}));
  EXPECT_TRUE(ini.sectionExists("CONFIG"));
  EXPECT_FALSE(ini.sectionExists("Other"));
  EXPECT_TRUE(ini.keyExists("VELANO", "empty"));
  EXPECT_FALSE(ini.keyExists("VELANO", "Later"));
}

TEST_F(IniFileTest, ReadIntFallsBackToTheDefaultForNonNumbers) {
  writeBytes(path, "[S]\nA=42\nB= -7 \nC=abc\nD=12abc\nE=\nF=$1F\nG=99999999999\n");
  IniFile ini(path);
  struct Case {
    const char* key;
    int32_t expected;
  };
  // The whole value has to be a number: 12abc gives the default, not 12. $1F is hexadecimal, 1 *
  // 16 + 15 = 31, and eleven nines do not fit into 32 bits. H is not in the file.
  const Case cases[] = {{"A", 42}, {"B", -7}, {"C", 5}, {"D", 5}, {"E", 5}, {"F", 31}, {"G", 5}, {"H", 5}};
  for (const auto& c : cases) EXPECT_EQ(ini.readInt("S", c.key, 5), c.expected) << c.key;
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndNothingIsCreatedByReading) {
  IniFile ini(dir.file("none.ini"));
  EXPECT_EQ(ini.readString("A", "B", "dflt"), "dflt");
  EXPECT_EQ(ini.readInt("A", "B", -1), -1);
  EXPECT_TRUE(ini.sections().empty());
  EXPECT_FALSE(ini.sectionExists("A"));
  struct stat st {};
  // A failing stat shows that none of the reads created the file.
  EXPECT_NE(::stat(dir.file("none.ini").c_str(), &st), 0);
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile) {
  writeBytes(path,
             "; Einstellungen\r\n"
             "[A]\r\n"
             "x=1\r\n"
             "; keep me\r\n"
             "y=2\r\n"
             "\r\n"
             "[B]\r\n"
             "z=3\r\n");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("a", "Y", "20"));   // replace, key keeps its spelling
  ASSERT_TRUE(ini.writeString("A", "new", "n"));  // append to the section, before the blank line
  ASSERT_TRUE(ini.writeInt("C", "count", -3));    // new section at the end
  // The whole file is compared, so comments, the blank line and the order are covered along with
  // the changed lines.
  EXPECT_EQ(readBytes(path),
            "; Einstellungen\r\n"
            "[A]\r\n"
            "x=1\r\n"
            "; keep me\r\n"
            "y=20\r\n"
            "new=n\r\n"
            "\r\n"
            "[B]\r\n"
            "z=3\r\n"
            "[C]\r\n"
            "count=-3\r\n");
  ASSERT_TRUE(ini.deleteKey("A", "X"));
  EXPECT_FALSE(ini.deleteKey("A", "X"));
  EXPECT_FALSE(ini.keyExists("A", "x"));
  EXPECT_EQ(ini.readString("B", "z", ""), "3");
  ASSERT_TRUE(ini.eraseSection("b"));
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(IniFileTest, NewFileIsWindows1252WithCrLf) {
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("Größe", "Schlüssel", "Fläche ä"));
  // Names and value are stored with one byte per letter, ö as F6 for instance, though they were
  // passed as UTF-8.
  EXPECT_EQ(readBytes(path), "[Gr\xF6\xDF" "e]\r\nSchl\xFC" "ssel=Fl\xE4" "che \xE4\r\n");
  EXPECT_EQ(ini.readString("GRÖSSE", "x", "?"), "?");  // ß does not fold to SS
  EXPECT_EQ(ini.readString("GRÖßE", "SCHLÜSSEL", ""), "Fläche ä");
}

TEST_F(IniFileTest, KeepsTheEncodingAndLineEndsOfTheFile) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // The bytes present decide: umlauts in valid UTF-8 or a byte order mark keep the file UTF-8, a
  // lone FC means Windows-1252. Plain ASCII gives no hint and is extended as Windows-1252, like a
  // new file. The last case also lacks a final line end, which has to be added before the new key.
  const Case cases[] = {
      {"utf8 lf", "[S]\nk=Mühle\n", "[S]\nk=Mühle\nneu=Straße\n"},
      {"utf8 bom", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "\xEF\xBB\xBF[S]\r\nk=1\r\nneu=Straße\r\n"},
      {"ansi", "[S]\r\nk=M\xFChle\r\n", "[S]\r\nk=M\xFChle\r\nneu=Stra\xDF" "e\r\n"},
      {"ascii lf", "[S]\nk=1", "[S]\nk=1\nneu=Stra\xDF" "e\n"},
  };
  for (const auto& c : cases) {
    writeBytes(path, c.before);
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("S", "neu", "Straße")) << c.name;
    EXPECT_EQ(readBytes(path), c.after) << c.name;
    EXPECT_EQ(ini.readString("s", "NEU", ""), "Straße") << c.name;
  }
  writeBytes(path, "[S]\r\nk=M\xFChle\r\n");
  EXPECT_EQ(IniFile(path).readString("S", "k", ""), "Mühle");
}

TEST_F(IniFileTest, RefusesNamesThatWouldBreakTheFile) {
  writeBytes(path, "[S]\r\nk=1\r\n");
  IniFile ini(path);
  // A bracket or line break in a section name would end its header early; an equals sign, a
  // leading bracket or a semicolon would make the key line read as something else.
  EXPECT_FALSE(ini.writeString("S]x", "k", "v"));
  EXPECT_FALSE(ini.writeString("S\r\n[T", "k", "v"));
  EXPECT_FALSE(ini.writeString("", "k", "v"));
  EXPECT_FALSE(ini.writeString("S", "a=b", "v"));
  EXPECT_FALSE(ini.writeString("S", "", "v"));
  EXPECT_FALSE(ini.writeString("S", "[T]", "v"));
  EXPECT_FALSE(ini.writeString("S", ";c", "v"));
  EXPECT_EQ(readBytes(path), "[S]\r\nk=1\r\n");
  // A value with line breaks stays on its line instead of adding a section.
  ASSERT_TRUE(ini.writeString("S", "k", "a\r\n[T]\r\nx=1"));
  // Carriage return and line feed each become one blank, hence two blanks per break.
  EXPECT_EQ(ini.readString("S", "k", ""), "a  [T]  x=1");
  EXPECT_FALSE(ini.sectionExists("T"));
}

TEST_F(IniFileTest, WriteReplacesTheFileAndLeavesNoTemporaryFiles) {
  writeBytes(path, "[S]\r\nk=1\r\n");
  ::chmod(path.c_str(), 0640);
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("S", "k", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The new content must keep the permissions of the file it replaces.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(kx::platform::listDirectory(dir.path()).size(), 1u);
}

TEST_F(IniFileTest, WriteIntoAMissingDirectoryFails) {
  IniFile ini(dir.file("no/such/dir.ini"));
  EXPECT_FALSE(ini.writeString("S", "k", "v"));
}

}  // namespace

namespace {

TEST(IniFileProtection, WriteProtectedFileIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anything";
  TempDir dir;
  const std::string path = dir.file("KXProjekt.kxp");
  writeBytes(path, "[S]\r\nk=1\r\n");
  ::chmod(path.c_str(), 0444);
  // The directory is still writable, so a replacement by rename would go through; the write has to
  // respect the mode of the file itself.
  EXPECT_FALSE(IniFile(path).writeString("S", "k", "2"));
  EXPECT_EQ(readBytes(path), "[S]\r\nk=1\r\n");
}

}  // namespace
