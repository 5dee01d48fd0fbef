/*
 * Lays typed reads and writes over the backends' two basic calls: the readers fetch text through
 * value(), the integer and boolean writers hand decimal text to writeString(). Both backends also
 * pass their arguments through keyName and validValueName here, so a key path or value name
 * follows the same rules on each system. Nothing is cached; each read asks the backend again.
 */
#include "foundation/platform/settings.h"

#include "foundation/platform/settings_names.h"
#include "foundation/platform/text.h"

// The parts of the settings store that are the same on every system; where
// the values live is in settings_posix.cpp (a file) and settings_win32.cpp
// (the registry).
namespace kx::platform {

bool validValueName(const std::string& name) {
  return !name.empty() && name == trimText(name) && name.find_first_of("=\r\n") == std::string::npos &&
         name.front() != '[' && name.front() != ';';
}

std::string SettingsStore::keyName(const std::string& keyPath, const std::string& section) {
  std::string joined = keyPath + "\\" + section;
  std::string out;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('\\', start);
    if (end == std::string::npos) end = joined.size();
    const std::string part = trimText(joined.substr(start, end - start));
    if (!part.empty()) {
      if (!out.empty()) out += '\\';
      out += part;
    }
    start = end + 1;
  }
  return out;
}

std::string SettingsStore::readString(const std::string& keyPath, const std::string& section,
                                      const std::string& name, const std::string& defaultValue) const {
  auto v = value(keyPath, section, name);
  return v ? *v : defaultValue;
}

int32_t SettingsStore::readInt(const std::string& keyPath, const std::string& section,
                               const std::string& name, int32_t defaultValue) const {
  auto v = value(keyPath, section, name);
  if (!v) return defaultValue;
  return parseInt32(*v).value_or(defaultValue);
}

bool SettingsStore::readBool(const std::string& keyPath, const std::string& section,
                             const std::string& name, bool defaultValue) const {
  auto v = value(keyPath, section, name);
  if (!v) return defaultValue;
  // "-1" and "$1" count as true and "0" as false; a word such as "true" is no integer and gives
  // the default.
  auto n = parseInt32(*v);
  return n ? *n != 0 : defaultValue;
}

bool SettingsStore::valueExists(const std::string& keyPath, const std::string& section,
                                const std::string& name) const {
  return value(keyPath, section, name).has_value();
}

bool SettingsStore::writeInt(const std::string& keyPath, const std::string& section,
                             const std::string& name, int32_t value) {
  return writeString(keyPath, section, name, std::to_string(value));
}

bool SettingsStore::writeBool(const std::string& keyPath, const std::string& section,
                              const std::string& name, bool value) {
  return writeString(keyPath, section, name, value ? "1" : "0");
}

}  // namespace kx::platform
