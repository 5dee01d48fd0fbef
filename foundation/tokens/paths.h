#pragma once
// Path helpers. Paths end with this platform's separator ('/') where the
// helpers add one; a path that already ends with '/' or '\' is left as it is.
#include <string>
#include <string_view>

namespace kx {

// The path with the platform separator appended unless its last character is
// '/' or '\'; empty text gives a single separator.
std::string WithSlash(std::string_view path);
// The path without one trailing '/' or '\'.
std::string WithOutSlash(std::string_view path);

// The directory exists.
bool DirExists(const std::string& path);
// At least one file-system entry (file or directory) matches the name or
// the wildcard pattern ('*', '?' in the last part of the path).
bool FileExistsEx(const std::string& pattern);

}  // namespace kx
