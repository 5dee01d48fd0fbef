#pragma once
// Wrapping of memo values to the report's line length.
#include <string>
#include <string_view>
#include <vector>

namespace kx::reportlocal {

// The line length of memo values unless the user chooses another.
constexpr int kDefaultLineLength = 80;

// The text shown when a line length below 1 is given.
std::string LineLengthError(int lineLength);

// Appends the lines of text (UTF-8) wrapped to lineLength characters to list.
// A CR LF pair ends a line (a leading pair gives an empty line, a trailing
// one no further line); a lone CR or LF stays inside its line. A line longer
// than lineLength is cut after its last blank within the limit (the blank
// stays at the line's end), or hard at the limit when there is none. Counts
// are characters, not bytes. A lineLength below 1 is refused with
// ReportError, as no line could ever end.
void Wrap(std::string_view text, int lineLength, std::vector<std::string>& list);

}  // namespace kx::reportlocal
