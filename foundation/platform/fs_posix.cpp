#include "foundation/platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kx::platform {
namespace {

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a path names when it is a symbolic link, so that writes replace
// the linked file and not the link.
std::string writeTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved(real);
      std::free(real);
      return resolved;
    }
  }
  return path;
}

// A new, exclusively created temporary file beside target; fd < 0 on failure.
struct TempFile {
  std::string path;
  int fd = -1;
};

TempFile createTempBeside(const std::string& target, unsigned mode) {
  static std::atomic<unsigned> counter{0};
  std::string dir = directoryPart(target);
  const std::string name = fileName(target);
  TempFile temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = dir + "." + name + ".tmp" + std::to_string(::getpid()) + "_" +
                std::to_string(counter.fetch_add(1));
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? mode : 0666);
    if (temp.fd >= 0 || errno != EEXIST) break;
  }
  return temp;
}

// Flushes and closes the temporary file and gives it its final permissions.
bool finishTemp(TempFile& temp, const std::string& target, unsigned newFileMode) {
  struct stat existing {};
  bool ok = true;
  if (::stat(target.c_str(), &existing) == 0)
    ok = ::fchmod(temp.fd, existing.st_mode & 07777) == 0;
  else if (newFileMode)
    ok = ::fchmod(temp.fd, newFileMode) == 0;
  ok = ::fsync(temp.fd) == 0 && ok;
  ok = ::close(temp.fd) == 0 && ok;
  temp.fd = -1;
  return ok;
}

void discardTemp(TempFile& temp) {
  if (temp.fd >= 0) ::close(temp.fd);
  temp.fd = -1;
  ::unlink(temp.path.c_str());
}

void syncDirectoryOf(const std::string& path) {
  const std::string dir = directoryPart(path);
  // A bare file name lies in the working directory. (Assigning "." to dir
  // instead makes GCC 12 at -O3 raise a false -Wrestrict alarm.)
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Places the finished temporary file at target: replacing it, or only when
// nothing is there yet.
bool placeTemp(TempFile& temp, const std::string& target, bool replace) {
  if (replace) {
    if (::rename(temp.path.c_str(), target.c_str()) != 0) {
      discardTemp(temp);
      return false;
    }
  } else {
    // link fails when the target exists, atomically; the temporary name goes.
    const bool linked = ::link(temp.path.c_str(), target.c_str()) == 0;
    ::unlink(temp.path.c_str());
    if (!linked) return false;
  }
  syncDirectoryOf(target);
  return true;
}

}  // namespace

bool fileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool dirExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool createDirectory(const std::string& path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return dirExists(path);
}

bool removeFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

bool copyFile(const std::string& from, const std::string& to, bool overwrite) {
  if (!fileExists(from) || to.empty()) return false;
  if (!overwrite && entryExists(to)) return false;
  if (overwrite && entryExists(to) && ::access(writeTarget(to).c_str(), W_OK) != 0) return false;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  ::fstat(in, &st);
  const std::string target = writeTarget(to);
  TempFile temp = createTempBeside(target, st.st_mode & 0777);
  if (temp.fd < 0) {
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!writeAll(temp.fd, std::string_view(buffer, static_cast<size_t>(n)))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (!ok) {
    discardTemp(temp);
    return false;
  }
  // The copy keeps the source's permissions, also when it replaces a file.
  ok = ::fchmod(temp.fd, st.st_mode & 07777) == 0;
  ok = ::fsync(temp.fd) == 0 && ok;
  ok = ::close(temp.fd) == 0 && ok;
  temp.fd = -1;
  if (!ok) {
    discardTemp(temp);
    return false;
  }
  return placeTemp(temp, target, overwrite);
}

bool moveFile(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || !entryExists(from)) return false;
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  return copyFile(from, to, true) && removeFile(from);
}

std::vector<std::string> listDirectory(const std::string& directory, std::string_view pattern) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (matchesWildcard(name, pattern)) names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

bool isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::optional<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Read straight into a buffer of the file's size (one byte more, to see the
  // end without growing): files such as photos run to megabytes. A file that
  // grows meanwhile, or reports no size, makes the buffer grow.
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
  std::string content(sized ? static_cast<size_t>(st.st_size) + 1 : size_t{65536}, '\0');
  size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    const ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  content.resize(used);
  return content;
}

bool writeFileAtomic(const std::string& path, std::string_view content, unsigned newFileMode) {
  if (path.empty()) return false;
  const std::string target = writeTarget(path);
  // A write-protected file stays as it is, although its directory would let
  // it be replaced.
  if (entryExists(target) && ::access(target.c_str(), W_OK) != 0) return false;
  TempFile temp = createTempBeside(target, newFileMode);
  if (temp.fd < 0) return false;
  if (!writeAll(temp.fd, content) || !finishTemp(temp, target, newFileMode)) {
    discardTemp(temp);
    return false;
  }
  return placeTemp(temp, target, true);
}

}  // namespace kx::platform
