#pragma once
// The map picture: every object of the open project drawn with the symbols
// of the last repaint into a PNG file, so that a person sees the colouring
// the plug-ins chose. kxhost map and the scenario verb map share it.
#include <stdexcept>
#include <string>

namespace kx::host {

// A picture that cannot be drawn or written. Its message is German.
class MapPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws the open project's objects with the last repaint's symbol records
// (raises no repaint) and writes the PNG to pngPath: north up, white
// background, scaled to the extent of all objects with a small margin, the
// longer side longSide pixels. An object with UseSymbol 0 is drawn with its
// parameters: fill colour Brushcolor (0x00BBGGRR), FuellMuster 7 solid, 5
// hatched in the fill colour, any other pattern unfilled; outline in color,
// Linienbreite pixels wide. Any other object (or one without a record) is
// drawn plainly: a black outline one pixel wide. Areas are filled even-odd,
// so holes stay open. The file is replaced whole or not at all; throws
// MapPictureError without a project or when the file cannot be written.
void writeMapPicture(const std::string& pngPath, int longSide = 1600);

}  // namespace kx::host
