#pragma once
// Pictures for the photo window, read with libjpeg-turbo: the header for the
// picture's size, and a thumbnail that fits a box, decoded with DCT scaling
// at the smallest scale that still fills the box (never a full-size decode).
// Bad input (not a JPEG, empty, truncated, 12-bit, too large for the memory
// bound) is refused, never a crash or an exit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::editledger {

// Memory libjpeg may take for one picture.
inline constexpr long cJpegMemoryLimit = 64L * 1024 * 1024;

// A picture scaled to fit its box: RGB, three bytes per pixel, rows top down.
struct TThumbnail {
  int width = 0;   // of the thumbnail
  int height = 0;
  int pictureWidth = 0;   // of the picture itself
  int pictureHeight = 0;
  std::vector<uint8_t> rgb;
};

// The DCT scale (numerator over 8) that libjpeg decodes a picture at so that
// the result still fills the box the picture is fitted into: 1 to 8 (pictures
// smaller than the box are not enlarged).
int ScaleNumeratorFor(int width, int height, int boxWidth, int boxHeight);

// The picture in memory made into a thumbnail that fits boxWidth x boxHeight
// (proportional); nullopt when it is no readable 8-bit JPEG.
std::optional<TThumbnail> DecodeThumbnail(std::string_view jpeg, int boxWidth, int boxHeight);
// The same for a file.
std::optional<TThumbnail> LoadThumbnail(const std::string& path, int boxWidth, int boxHeight);

}  // namespace kx::editledger
