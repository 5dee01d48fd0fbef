/*
 * Tests whether a name from data can stand for one directory entry, and turns a non-empty
 * identifier into such a name. The conversion replaces single bytes, cuts, mends the ending and
 * then looks for device names, in that order because a cut can bring a new dot or blank to the
 * end.
 */
#include "foundation/platform/file_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kx::platform {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool isForbidden(unsigned char c) {
  switch (c) {
    case '/': case '\\': case ':': case '*': case '?':
    case '"': case '<': case '>': case '|':
      return true;
    default:
      return isControl(c);
  }
}

// Windows refuses these names whatever the extension ("NUL.txt" too).
bool isDeviceName(std::string_view name) {
  // Ends at the first dot, so "nul.tar.gz" is tested as "NUL"; without a dot the whole name is the
  // stem.
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string upper;
  for (char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

constexpr size_t kMaxNameBytes = 200;

}  // namespace

bool isBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || isControl(u);
  });
}

std::string safeFileName(std::string_view identifier) {
  std::string name;
  name.reserve(identifier.size());
  for (char c : identifier) name += isForbidden(static_cast<unsigned char>(c)) ? '_' : c;
  if (name.size() > kMaxNameBytes) {
    // The byte at cut is the first one dropped. While it is a UTF-8 continuation byte, cut moves
    // back to the lead byte, so a two-byte letter at 199 and 200 goes entirely and 199 bytes stay.
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  for (size_t i = name.size(); i > 0 && (name[i - 1] == '.' || name[i - 1] == ' '); --i) name[i - 1] = '_';
  if (isDeviceName(name)) name.insert(name.begin(), '_');
  return name;
}

}  // namespace kx::platform
