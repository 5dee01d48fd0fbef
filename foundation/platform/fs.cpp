/*
 * Builds the shared path, wildcard and directory functions on the few primitives each system
 * supplies, such as dirExists, createDirectory and listDirectory. Name comparisons go through
 * foldCase, which is how a pattern or a differently spelled name finds its entry. The path
 * functions work on the text alone and do not touch the disk.
 */
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"

// The parts of the file-system access that are the same on every system;
// the system calls are in fs_posix.cpp and fs_win32.cpp.
namespace kx::platform {

bool createDirectories(const std::string& path) {
  // Trailing separators must go first: the directory part of "a/b/" is "a/b/" again, and the
  // recursion below would never get shorter. A lone "/" is kept as the root.
  std::string own = path;
  while (own.size() > 1 && isPathSeparator(own.back())) own.pop_back();
  if (own.empty()) return false;
  if (dirExists(own)) return true;
  std::string parent = directoryPart(own);
  while (parent.size() > 1 && isPathSeparator(parent.back())) parent.pop_back();
  // Parents are made from the outside in. A single relative name has an empty parent and goes
  // straight to createDirectory.
  if (!parent.empty() && !dirExists(parent) && !createDirectories(parent)) return false;
  return createDirectory(own);
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Compared by code point, so that '?' stands for one whole umlaut and not for one of its bytes.
  const std::u32string n = cp::toCodePoints(foldCase(name));
  const std::u32string p = cp::toCodePoints(foldCase(pattern));
  // Iterative matching with one backtrack point for the last '*'.
  size_t ni = 0, pi = 0, starP = std::u32string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++ni;
      ++pi;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::u32string::npos) {
      // Mismatch after a '*': let that star swallow one more character and retry behind it. For
      // "aab" against "*ab", the second 'a' fails against 'b', starN becomes 1, and "ab" then
      // matches from there.
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

std::string entryInDirectory(const std::string& directory, const std::string& name) {
  const std::string exact = directory + name;
  if (entryExists(exact)) return exact;
  const std::string folded = foldCase(name);
  for (const std::string& entry : listDirectory(directory))
    if (foldCase(entry) == folded) return directory + entry;
  // Nothing similar exists, so the caller gets a path it can still use to create the entry.
  return exact;
}

std::string fileName(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !isPathSeparator(path[i - 1])) --i;
  return std::string(path.substr(i));
}

std::string directoryPart(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !isPathSeparator(path[i - 1])) --i;
  return std::string(path.substr(0, i));
}

std::filesystem::path fsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Path(const std::filesystem::path& path) {
  const std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

std::string createTempDirectory(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::temp_directory_path(ec);
  if (ec) throw std::runtime_error("kein temporäres Verzeichnis: " + ec.message());
  std::random_device device;
  std::mt19937_64 random(device());
  const char* const digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Only a name that is already taken leads to another attempt; a real error, such as a missing
  // permission, ends the loop at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 8; ++i) name += digits[random() % 36];
    const fs::path candidate = parent / fsPath(name);
    // create_directory is false (without error) when the name exists already.
    if (fs::create_directory(candidate, ec)) return utf8Path(candidate);
    if (ec) break;
  }
  throw std::runtime_error("kein temporäres Verzeichnis für " + utf8Path(parent / fsPath(prefix)));
}

}  // namespace kx::platform
