/*
 * Pins down two helpers that belong together: one tells whether a name stays within a single
 * directory, the other turns free text into such a name. The results of the second are fed back
 * into the first to show that they agree.
 */
#include "foundation/platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::platform {
namespace {

struct BareCase {
  const char* name;
  bool bare;
};

TEST(IsBareFileName, OnlyNamesOfOneDirectoryPass) {
  // Backslashes and colons are refused like slashes, so Windows paths do not pass either. Three
  // dots are an ordinary name.
  const BareCase cases[] = {
      {"KXFoto1.jpg", true},   {"Größe 1.JPG", true},     {"", false},
      {".", false},            {"..", false},             {"../Projekt.mdb", false},
      {"..\\..\\Projekt.mdb", false}, {"/etc/x", false},  {"a/../../b", false},
      {"C:x.jpg", false},      {"a\nb", false},           {"...", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isBareFileName(c.name), c.bare) << c.name;
}

struct SafeCase {
  const char* identifier;
  const char* expected;
};

TEST(SafeFileName, EveryIdentifierStaysInsideItsDirectory) {
  const SafeCase cases[] = {
      {"BT-4011-0001", "BT-4011-0001"},
      {"../../x", ".._.._x"},
      {"..", "__"},
      {".", "_"},
      {"C:\\Windows\\x", "C__Windows_x"},
      {"a*b?c\"d<e>f|g", "a_b_c_d_e_f_g"},
      {"tab\there", "tab_here"},
      {"Größe 1", "Größe 1"},
      {"name. ", "name__"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"COM1", "_COM1"},
      {"COMX", "COMX"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string name = safeFileName(c.identifier);
    EXPECT_EQ(name, c.expected) << c.identifier;
    // An empty identifier stays empty, and an empty name is not bare, so it is left out here.
    if (*c.identifier) {
      EXPECT_TRUE(isBareFileName(name)) << c.identifier;
    }
  }
}

TEST(SafeFileName, LongNamesAreCutAtACharacterBoundary) {
  std::string identifier(199, 'a');
  identifier += "äöü";  // two-byte letters across the 200-byte limit
  // 199 bytes plus two for the first umlaut make 201, so that letter is dropped whole instead of
  // being halved at byte 200.
  const std::string name = safeFileName(identifier);
  EXPECT_EQ(name, std::string(199, 'a'));
}

}  // namespace
}  // namespace kx::platform
