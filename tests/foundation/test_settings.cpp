/*
 * Tests a per-user settings store that keeps its values in an INI file and addresses them by key
 * path, section and name. The fixture points the root at a temporary directory through
 * KX_SETTINGS_ROOT before a test opens the store. Reading gives the caller's default when a value
 * is missing or unusable; writing creates what it needs or returns false.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"
#include "tests/foundation/support/settings_root.h"
#include "tests/support/temp_dir.h"

using kx::platform::SettingsStore;
using kx::test::ScopedSettingsRoot;

namespace {

const std::string kKey = "Software\\nordvik\\kartix\\5.1\\VELANO";

class SettingsStoreTest : public ::testing::Test {
 protected:
  ScopedSettingsRoot scoped;
};

// The root is looked up in order: KX_SETTINGS_ROOT as it stands, then kartix below
// XDG_CONFIG_HOME, then .config/kartix below HOME. The test removes one variable after the other
// to reach the next step and puts the old values back at the end.
TEST_F(SettingsStoreTest, RootComesFromTheEnvironment) {
  EXPECT_EQ(SettingsStore::defaultRoot(), scoped.root());
  EXPECT_EQ(SettingsStore::currentUser().root(), scoped.root());
  ::unsetenv("KX_SETTINGS_ROOT");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because a later setenv may invalidate the pointer from getenv.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SettingsStore::defaultRoot(), "/tmp/xdg-test/kartix");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsStore::defaultRoot(), std::string(std::getenv("HOME")) + "/.config/kartix");
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  ::setenv("KX_SETTINGS_ROOT", scoped.root().c_str(), 1);
}

TEST_F(SettingsStoreTest, ReadsNeverCreateAnything) {
  SettingsStore store = SettingsStore::currentUser();
  EXPECT_EQ(store.readString(kKey, "VL2Transaktionen", "ImportDir", "dflt"), "dflt");
  EXPECT_EQ(store.readInt(kKey, "VL2Transaktionen", "GK-Streifen", 2), 2);
  EXPECT_TRUE(store.readBool("Velano", "AutoCheckIn", "StoreLoginParams", true));
  EXPECT_FALSE(store.valueExists(kKey, "VL2Transaktionen", "ImportDir"));
  EXPECT_FALSE(store.keyExists(kKey, "VL2Transaktionen"));
  struct stat st {};
  // Not even the root directory exists after the reads.
  EXPECT_NE(::stat(scoped.root().c_str(), &st), 0);
}

TEST_F(SettingsStoreTest, WritesCreateKeysAndRoundTripValues) {
  SettingsStore store = SettingsStore::currentUser();
  ASSERT_TRUE(store.writeString(kKey, "VL2Transaktionen", "ImportDir", "/home/feld/Import Ä"));
  ASSERT_TRUE(store.writeInt(kKey, "VL2Transaktionen", "GK-Streifen", 3));
  ASSERT_TRUE(store.writeBool("Velano", "AutoCheckIn", "StoreLoginParams", true));
  ASSERT_TRUE(store.writeBool("Velano", "AutoCheckIn", "Other", false));

  // Key paths, sections and names without regard to case; separators tidied.
  EXPECT_EQ(store.readString("software\\NORDVIK\\kartix\\5.1\\velano\\", "vl2transaktionen", "importdir", ""),
            "/home/feld/Import Ä");
  // Key path and section are joined with a backslash, so it does not matter where the path is
  // divided.
  EXPECT_EQ(store.readString("Software\\nordvik\\kartix\\5.1", "VELANO\\VL2Transaktionen", "ImportDir", ""),
            "/home/feld/Import Ä");
  EXPECT_EQ(store.readInt(kKey, "VL2Transaktionen", "GK-Streifen", 2), 3);
  // Numbers are kept as decimal text and true as 1, so they can be read as strings too.
  EXPECT_EQ(store.readString(kKey, "VL2Transaktionen", "GK-Streifen", ""), "3");
  EXPECT_TRUE(store.readBool("VELANO", "autocheckin", "StoreLoginParams", false));
  EXPECT_FALSE(store.readBool("Velano", "AutoCheckIn", "Other", true));
  EXPECT_EQ(store.readString("Velano", "AutoCheckIn", "StoreLoginParams", ""), "1");
  // A key below the hive root is not the same as one below Software.
  EXPECT_FALSE(store.keyExists("Software\\Velano", "AutoCheckIn"));
  EXPECT_EQ(store.valueNames("Velano", "AutoCheckIn"), (std::vector<std::string>{"StoreLoginParams", "Other"}));

  struct stat st {};
  ASSERT_EQ(::stat(store.filePath().c_str(), &st), 0);
  // Group and others get no access to the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, ValuesAreKeptExactly) {
  SettingsStore store = SettingsStore::currentUser();
  // Outer blanks, quotes and line breaks would not survive the plain INI rules, which trim,
  // unquote and flatten, so they have to come back exactly through the store.
  const std::string values[] = {
      "",        "  leading and trailing  ", "\"quoted\"", "'single'", "line1\r\nline2",
      "tab\there", "back\\slash \"q\"",      "c:\\temp\\", "x=y;z",    "\x01\x7F",
  };
  int n = 0;
  for (const auto& v : values) {
    const std::string name = "v" + std::to_string(n++);
    ASSERT_TRUE(store.writeString("K", "S", name, v)) << name;
    // The default differs from the values listed, so a lost empty string does not pass as a found
    // one.
    EXPECT_EQ(store.readString("K", "S", name, "<none>"), v) << name;
  }
  // Plain values stay readable in the file.
  EXPECT_EQ(kx::platform::IniFile(store.filePath(), kx::platform::IniFile::Encoding::Utf8)
                .value("K\\S", "v7", false),
            std::optional<std::string>("c:\\temp\\"));
}

TEST_F(SettingsStoreTest, NonNumbersGiveTheDefault) {
  SettingsStore store = SettingsStore::currentUser();
  store.writeString("K", "S", "text", "abc");
  store.writeString("K", "S", "minus", "-1");
  EXPECT_EQ(store.readInt("K", "S", "text", 400), 400);
  EXPECT_TRUE(store.readBool("K", "S", "text", true));
  EXPECT_FALSE(store.readBool("K", "S", "text", false));
  // Not just 1 counts as true; -1 does as well.
  EXPECT_TRUE(store.readBool("K", "S", "minus", false));
}

TEST_F(SettingsStoreTest, BadNamesAreRefused) {
  SettingsStore store = SettingsStore::currentUser();
  // An equals sign in a name or a bracket in a key would break the INI line, and a padded name
  // would lose its blanks to trimming. Key and section may not both be empty, as no section name
  // would be left.
  EXPECT_FALSE(store.writeString("K", "S", "", "v"));
  EXPECT_FALSE(store.writeString("K", "S", "a=b", "v"));
  EXPECT_FALSE(store.writeString("K", "S", " padded", "v"));
  EXPECT_FALSE(store.writeString("", "", "name", "v"));
  EXPECT_FALSE(store.writeString("K]", "S", "name", "v"));
  EXPECT_EQ(store.readString("K", "S", "a=b", "d"), "d");
}

TEST_F(SettingsStoreTest, DeleteValueAndStoresAreIsolated) {
  SettingsStore store = SettingsStore::currentUser();
  ASSERT_TRUE(store.writeString("K", "S", "a", "1"));
  ASSERT_TRUE(store.writeString("K", "S", "b", "2"));
  EXPECT_TRUE(store.deleteValue("k", "s", "A"));
  // The first call matched in spite of the other case, so nothing is left to delete.
  EXPECT_FALSE(store.deleteValue("k", "s", "A"));
  EXPECT_FALSE(store.valueExists("K", "S", "a"));
  EXPECT_TRUE(store.valueExists("K", "S", "b"));

  kx::test::TempDir other;
  SettingsStore second(other.path());
  EXPECT_FALSE(second.valueExists("K", "S", "b"));
  ASSERT_TRUE(second.writeString("K", "S", "b", "other"));
  // The same key, section and name in the second store hold another value and leave this one
  // alone.
  EXPECT_EQ(store.readString("K", "S", "b", ""), "2");
}

}  // namespace
