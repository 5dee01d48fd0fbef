#include "foundation/helpers/settings_access.h"

#include "foundation/helpers/guarded.h"
#include "foundation/helpers/host_values.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"

namespace kx {
namespace {

std::string fileIn(const std::string& directory, const char* name) {
  if (directory.empty()) return {};
  return platform::entryInDirectory(directory, name);
}

platform::SettingsStore registry() { return platform::SettingsStore::currentUser(); }

}  // namespace

std::string ApplicatIniPath() {
  return detail::guarded(std::string(), [] { return fileIn(MyGetVerfahrenDir(), kApplicatIniName); });
}

std::string ProjectFilePath() {
  return detail::guarded(std::string(), [] { return fileIn(MyGetProjectDir(), kProjectFileName); });
}

int32_t ReadIntFromApplicatIni(const std::string& section, const std::string& key, int32_t defaultValue) {
  return detail::guarded(defaultValue, [&] {
    const std::string path = ApplicatIniPath();
    return path.empty() ? defaultValue : platform::IniFile(path).readInt(section, key, defaultValue);
  });
}

std::string ReadStringFromApplicatIni(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) {
  return detail::guarded(defaultValue, [&] {
    const std::string path = ApplicatIniPath();
    return path.empty() ? defaultValue : platform::IniFile(path).readString(section, key, defaultValue);
  });
}

std::string ReadStringFromProjectFile(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) {
  return detail::guarded(defaultValue, [&] {
    const std::string path = ProjectFilePath();
    return path.empty() ? defaultValue : platform::IniFile(path).readString(section, key, defaultValue);
  });
}

bool WriteStringToProjectFile(const std::string& section, const std::string& key, const std::string& value) {
  return detail::guarded(false, [&] {
    const std::string path = ProjectFilePath();
    return !path.empty() && platform::IniFile(path).writeString(section, key, value);
  });
}

int32_t ReadIntFromProjectFile(const std::string& section, const std::string& key, int32_t defaultValue) {
  return detail::guarded(defaultValue, [&] {
    const std::string path = ProjectFilePath();
    return path.empty() ? defaultValue : platform::IniFile(path).readInt(section, key, defaultValue);
  });
}

bool WriteIntToProjectFile(const std::string& section, const std::string& key, int32_t value) {
  return detail::guarded(false, [&] {
    const std::string path = ProjectFilePath();
    return !path.empty() && platform::IniFile(path).writeInt(section, key, value);
  });
}

int32_t ReadIntFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                            int32_t defaultValue) {
  return detail::guarded(defaultValue, [&] { return registry().readInt(key, section, name, defaultValue); });
}

std::string ReadStringFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                                   const std::string& defaultValue) {
  return detail::guarded(defaultValue, [&] { return registry().readString(key, section, name, defaultValue); });
}

bool ReadBoolFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                          bool defaultValue) {
  return detail::guarded(defaultValue, [&] { return registry().readBool(key, section, name, defaultValue); });
}

bool WriteIntToRegistry(const std::string& key, const std::string& section, const std::string& name,
                        int32_t value) {
  return detail::guarded(false, [&] { return registry().writeInt(key, section, name, value); });
}

bool WriteStringToRegistry(const std::string& key, const std::string& section, const std::string& name,
                           const std::string& value) {
  return detail::guarded(false, [&] { return registry().writeString(key, section, name, value); });
}

bool WriteBoolToRegistry(const std::string& key, const std::string& section, const std::string& name,
                         bool value) {
  return detail::guarded(false, [&] { return registry().writeBool(key, section, name, value); });
}

}  // namespace kx
