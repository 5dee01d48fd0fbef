// The map picture in a build without cairo (Windows): kxhost map and the
// scenario verb map say that it cannot be drawn here.
#include "host/ui/map_picture.h"

namespace kx::host {

void writeMapPicture(const std::string&, int) {
  throw MapPictureError("Kartenbild nicht verfügbar in diesem Build (ohne cairo)");
}

}  // namespace kx::host
