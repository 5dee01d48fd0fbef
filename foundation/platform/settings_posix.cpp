/*
 * Keeps the store in one INI file, with the canonical key name as section and the value name as
 * key. A read checks both names, opens the file and decodes the raw text; a write checks them,
 * creates root and file, takes the lock and then stores the encoded text. encodeValue and
 * decodeValue must stay inverse to each other, since files already written depend on both. Reads
 * take no lock and rely on writers replacing the file as a whole.
 */
#include "foundation/platform/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/settings_names.h"
#include "foundation/platform/text.h"

namespace kx::platform {
namespace {

constexpr const char* kFileName = "registry.ini";
constexpr const char* kLockName = "registry.lock";

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A value is written as it is unless it could not be read back exactly
// (control characters, surrounding blanks, enclosing quotes); then it is
// written in double quotes with backslash escapes.
bool needsQuoting(const std::string& value) {
  if (value.empty()) return false;
  // Without the cast, UTF-8 bytes from 0x80 up would compare as negative where char is signed, and
  // a text beginning with an umlaut would be quoted needlessly.
  if (static_cast<unsigned char>(value.front()) <= ' ' || static_cast<unsigned char>(value.back()) <= ' ')
    return true;
  if (value.front() == '"' || value.front() == '\'' || value.back() == '"' || value.back() == '\'')
    return true;
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

// A backslash alone causes no quoting: C:\tmp is stored as it is, and decodeValue leaves it alone
// because escapes count only inside enclosing double quotes. A tab followed by a becomes "\ta",
// quotes included.
std::string encodeValue(const std::string& value) {
  if (!needsQuoting(value)) return value;
  std::string out = "\"";
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodeValue(const std::string& raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return raw;
  std::string out;
  for (size_t i = 1; i + 1 < raw.size(); ++i) {
    const char c = raw[i];
    // A backslash directly before the closing quote has nothing to escape and is kept.
    if (c != '\\' || i + 2 >= raw.size()) {
      out += c;
      continue;
    }
    const char e = raw[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x':
        // Both digits must lie before the closing quote: "\x1B" gives the one byte 1 * 16 + 11 =
        // 27, while "\x1" keeps its three characters.
        if (i + 2 < raw.size() - 1 && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
          out += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
          i += 2;
        } else {
          out += "\\x";
        }
        break;
      default: out += e;  // \\ and \" and anything unknown: the character itself
    }
  }
  return out;
}

// Holds the store's lock for its lifetime (advisory, between processes).
class StoreLock {
 public:
  // The lock sits on a file of its own, because a lock on registry.ini would stay with the old
  // file once that is replaced. Each object opens the path anew, so a second one for the same path
  // in the same thread would wait for the first forever. O_CLOEXEC keeps a started program from
  // inheriting the descriptor and with it the lock.
  explicit StoreLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) {
      // A signal may interrupt the wait, which is then started again.
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_;
};

// Makes sure the root exists (private to the user when it is created here)
// and the file exists with user-only permissions before it is first written.
bool prepareRoot(const std::string& root, const std::string& file) {
  if (!dirExists(root)) {
    if (!createDirectories(root)) return false;
    ::chmod(root.c_str(), 0700);
  }
  if (!entryExists(file)) {
    // O_EXCL makes this fail when another process created the file after the check; that file is
    // then left as it is.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  return true;
}

}  // namespace

SettingsStore::SettingsStore(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string SettingsStore::defaultRoot() {
  std::string root = envText("KX_SETTINGS_ROOT");
  if (!root.empty()) return root;
  const std::string xdg = envText("XDG_CONFIG_HOME");
  // A relative path is ignored here, and the home directory decides instead.
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/kartix";
  std::string home = envText("HOME");
  if (home.empty()) {
    // The password entry of the effective user stands in when HOME is unset or empty.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return home + "/.config/kartix";
}

SettingsStore SettingsStore::currentUser() { return SettingsStore(defaultRoot()); }

std::string SettingsStore::filePath() const { return root_ + "/" + kFileName; }

std::optional<std::string> SettingsStore::value(const std::string& keyPath, const std::string& section,
                                                const std::string& name) const {
  if (!validValueName(name)) return std::nullopt;
  const std::string key = keyName(keyPath, section);
  if (key.empty()) return std::nullopt;
  const IniFile file(filePath(), IniFile::Encoding::Utf8);
  auto raw = file.value(key, name, false);
  if (!raw) return std::nullopt;
  return decodeValue(*raw);
}

bool SettingsStore::keyExists(const std::string& keyPath, const std::string& section) const {
  const std::string key = keyName(keyPath, section);
  if (key.empty()) return false;
  return IniFile(filePath(), IniFile::Encoding::Utf8).sectionExists(key);
}

std::vector<std::string> SettingsStore::valueNames(const std::string& keyPath,
                                                   const std::string& section) const {
  const std::string key = keyName(keyPath, section);
  if (key.empty()) return {};
  return IniFile(filePath(), IniFile::Encoding::Utf8).keys(key);
}

bool SettingsStore::writeString(const std::string& keyPath, const std::string& section,
                                const std::string& name, const std::string& value) {
  const std::string key = keyName(keyPath, section);
  if (key.empty() || !validValueName(name)) return false;
  const std::string file = filePath();
  // The root must exist before the lock is taken: the lock file lies in it, and open() creates no
  // directories.
  if (!prepareRoot(root_, file)) return false;
  StoreLock lock(root_ + "/" + kLockName);
  return IniFile(file, IniFile::Encoding::Utf8).writeString(key, name, encodeValue(value));
}

bool SettingsStore::deleteValue(const std::string& keyPath, const std::string& section,
                                const std::string& name) {
  const std::string key = keyName(keyPath, section);
  // The file is checked before locking because StoreLock would create its lock file; deleting from
  // a store that was never written leaves nothing behind.
  if (key.empty() || !validValueName(name) || !fileExists(filePath())) return false;
  StoreLock lock(root_ + "/" + kLockName);
  return IniFile(filePath(), IniFile::Encoding::Utf8).deleteKey(key, name);
}

}  // namespace kx::platform
