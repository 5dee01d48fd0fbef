/*
 * Implements positioned file access on a descriptor that open obtains and the destructor closes.
 * Reads and writes pass their own offset to pread and pwrite, so the descriptor's file position is
 * neither used nor moved. Both loop until the request is complete, because the system may transfer
 * less than asked.
 */
#include "foundation/platform/random_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kx::platform {

// failure and error must not be null: they are written without a check. On success error keeps its
// old text.
std::unique_ptr<RandomFile> RandomFile::open(const std::string& path, Mode mode, Failure* failure,
                                             std::string* error) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::CreateOrReplace: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int err = errno;
    *failure = err == ENOENT ? Failure::NotFound : err == EEXIST ? Failure::Exists : Failure::Other;
    *error = std::strerror(err);
    return nullptr;
  }
  // A directory can be opened read-only without an error, so the type is checked on the open
  // descriptor, which is closed again before the refusal.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *failure = Failure::IsDirectory;
    *error = std::strerror(EISDIR);
    return nullptr;
  }
  *failure = Failure::None;
  return std::unique_ptr<RandomFile>(new RandomFile(fd));
}

RandomFile::~RandomFile() { ::close(static_cast<int>(handle_)); }

int64_t RandomFile::readAt(uint64_t offset, void* buf, size_t n, std::string* error) const {
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    const ssize_t r = ::pread(static_cast<int>(handle_), p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      // A signal that interrupts the call is no failure; the same remainder is asked for again.
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return -1;
    }
    // Zero bytes mean the end of the file; the count so far is returned.
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

bool RandomFile::writeAt(uint64_t offset, const void* buf, size_t n, std::string* error) {
  size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    const ssize_t r = ::pwrite(static_cast<int>(handle_), p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

int64_t RandomFile::size() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace kx::platform
