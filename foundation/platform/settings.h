#pragma once
// The per-user settings store: what the registry of the current user is on
// Windows. A key path (Software\nordvik\kartix\5.1\VELANO), below it a
// section (a subkey, VL2Transaktionen) and named text values; integers and
// booleans are stored as decimal text. Key paths, sections and value names
// are compared without regard to case, as the registry does.
//
// Here the store is one UTF-8 INI file, registry.ini, below a per-user root:
// $KX_SETTINGS_ROOT if set, else $XDG_CONFIG_HOME/kartix, else
// ~/.config/kartix (docs/settings.md describes the layout). Reads never
// create anything; writes create the root and missing keys, and replace the
// file atomically under a lock so that concurrent writers lose nothing.
// On Windows the store is the registry of the current user: the key paths
// below HKEY_CURRENT_USER, or below the key $KX_SETTINGS_ROOT names there;
// values are REG_SZ texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::platform {

class SettingsStore {
 public:
  // A store below the given root directory.
  explicit SettingsStore(std::string root);
  // The store of the current user (root resolved now from the environment).
  static SettingsStore currentUser();
  // The root of the current user's store, resolved from the environment.
  static std::string defaultRoot();

  const std::string& root() const { return root_; }
  // The file the store keeps its values in.
  std::string filePath() const;

  std::string readString(const std::string& keyPath, const std::string& section,
                         const std::string& name, const std::string& defaultValue) const;
  // A value that is missing or no integer gives the default.
  int32_t readInt(const std::string& keyPath, const std::string& section, const std::string& name,
                  int32_t defaultValue) const;
  // A stored integer other than 0 is true; missing or no integer gives the default.
  bool readBool(const std::string& keyPath, const std::string& section, const std::string& name,
                bool defaultValue) const;
  std::optional<std::string> value(const std::string& keyPath, const std::string& section,
                                   const std::string& name) const;
  bool valueExists(const std::string& keyPath, const std::string& section, const std::string& name) const;
  bool keyExists(const std::string& keyPath, const std::string& section) const;
  std::vector<std::string> valueNames(const std::string& keyPath, const std::string& section) const;

  // Writes fail (false) for a value name that is empty, holds '=', a line
  // break or surrounding blanks, and when the store cannot be written.
  // Values are kept exactly, line breaks and surrounding blanks included.
  bool writeString(const std::string& keyPath, const std::string& section, const std::string& name,
                   const std::string& value);
  bool writeInt(const std::string& keyPath, const std::string& section, const std::string& name,
                int32_t value);
  // Booleans are stored as 1 or 0.
  bool writeBool(const std::string& keyPath, const std::string& section, const std::string& name,
                 bool value);
  bool deleteValue(const std::string& keyPath, const std::string& section, const std::string& name);

  // The canonical name of a key: key path and section joined by '\', with
  // empty parts and surplus separators dropped ("Software\\a\" + "b" -> "Software\a\b").
  static std::string keyName(const std::string& keyPath, const std::string& section);

 private:
  std::string root_;
};

}  // namespace kx::platform
