/*
 * Maps the store onto registry keys: a call builds the canonical key name, puts the root key in
 * front and opens a Key that lasts only for that call. Reads and deletions open existing keys;
 * writeString alone creates them. Texts are written without the quoting the file store needs, and
 * reads also accept numbers stored as REG_DWORD. A refused name, an absent key and a failed call
 * look alike to the caller.
 */
#include <windows.h>

#include <cstdlib>

#include "foundation/platform/settings.h"
#include "foundation/platform/settings_names.h"
#include "foundation/platform/wide_text_win32.h"

// The settings store in the registry of the current user: a key path and
// section name a key below HKEY_CURRENT_USER (below the store's root key when
// it has one), values are REG_SZ texts.
namespace kx::platform {
namespace {

// An open registry key, closed with its owner.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) ::RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // Call open or create only once per object: a second call would overwrite the handle without
  // closing it.
  bool open(const std::string& path, REGSAM access) {
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, wide(path).c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  // An existing key is simply opened; otherwise it is created together with its missing parent
  // keys.
  bool create(const std::string& path) {
    return ::RegCreateKeyExW(HKEY_CURRENT_USER, wide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key_, nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

// Trailing separators go because registryKey adds its own; a root of separators alone becomes
// empty and so means HKEY_CURRENT_USER itself.
SettingsStore::SettingsStore(std::string root) : root_(std::move(root)) {
  while (!root_.empty() && (root_.back() == '\\' || root_.back() == '/')) root_.pop_back();
}

// KX_SETTINGS_ROOT names a key below HKEY_CURRENT_USER that holds the store
// (tests use a key of their own); without it the key paths lie directly
// below HKEY_CURRENT_USER, where the host and the other programs look.
std::string SettingsStore::defaultRoot() {
  const char* root = std::getenv("KX_SETTINGS_ROOT");
  return root ? std::string(root) : std::string();
}

SettingsStore SettingsStore::currentUser() { return SettingsStore(defaultRoot()); }

std::string SettingsStore::filePath() const {
  return root_.empty() ? "HKEY_CURRENT_USER" : "HKEY_CURRENT_USER\\" + root_;
}

namespace {

std::string registryKey(const std::string& root, const std::string& key) {
  return root.empty() ? key : root + "\\" + key;
}

}  // namespace

std::optional<std::string> SettingsStore::value(const std::string& keyPath, const std::string& section,
                                                const std::string& name) const {
  if (!validValueName(name)) return std::nullopt;
  const std::string key = keyName(keyPath, section);
  if (key.empty()) return std::nullopt;
  Key k;
  if (!k.open(registryKey(root_, key), KEY_QUERY_VALUE)) return std::nullopt;
  const std::wstring wname = wide(name);
  DWORD type = 0, size = 0;
  if (::RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type == REG_DWORD) {
    DWORD number = 0;
    size = sizeof number;
    if (::RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number),
                           &size) != ERROR_SUCCESS)
      return std::nullopt;
    // Taken as signed, so that 0xFFFFFFFF becomes "-1", which readInt can parse as a 32-bit
    // integer.
    return std::to_string(static_cast<int32_t>(number));
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // A stored text need not end in a terminator, so one extra character is reserved and trailing
  // nulls are cut off afterwards. "5.1" with its terminator takes 8 bytes: 4 characters plus 1
  // reserved, 4 after the second query, 3 after the cut. REG_EXPAND_SZ texts come back with their
  // %NAME% references unexpanded.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (::RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(size / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return narrow(text);
}

bool SettingsStore::keyExists(const std::string& keyPath, const std::string& section) const {
  const std::string key = keyName(keyPath, section);
  Key k;
  return !key.empty() && k.open(registryKey(root_, key), KEY_QUERY_VALUE);
}

std::vector<std::string> SettingsStore::valueNames(const std::string& keyPath,
                                                   const std::string& section) const {
  std::vector<std::string> names;
  const std::string key = keyName(keyPath, section);
  Key k;
  if (key.empty() || !k.open(registryKey(root_, key), KEY_QUERY_VALUE)) return names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    // Counts characters, not bytes, and is set anew for each value because the call overwrites it
    // with the length of the name found. The buffer holds the longest value name the registry
    // allows, 16383 characters, and a terminator.
    DWORD length = sizeof name / sizeof name[0];
    if (::RegEnumValueW(k.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(narrow(std::wstring_view(name, length)));
  }
  return names;
}

bool SettingsStore::writeString(const std::string& keyPath, const std::string& section,
                                const std::string& name, const std::string& value) {
  const std::string key = keyName(keyPath, section);
  if (key.empty() || !validValueName(name)) return false;
  Key k;
  if (!k.create(registryKey(root_, key))) return false;
  const std::wstring text = wide(value);
  // The size is in bytes and includes the terminator: "abc" takes (3 + 1) * 2 = 8.
  return ::RegSetValueExW(k.get(), wide(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SettingsStore::deleteValue(const std::string& keyPath, const std::string& section,
                                const std::string& name) {
  const std::string key = keyName(keyPath, section);
  if (key.empty() || !validValueName(name)) return false;
  Key k;
  // Deleting a value needs the right to set values; an absent key gives false and is not created.
  if (!k.open(registryKey(root_, key), KEY_SET_VALUE)) return false;
  return ::RegDeleteValueW(k.get(), wide(name).c_str()) == ERROR_SUCCESS;
}

}  // namespace kx::platform
