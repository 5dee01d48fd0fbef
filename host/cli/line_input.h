#pragma once
// Typed lines for kxhost shell: at a terminal with line editing and history
// (libedit: arrow keys, Ctrl-R, Up for the previous lines), else read plainly
// from standard input, so that a script can be piped in.
#include <string>

namespace kx::cli {

class LineInput {
 public:
  LineInput();
  // Shows the prompt and reads a line; false at the end of input (Ctrl-D on
  // an empty line). A later call reads on: Ctrl-D ends one dialog, not all.
  bool read(const std::string& prompt, std::string& line);
  // Whether lines come from a terminal with line editing.
  bool editing() const { return editing_; }

 private:
  bool editing_ = false;
};

}  // namespace kx::cli
