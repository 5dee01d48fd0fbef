// libFuzzer target for the host's GML reader.
//
// Input: a GML text. The reader either refuses it with a GeometryError or
// gives a geometry with at least one part; what it gives, written as the
// host's GML and read again, must be the same geometry (every part, every
// coordinate). Anything else (a crash, a sanitizer report, another exception,
// a differing round trip, a hang) is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/model/geometry.h"

using kx::host::Geometry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Geometry g;
  try {
    g = Geometry::fromGml(text);
  } catch (const kx::host::GeometryError&) {
    return 0;
  }
  if (g.points.empty() && g.lines.empty() && g.polygons.empty()) std::abort();
  if (!(Geometry::fromGml(g.gmlElement()) == g) || !(Geometry::fromGml(g.gmlDocument()) == g)) std::abort();
  return 0;
}
