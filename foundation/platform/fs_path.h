#pragma once
// UTF-8 names as paths for std::filesystem and the standard file streams.
// On Windows their narrow names are read in the system code page, so names
// go through UTF-8 explicitly there (a folder "Münster" stays one); on Linux
// the bytes pass unchanged.
#include <filesystem>
#include <string>

namespace kx::platform {

std::filesystem::path fsPath(const std::string& utf8);
std::string utf8Path(const std::filesystem::path& path);

}  // namespace kx::platform
