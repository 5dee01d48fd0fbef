#pragma once
// A link to a directory, for the cases that reach a folder by another name.
#include <filesystem>
#include <string>
#include <system_error>

namespace kx::test {

// Makes `link` a link to the directory `target`; false where the system has
// none to offer (Wine), and the caller leaves those cases out.
inline bool makeDirectoryLink(const std::string& target, const std::string& link) {
  std::error_code ec;
  std::filesystem::create_directory_symlink(target, link, ec);
  return !ec;
}

}  // namespace kx::test
