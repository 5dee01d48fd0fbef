// JPEG pictures in a build without libjpeg-turbo (Windows): none can be made
// here, and the scenario verb that asks for one says so.
#include <cstdio>

#include "host/scenario/jpeg_writer.h"

namespace kx::scenario {

bool writeJpeg(const std::string& path, int, int, JpegKind, int) {
  std::fprintf(stderr, "%s: JPEG-Bilder sind nicht verfügbar in diesem Build (ohne libjpeg)\n", path.c_str());
  return false;
}

}  // namespace kx::scenario
