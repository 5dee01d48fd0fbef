#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/platform/fs.h"
#include "foundation/tokens/paths.h"
#include "foundation/tokens/strings.h"
#include "foundation/tokens/tokenizer.h"
#include "tests/support/temp_dir.h"

using namespace kx;

namespace {

struct TokenCase {
  const char* source;
  const char* separators;
  std::vector<std::string> tokens;  // tokens 1..n
};

const TokenCase kTokenCases[] = {
    {"A;B;;C", ";", {"A", "B", "", "C"}},
    {"", ";", {}},
    {"abc", ";", {"abc"}},
    {";", ";", {"", ""}},
    {"12 - Name", "-", {"12 ", " Name"}},
    {"a,b;c", ",;", {"a", "b", "c"}},
    {"Sachdatenfehler: 0", " ", {"Sachdatenfehler:", "0"}},
    {"Grafikfehler:  2 ", " ", {"Grafikfehler:", "", "2", ""}},
    {"Müller;Straße", ";", {"Müller", "Straße"}},
    {"x", "", {"x"}},
};

TEST(Tokenizer, CountsAndTokensOnStrings) {
  for (const auto& c : kTokenCases) {
    const int n = static_cast<int>(c.tokens.size());
    EXPECT_EQ(GetTNum(c.source, c.separators), n) << c.source;
    for (int i = 0; i < n; ++i) EXPECT_EQ(GetToken(c.source, c.separators, i + 1), c.tokens[i]) << c.source;
    EXPECT_EQ(GetToken(c.source, c.separators, 0), "") << c.source;
    EXPECT_EQ(GetToken(c.source, c.separators, n + 1), "") << c.source;
  }
}

TEST(Tokenizer, CountsAndTokensOnBuffers) {
  for (const auto& c : kTokenCases) {
    const int n = static_cast<int>(c.tokens.size());
    EXPECT_EQ(StrGetTNum(c.source, c.separators), n) << c.source;
    std::vector<char> buffer(std::strlen(c.source) + 1, 'x');
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(StrGetToken(c.source, c.separators, buffer.data(), i + 1), buffer.data());
      EXPECT_STREQ(buffer.data(), c.tokens[i].c_str()) << c.source;
    }
    EXPECT_STREQ(StrGetToken(c.source, c.separators, buffer.data(), 0), "");
    EXPECT_STREQ(StrGetToken(c.source, c.separators, buffer.data(), n + 1), "");
  }
}

TEST(Tokenizer, SeparatorsAreCharactersOfUtf8Text) {
  // A separator beyond ASCII splits at that character only, never inside another.
  EXPECT_EQ(GetTNum("a§b§c", "§"), 3);
  EXPECT_EQ(GetToken("a§b§c", "§", 2), "b");
  EXPECT_EQ(GetTNum("äöü", "§"), 1);
}

TEST(Tokenizer, CharIsNotInArray) {
  EXPECT_TRUE(StrCharIsNotInArray(",;", 'a'));
  EXPECT_FALSE(StrCharIsNotInArray(",;", ';'));
  EXPECT_TRUE(StrCharIsNotInArray("", ';'));
}

TEST(StringHelpers, UpperChar) {
  EXPECT_EQ(UpperChar('a'), 'A');
  EXPECT_EQ(UpperChar('z'), 'Z');
  EXPECT_EQ(UpperChar('A'), 'A');
  EXPECT_EQ(UpperChar('1'), '1');
  EXPECT_EQ(UpperChar('\xE4'), '\xE4');  // ä in Windows-1252 stays
}

TEST(StringHelpers, StrRight) {
  EXPECT_EQ(StrRight("ta0815", 4), "0815");
  EXPECT_EQ(StrRight("abc", 3), "abc");
  EXPECT_EQ(StrRight("abc", 10), "abc");
  EXPECT_EQ(StrRight("abc", 0), "");
  EXPECT_EQ(StrRight("", 2), "");
  EXPECT_EQ(StrRight("Maß", 2), "aß");
  EXPECT_EQ(StrRight("Größe", 3), "öße");
}

TEST(PathHelpers, WithSlashAndWithOutSlash) {
  struct Case {
    const char* path;
    const char* with;
    const char* without;
  };
  const Case cases[] = {
      {"/home/projekt", "/home/projekt/", "/home/projekt"},
      {"/home/projekt/", "/home/projekt/", "/home/projekt"},
      {"C:\\Projekt\\", "C:\\Projekt\\", "C:\\Projekt"},
      {"", "/", ""},
      {"/", "/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithSlash(c.path), c.with) << c.path;
    EXPECT_EQ(WithOutSlash(c.path), c.without) << c.path;
  }
}

TEST(PathHelpers, DirExistsAndFileExistsEx) {
  test::TempDir dir;
  test::writeBytes(dir.file("KXFoto1.jpg"), "");
  platform::createDirectory(dir.file("KXPhotos"));
  EXPECT_TRUE(DirExists(dir.path()));
  EXPECT_TRUE(DirExists(dir.file("KXPhotos")));
  EXPECT_FALSE(DirExists(dir.file("KXFoto1.jpg")));
  EXPECT_FALSE(DirExists(dir.file("missing")));
  struct Case {
    std::string pattern;
    bool exists;
  };
  const Case cases[] = {
      {dir.file("KXFoto1.jpg"), true},  {dir.file("KXPhotos"), true},   {dir.file("*.jpg"), true},
      {dir.file("*.JPG"), true},        {dir.file("KXFoto?.jpg"), true}, {dir.file("*.png"), false},
      {dir.file("missing"), false},     {dir.file("none/*.jpg"), false}, {dir.file("KX*"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExistsEx(c.pattern), c.exists) << c.pattern;
}

}  // namespace
