#pragma once
// File-system access: existence checks, directories, copying and moving,
// wildcard listing, path parts, whole-file reads and atomic writes.
// Paths are UTF-8. Path parts accept both '/' and '\' as separators.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::platform {

// The separator this platform puts between directory and name.
constexpr char kPathSeparator = '/';
inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

bool fileExists(const std::string& path);   // a file (not a directory)
bool dirExists(const std::string& path);    // a directory
bool entryExists(const std::string& path);  // anything at all
// Creates one directory level; true when the directory exists afterwards.
bool createDirectory(const std::string& path);
// Creates the directory with every missing parent; true when it exists afterwards.
bool createDirectories(const std::string& path);
bool removeFile(const std::string& path);
// Copies a file. With overwrite false an existing target is left alone and the
// result is false; a target without write permission is never replaced. The
// target appears complete or not at all.
bool copyFile(const std::string& from, const std::string& to, bool overwrite);
// Moves a file, replacing an existing target (also across file systems).
bool moveFile(const std::string& from, const std::string& to);

// Whether a name matches a pattern of '*' (any run) and '?' (one character),
// without regard to case, as names are matched on the host's system; "*.*"
// matches every name.
bool matchesWildcard(std::string_view name, std::string_view pattern);
// Names of the entries of a directory (files and directories, "." and ".."
// left out) that match the pattern, in the order the file system returns them.
std::vector<std::string> listDirectory(const std::string& directory, std::string_view pattern = "*");

// The path of a name in a directory (which ends with a separator): the name
// as given when such an entry exists, else the first entry whose name differs
// only in case (files copied from the host's system keep their spelling,
// Applicat.ini for applicat.ini), else the name as given.
std::string entryInDirectory(const std::string& directory, const std::string& name);

// The name after the last separator ("C:\a\b.txt" -> "b.txt").
std::string fileName(std::string_view path);
// The text up to and including the last separator ("" when there is none).
std::string directoryPart(std::string_view path);
// Whether a path is absolute on this platform.
bool isAbsolutePath(std::string_view path);

// A file's size and last modification time, the time as finely as the file
// system keeps it (nanoseconds since 1970 on POSIX, 100-nanosecond units
// since 1601 on Windows): for telling whether a file changed, never shown.
// std::filesystem::last_write_time gives whole seconds on Windows, too coarse
// to see a second write within the same second.
struct FileStamp {
  uint64_t size = 0;
  int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};
// nullopt when there is no such file.
std::optional<FileStamp> fileStamp(const std::string& path);

// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// Writes a file so that it is either the old or the new content, never half:
// a temporary file beside it, flushed to disk, then renamed over it. An
// existing file keeps its permissions; a new one gets `newFileMode` (or the
// default permissions when it is 0). A file without write permission is not
// replaced (false).
bool writeFileAtomic(const std::string& path, std::string_view content, unsigned newFileMode = 0);

// A new, empty directory below the system's temporary directory whose name
// starts with prefix (the rest chosen so that it did not exist); its path.
// Throws std::runtime_error when none can be created.
std::string createTempDirectory(const std::string& prefix);

}  // namespace kx::platform
