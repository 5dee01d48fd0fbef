/*
 * Reads and writes single settings in two INI files and the user's registry. A file access first
 * asks the host for the directory, builds the path and opens the INI file for that one value; a
 * registry access creates a store for the call. No path or value is kept here, so a change of
 * project takes effect with the next call. Failures end at the guards: reads fall back to the
 * caller's default, writes to false.
 */
#include "foundation/helpers/settings_access.h"

#include "foundation/hostapi/guards.h"
#include "foundation/helpers/host_values.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"

namespace kx {
namespace {

std::string fileIn(const std::string& directory, const char* name) {
  // Without this check the bare file name could be taken relative to the working directory.
  if (directory.empty()) return {};
  return platform::entryInDirectory(directory, name);
}

// Single place that chooses the store, so the registry readers and writers below work on the same
// one.
platform::SettingsStore registry() { return platform::SettingsStore::currentUser(); }

}  // namespace

// Has its own guard, so callers see any failure as an empty path and need to test only for that.
std::string ApplicatIniPath() {
  return silentGuard(std::string(), [] { return fileIn(MyGetVerfahrenDir(), kApplicatIniName); });
}

std::string ProjectFilePath() {
  return silentGuard(std::string(), [] { return fileIn(MyGetProjectDir(), kProjectFileName); });
}

int32_t ReadIntFromApplicatIni(const std::string& section, const std::string& key, int32_t defaultValue) {
  return silentGuard(defaultValue, [&] {
    const std::string path = ApplicatIniPath();
    // The default is used in three places: for an empty path, for a missing entry inside readInt,
    // and in the guard for an exception.
    return path.empty() ? defaultValue : platform::IniFile(path).readInt(section, key, defaultValue);
  });
}

std::string ReadStringFromApplicatIni(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) {
  return silentGuard(defaultValue, [&] {
    const std::string path = ApplicatIniPath();
    return path.empty() ? defaultValue : platform::IniFile(path).readString(section, key, defaultValue);
  });
}

std::string ReadStringFromProjectFile(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) {
  return silentGuard(defaultValue, [&] {
    const std::string path = ProjectFilePath();
    return path.empty() ? defaultValue : platform::IniFile(path).readString(section, key, defaultValue);
  });
}

bool WriteStringToProjectFile(const std::string& section, const std::string& key, const std::string& value) {
  return silentGuard(false, [&] {
    const std::string path = ProjectFilePath();
    // The path is tested first, so without a project directory nothing is written and the result
    // is false.
    return !path.empty() && platform::IniFile(path).writeString(section, key, value);
  });
}

// Uses the same path as the writer below, so a value is found again under the same section and
// key.
int32_t ReadIntFromProjectFile(const std::string& section, const std::string& key, int32_t defaultValue) {
  return silentGuard(defaultValue, [&] {
    const std::string path = ProjectFilePath();
    return path.empty() ? defaultValue : platform::IniFile(path).readInt(section, key, defaultValue);
  });
}

bool WriteIntToProjectFile(const std::string& section, const std::string& key, int32_t value) {
  return silentGuard(false, [&] {
    const std::string path = ProjectFilePath();
    return !path.empty() && platform::IniFile(path).writeInt(section, key, value);
  });
}

// The three names are all strings, so swapped arguments compile without complaint; the order is
// key path, section, value name.
int32_t ReadIntFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                            int32_t defaultValue) {
  return silentGuard(defaultValue, [&] { return registry().readInt(key, section, name, defaultValue); });
}

std::string ReadStringFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                                   const std::string& defaultValue) {
  return silentGuard(defaultValue, [&] { return registry().readString(key, section, name, defaultValue); });
}

bool ReadBoolFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                          bool defaultValue) {
  return silentGuard(defaultValue, [&] { return registry().readBool(key, section, name, defaultValue); });
}

bool WriteIntToRegistry(const std::string& key, const std::string& section, const std::string& name,
                        int32_t value) {
  return silentGuard(false, [&] { return registry().writeInt(key, section, name, value); });
}

bool WriteStringToRegistry(const std::string& key, const std::string& section, const std::string& name,
                           const std::string& value) {
  // False covers both a write the store reports as failed and an exception; the caller cannot tell
  // them apart.
  return silentGuard(false, [&] { return registry().writeString(key, section, name, value); });
}

bool WriteBoolToRegistry(const std::string& key, const std::string& section, const std::string& name,
                         bool value) {
  // Must stay the counterpart of readBool, which ReadBoolFromRegistry uses on the same entry.
  return silentGuard(false, [&] { return registry().writeBool(key, section, name, value); });
}

}  // namespace kx
