#pragma once
// Text results of the host: buffers the host writes a zero-terminated 8-bit
// text into. A text that fills the whole buffer may have been cut by the
// host; such a read is done again with a larger buffer, never passed on cut.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// Largest buffer a growing read asks for. A text that fills even this is
// taken as a failure.
constexpr int32_t kHostBufferLimit = 256 * 1024 * 1024;

// A zero-filled buffer of capacity characters and a terminating zero, which
// stays terminated whatever the host writes into its capacity.
class HostBuffer {
 public:
  explicit HostBuffer(int32_t capacity) : bytes_(static_cast<size_t>(capacity > 0 ? capacity : 0) + 1, '\0') {}
  char* data() { return bytes_.data(); }
  // Characters before the terminating zero.
  int32_t capacity() const { return static_cast<int32_t>(bytes_.size()) - 1; }
  // Size in bytes, the terminating zero included.
  int32_t size() const { return static_cast<int32_t>(bytes_.size()); }
  // The host's bytes up to the first zero.
  std::string bytes();
  // The same as UTF-8 (the host writes Windows-1252).
  std::string text();
  // The text fills the whole capacity: the host may have cut it.
  bool full();

 private:
  std::vector<char> bytes_;
};

// Reads a host text: read(buffer) fills the buffer and returns the host's
// boolean. Starts with capacity; while the text fills the buffer the read is
// repeated with a buffer four times larger, up to limit. When
// failureMayMeanTooSmall, a failed read is repeated the same way, for host
// calls that refuse a buffer too small rather than cut. The host's bytes, or
// nullopt when the host fails.
template <class Read>
std::optional<std::string> readGrowing(int32_t capacity, Read&& read, bool failureMayMeanTooSmall = false,
                                       int32_t limit = kHostBufferLimit) {
  for (int64_t cap = capacity > 0 ? capacity : 1;; cap *= 4) {
    if (cap > limit) return std::nullopt;
    HostBuffer buffer(static_cast<int32_t>(cap));
    if (!read(buffer)) {
      if (failureMayMeanTooSmall) continue;
      return std::nullopt;
    }
    if (!buffer.full()) return buffer.bytes();
  }
}

}  // namespace kx
