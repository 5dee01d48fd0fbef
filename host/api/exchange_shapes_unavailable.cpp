// The exchange format 10 in a build without shapelib (Windows): neither export
// nor import of shapefile sets; each says so on standard error and fails.
#include <cstdio>

#include "host/api/exchange.h"

namespace kx::host {
namespace {

bool unavailable(const char* what, const std::string& path) {
  std::fprintf(stderr, "Fehler: %s %s: Shapefiles sind nicht verfügbar in diesem Build (ohne shapelib)\n", what,
               path.c_str());
  return false;
}

}  // namespace

bool exportShapes(Session&, const std::string& path) { return unavailable("Export", path); }
bool importShapes(Session&, const std::string& path) { return unavailable("Import", path); }

}  // namespace kx::host
