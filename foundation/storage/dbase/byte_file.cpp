#include "foundation/storage/dbase/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/storage/dbase/table.h"

namespace kx::dbase {
namespace {

std::string systemText(int err) { return std::strerror(err); }

class DescriptorFile final : public ByteFile {
 public:
  DescriptorFile(const std::string& path, FileMode mode) {
    name_ = path;
    int flags = O_CLOEXEC;
    switch (mode) {
      case FileMode::ReadOnly: flags |= O_RDONLY; break;
      case FileMode::ReadWrite: flags |= O_RDWR; break;
      case FileMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
      case FileMode::CreateOrReplace: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    fd_ = ::open(path.c_str(), flags, 0666);
    if (fd_ < 0) {
      const int err = errno;
      if (err == ENOENT) throw Error("Die Datei " + path + " gibt es nicht.");
      if (err == EEXIST) throw Error("Die Datei " + path + " gibt es schon.");
      throw Error("Die Datei " + path + " lässt sich nicht öffnen: " + systemText(err));
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      throw Error(path + " ist ein Verzeichnis, keine Tabelle.");
    }
    writable_ = mode != FileMode::ReadOnly;
  }
  ~DescriptorFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  size_t readAt(uint64_t offset, void* buf, size_t n) const override {
    size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
      const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        throw Error("Lesefehler in " + name_ + ": " + systemText(errno));
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return done;
  }

  void writeAt(uint64_t offset, const void* buf, size_t n) override {
    size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < n) {
      const ssize_t r = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        throw Error("Schreibfehler in " + name_ + ": " + systemText(errno));
      }
      done += static_cast<size_t>(r);
    }
  }

  uint64_t size() const override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw Error("Die Größe von " + name_ + " lässt sich nicht lesen.");
    return static_cast<uint64_t>(st.st_size);
  }

  bool writable() const override { return writable_; }

 private:
  int fd_ = -1;
  bool writable_ = false;
};

class MemoryFile final : public ByteFile {
 public:
  MemoryFile(std::string bytes, std::string name) : bytes_(std::move(bytes)) { name_ = std::move(name); }
  size_t readAt(uint64_t offset, void* buf, size_t n) const override {
    if (offset >= bytes_.size()) return 0;
    const size_t k = std::min<uint64_t>(n, bytes_.size() - offset);
    std::memcpy(buf, bytes_.data() + offset, k);
    return k;
  }
  void writeAt(uint64_t, const void*, size_t) override {
    throw Error(name_ + " ist nur zum Lesen geöffnet.");
  }
  uint64_t size() const override { return bytes_.size(); }
  bool writable() const override { return false; }

 private:
  std::string bytes_;
};

}  // namespace

std::unique_ptr<ByteFile> openFile(const std::string& path, FileMode mode) {
  return std::make_unique<DescriptorFile>(path, mode);
}

std::unique_ptr<ByteFile> memoryFile(std::string bytes, std::string name) {
  return std::make_unique<MemoryFile>(std::move(bytes), std::move(name));
}

void readExact(const ByteFile& f, uint64_t offset, void* buf, size_t n) {
  if (f.readAt(offset, buf, n) != n) throw Error("Die Datei " + f.name() + " ist zu kurz (abgeschnitten?).");
}

}  // namespace kx::dbase
