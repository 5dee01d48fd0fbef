// Pictures: JPEG files written on the spot for the photo scenarios.
#include <cstdio>

#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/jpeg_writer.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {

constexpr const char* kJpegUsage = "jpeg write PFAD BREITExHÖHE [baseline|progressive|cmyk|grey]";

void jpegCommand(Runner&, const Words& w, const Command&) {
  need(w, 4, 5, kJpegUsage);
  if (w[1] != "write") throw Failure(std::string("Aufruf: ") + kJpegUsage);
  int width = 0;
  int height = 0;
  char rest = 0;
  // The trailing %c catches leftovers: "640x480" fills two values and passes, "640x480px" fills
  // three and "640" only one, so both are refused. Zero and negative sizes parse as numbers and
  // need the extra tests.
  if (std::sscanf(w[3].c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width <= 0 || height <= 0)
    throw Failure("Bildgröße BREITExHÖHE erwartet, nicht '" + w[3] + "'");
  JpegKind kind = JpegKind::Baseline;
  // With four words the kind stays Baseline. A fifth word must be a known kind; jpegKindOf leaves
  // its output alone otherwise.
  if (w.size() == 5 && !jpegKindOf(w[4], kind)) throw Failure(std::string("Aufruf: ") + kJpegUsage);
  if (!writeJpeg(w[2], width, height, kind)) throw Failure("JPEG-Datei " + w[2] + " kann nicht geschrieben werden");
}

}  // namespace

void addPhotoCommands(CommandTable& t) { t.add("jpeg", kJpegUsage, jpegCommand); }

}  // namespace kx::scenario
