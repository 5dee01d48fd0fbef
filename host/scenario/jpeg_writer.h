#pragma once
// JPEG pictures made on the spot with libjpeg-turbo's encoder, for scenarios,
// tests and benchmarks: the repository holds no pictures. The content is a
// smooth pattern with some detail, so that the files compress as photos do.
#include <string>
#include <utility>

namespace kx::scenario {

enum class JpegKind {
  Baseline,     // 8-bit YCbCr, sequential
  Progressive,  // 8-bit YCbCr, progressive scans
  Cmyk,         // four components, as printing software writes them
  Grey,         // one component
};

// Writes a picture of width x height pixels; false (and no file left) when
// it cannot be written.
bool writeJpeg(const std::string& path, int width, int height, JpegKind kind = JpegKind::Baseline,
               int quality = 85);

// The kind by its word ("baseline", "progressive", "cmyk", "grey"); false
// for another word.
inline bool jpegKindOf(const std::string& word, JpegKind& kind) {
  static const std::pair<const char*, JpegKind> kinds[] = {{"baseline", JpegKind::Baseline},
                                                           {"progressive", JpegKind::Progressive},
                                                           {"cmyk", JpegKind::Cmyk},
                                                           {"grey", JpegKind::Grey}};
  for (const auto& [name, k] : kinds)
    if (word == name) {
      kind = k;
      return true;
    }
  return false;
}

}  // namespace kx::scenario
