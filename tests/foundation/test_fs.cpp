/*
 * Runs the file helpers against real files in temporary directories, and checks names and patterns
 * as plain text. Contents are mostly set up and read back with the separate test helpers, so the
 * code under test does not vouch for itself. Several tests are a sequence in which a step relies
 * on the files left by the steps before it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/platform/fs.h"
#include "tests/support/temp_dir.h"

namespace fs = kx::platform;
using kx::test::readBytes;
using kx::test::TempDir;
using kx::test::writeBytes;

namespace {

// Directory listings are not expected in a particular order, so they are sorted before comparing.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(FileSystem, WildcardMatching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // Matching ignores case, umlauts included, and a question mark stands for one character, not one
  // byte: ä takes two bytes yet matches a single ?. For abcb against a*b the star must reach past
  // the first b. The pattern *.* also takes a name without a dot.
  const Case cases[] = {
      {"KXFoto1.jpg", "*.jpg", true},  {"KXFOTO1.JPG", "*.jpg", true}, {"bild.jpeg", "*.jpg", false},
      {"a.jpg.bak", "*.jpg", false},   {"noext", "*.*", true},         {"x", "*", true},
      {"ta0815.tid", "ta????.tid", true}, {"ta08.tid", "ta????.tid", false}, {"Äpfel.txt", "ä*.TXT", true},
      {"ä", "?", true},                {"abc", "a*b*c", true},         {"abxc", "a*c", true},
      {"abcb", "a*b", true},           {"ab", "a*b*c", false},         {"", "*", true},
      {"", "?", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fs::matchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

// Slash and backslash both count as separators, and the directory part keeps its trailing one, so
// that directory and name joined give the path again.
TEST(FileSystem, PathParts) {
  EXPECT_EQ(fs::fileName("C:\\Daten\\ta0815.tid"), "ta0815.tid");
  EXPECT_EQ(fs::fileName("/home/a/b.txt"), "b.txt");
  EXPECT_EQ(fs::fileName("b.txt"), "b.txt");
  EXPECT_EQ(fs::fileName("/home/a/"), "");
  EXPECT_EQ(fs::directoryPart("C:\\Daten\\ta0815.tid"), "C:\\Daten\\");
  EXPECT_EQ(fs::directoryPart("/home/a/b.txt"), "/home/a/");
  EXPECT_EQ(fs::directoryPart("b.txt"), "");
  EXPECT_EQ(fs::kPathSeparator, '/');
}

TEST(FileSystem, ExistenceAndDirectories) {
  TempDir dir;
  writeBytes(dir.file("f.txt"), "x");
  EXPECT_TRUE(fs::fileExists(dir.file("f.txt")));
  EXPECT_FALSE(fs::fileExists(dir.path()));
  EXPECT_TRUE(fs::dirExists(dir.path()));
  EXPECT_FALSE(fs::dirExists(dir.file("f.txt")));
  EXPECT_FALSE(fs::fileExists(""));
  EXPECT_TRUE(fs::createDirectory(dir.file("KXPhotos")));
  EXPECT_TRUE(fs::createDirectory(dir.file("KXPhotos")));  // exists already
  EXPECT_FALSE(fs::createDirectory(dir.file("a/b")));     // one level only
  EXPECT_TRUE(fs::createDirectories(dir.file("a/b/c/")));
  EXPECT_TRUE(fs::dirExists(dir.file("a/b/c")));
  EXPECT_TRUE(fs::removeFile(dir.file("f.txt")));
  EXPECT_FALSE(fs::removeFile(dir.file("f.txt")));
}

// A rewrite of the same size a moment later is seen: the time is finer than
// a second.
TEST(FileSystem, StampSeesASecondWriteOfTheSameSizeWithinASecond) {
  TempDir dir;
  const std::string path = dir.file("TA_LIST.dbf");
  writeBytes(path, "aaaa");
  const auto first = fs::fileStamp(path);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 4u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  writeBytes(path, "bbbb");
  const auto second = fs::fileStamp(path);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->size, 4u);
  // The sizes are equal, so the time has to tell the stamps apart.
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::fileStamp(dir.file("fehlt.dbf")), std::nullopt);
  // A directory has no stamp, just like a missing file.
  EXPECT_EQ(fs::fileStamp(dir.path()), std::nullopt);
}

TEST(FileSystem, ListDirectoryFiltersAndSkipsDotEntries) {
  TempDir dir;
  writeBytes(dir.file("KXFoto1.jpg"), "");
  writeBytes(dir.file("KXFoto2.JPG"), "");
  writeBytes(dir.file("notiz.txt"), "");
  fs::createDirectory(dir.file("sub.jpg"));
  EXPECT_EQ(sorted(fs::listDirectory(dir.path(), "*.jpg")),
            (std::vector<std::string>{"KXFoto1.jpg", "KXFoto2.JPG", "sub.jpg"}));
  // Three files and the subdirectory make four; the entries . and .. would make it six.
  EXPECT_EQ(fs::listDirectory(dir.path(), "*").size(), 4u);
  EXPECT_TRUE(fs::listDirectory(dir.file("missing"), "*").empty());
}

TEST(FileSystem, CopyAndMove) {
  TempDir dir;
  writeBytes(dir.file("a"), "alpha");
  writeBytes(dir.file("b"), "beta");
  ::chmod(dir.file("a").c_str(), 0640);
  // Without the overwrite flag an existing target is refused and keeps its content.
  EXPECT_FALSE(fs::copyFile(dir.file("a"), dir.file("b"), false));
  EXPECT_EQ(readBytes(dir.file("b")), "beta");
  EXPECT_TRUE(fs::copyFile(dir.file("a"), dir.file("b"), true));
  EXPECT_EQ(readBytes(dir.file("b")), "alpha");
  EXPECT_TRUE(fs::copyFile(dir.file("a"), dir.file("c"), false));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("c").c_str(), &st), 0);
  // The copy takes over the permissions set on the source above.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(fs::copyFile(dir.file("missing"), dir.file("d"), true));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(fs::fileExists(dir.file("d")));

  writeBytes(dir.file("c"), "gamma");
  EXPECT_TRUE(fs::moveFile(dir.file("c"), dir.file("b")));
  EXPECT_EQ(readBytes(dir.file("b")), "gamma");
  EXPECT_FALSE(fs::fileExists(dir.file("c")));
  EXPECT_FALSE(fs::moveFile(dir.file("c"), dir.file("b")));
  // Nothing temporary is left behind.
  EXPECT_EQ(sorted(fs::listDirectory(dir.path())), (std::vector<std::string>{"a", "b"}));
}

TEST(FileSystem, AtomicWriteAndRead) {
  TempDir dir;
  EXPECT_FALSE(fs::readFile(dir.file("x")).has_value());
  // The explicit length keeps the zero byte, which would otherwise end the text after the a.
  ASSERT_TRUE(fs::writeFileAtomic(dir.file("x"), std::string("a\0b", 3)));
  EXPECT_EQ(fs::readFile(dir.file("x")), std::string("a\0b", 3));
  ASSERT_TRUE(fs::writeFileAtomic(dir.file("y"), "secret", 0600));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("y").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The missing directory is not created on the way; the write fails.
  EXPECT_FALSE(fs::writeFileAtomic(dir.file("none/x"), "a"));
}

}  // namespace

namespace {

TEST(FileSystem, EntryInDirectoryFindsOtherSpellings) {
  TempDir dir;
  const std::string d = dir.path() + "/";
  writeBytes(d + "Applicat.INI", "");
  EXPECT_EQ(fs::entryInDirectory(d, "applicat.ini"), d + "Applicat.INI");
  // With no match in another spelling the requested name comes back, so the result can serve as
  // the path of a new file.
  EXPECT_EQ(fs::entryInDirectory(d, "KXProjekt.kxp"), d + "KXProjekt.kxp");
  writeBytes(d + "applicat.ini", "");
  // Once both spellings exist the exact one wins; the test needs a file system that tells case
  // apart.
  EXPECT_EQ(fs::entryInDirectory(d, "applicat.ini"), d + "applicat.ini");
}

}  // namespace
