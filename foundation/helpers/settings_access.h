#pragma once
// Helpers over the three settings stores: applicat.ini in the Verfahren
// directory, the project file KXProjekt.kxp in the project directory (both
// INI), and the per-user registry (key path, section, value name). Texts are
// UTF-8. Reads give the default when the file, key or value is absent (or
// the host gives no directory); writes report success but never fail
// towards the caller otherwise.
#include <cstdint>
#include <string>

namespace kx {

constexpr const char* kApplicatIniName = "applicat.ini";
constexpr const char* kProjectFileName = "KXProjekt.kxp";

// The paths of the two files ("" when the host gives no directory).
std::string ApplicatIniPath();
std::string ProjectFilePath();

int32_t ReadIntFromApplicatIni(const std::string& section, const std::string& key, int32_t defaultValue);
std::string ReadStringFromApplicatIni(const std::string& section, const std::string& key,
                                      const std::string& defaultValue);

std::string ReadStringFromProjectFile(const std::string& section, const std::string& key,
                                      const std::string& defaultValue);
bool WriteStringToProjectFile(const std::string& section, const std::string& key, const std::string& value);
int32_t ReadIntFromProjectFile(const std::string& section, const std::string& key, int32_t defaultValue);
bool WriteIntToProjectFile(const std::string& section, const std::string& key, int32_t value);

// The registry of the current user (kx::platform::SettingsStore).
int32_t ReadIntFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                            int32_t defaultValue);
std::string ReadStringFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                                   const std::string& defaultValue);
// A stored integer other than 0 is true.
bool ReadBoolFromRegistry(const std::string& key, const std::string& section, const std::string& name,
                          bool defaultValue);
bool WriteIntToRegistry(const std::string& key, const std::string& section, const std::string& name,
                        int32_t value);
bool WriteStringToRegistry(const std::string& key, const std::string& section, const std::string& name,
                           const std::string& value);
// Stored as 1 or 0.
bool WriteBoolToRegistry(const std::string& key, const std::string& section, const std::string& name,
                         bool value);

}  // namespace kx
