/*
 * Provides the two kinds of ByteFile behind openFile and memoryFile: one passes positioned reads
 * and writes on to a RandomFile, the other serves reads from a string it owns. Both report trouble
 * by throwing Error with the file's name, while a read that meets the end of the data just returns
 * fewer bytes. Callers that cannot work with a short read go through readExact.
 */
#include "foundation/storage/dbase/byte_file.h"

#include <cstring>

#include "foundation/platform/random_file.h"
#include "foundation/storage/dbase/table.h"

namespace kx::dbase {
namespace {

// A table or memo file on disk, read and written at offsets.
class DiskFile final : public ByteFile {
 public:
  // Throws when the file cannot be opened, so every finished DiskFile has a non-null file_ and the
  // other methods use it unchecked.
  DiskFile(const std::string& path, FileMode mode) {
    name_ = path;
    using Mode = platform::RandomFile::Mode;
    Mode m = Mode::ReadOnly;
    switch (mode) {
      case FileMode::ReadOnly: m = Mode::ReadOnly; break;
      case FileMode::ReadWrite: m = Mode::ReadWrite; break;
      case FileMode::CreateNew: m = Mode::CreateNew; break;
      case FileMode::CreateOrReplace: m = Mode::CreateOrReplace; break;
    }
    using Failure = platform::RandomFile::Failure;
    Failure failure = Failure::None;
    std::string error;
    file_ = platform::RandomFile::open(path, m, &failure, &error);
    if (!file_) {
      // The failure kinds with a clear cause get their own message; the rest carry the system's
      // error text.
      if (failure == Failure::NotFound) throw Error("Die Datei " + path + " gibt es nicht.");
      if (failure == Failure::Exists) throw Error("Die Datei " + path + " gibt es schon.");
      if (failure == Failure::IsDirectory) throw Error(path + " ist ein Verzeichnis, keine Tabelle.");
      throw Error("Die Datei " + path + " lässt sich nicht öffnen: " + error);
    }
    writable_ = mode != FileMode::ReadOnly;
  }

  size_t readAt(uint64_t offset, void* buf, size_t n) const override {
    std::string error;
    const int64_t done = file_->readAt(offset, buf, n, &error);
    // Only a negative count is an error. A count below n is handed on, as the interface allows it
    // at the end of the file.
    if (done < 0) throw Error("Lesefehler in " + name_ + ": " + error);
    return static_cast<size_t>(done);
  }

  void writeAt(uint64_t offset, const void* buf, size_t n) override {
    std::string error;
    if (!file_->writeAt(offset, buf, n, &error)) throw Error("Schreibfehler in " + name_ + ": " + error);
  }

  uint64_t size() const override {
    const int64_t size = file_->size();
    if (size < 0) throw Error("Die Größe von " + name_ + " lässt sich nicht lesen.");
    return static_cast<uint64_t>(size);
  }

  bool writable() const override { return writable_; }

 private:
  std::unique_ptr<platform::RandomFile> file_;
  bool writable_ = false;
};

class MemoryFile final : public ByteFile {
 public:
  MemoryFile(std::string bytes, std::string name) : bytes_(std::move(bytes)) { name_ = std::move(name); }
  size_t readAt(uint64_t offset, void* buf, size_t n) const override {
    // This check also keeps the subtraction in the next line from wrapping around for an offset
    // past the end.
    if (offset >= bytes_.size()) return 0;
    // With 100 bytes held, a read of 32 at offset 90 copies 10 and returns 10.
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
  return std::make_unique<DiskFile>(path, mode);
}

std::unique_ptr<ByteFile> memoryFile(std::string bytes, std::string name) {
  return std::make_unique<MemoryFile>(std::move(bytes), std::move(name));
}

void readExact(const ByteFile& f, uint64_t offset, void* buf, size_t n) {
  // Fewer bytes than asked for means that the file ended early; real read errors have already been
  // thrown by readAt.
  if (f.readAt(offset, buf, n) != n) throw Error("Die Datei " + f.name() + " ist zu kurz (abgeschnitten?).");
}

}  // namespace kx::dbase
