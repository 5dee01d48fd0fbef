// libFuzzer target for the scenario reader: the line syntax (words, quotes,
// comments, continued lines, blocks of steps).
//
// Input: the text of a scenario file. It is read whole, as kxhost run reads a
// file, and then fed line by line as the shell feeds what a person types. A
// bad text may only ever raise kx::scenario::SyntaxError; anything else (a
// crash, a sanitizer report, another exception, a hang) is a bug. Every
// command read must hold words or a block, and name a line within the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/scenario/script.h"

using namespace kx::scenario;

namespace {

void checkCommand(const Command& c, int lines) {
  if (c.line < 1 || c.line > lines) std::abort();
  if (c.words.empty() && !c.hasBlock) std::abort();
  if (!c.hasBlock && !c.steps.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  try {
    std::istringstream in(text);
    for (const auto& c : readScript(in, "fuzz.scn")) checkCommand(c, lines);
  } catch (const SyntaxError& e) {
    if (e.line < 0 || e.line > lines) std::abort();
  }
  // The shell: a line at a time; a syntax error starts the parser afresh.
  Parser shell("<shell>");
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    try {
      if (auto c = shell.feed(line)) checkCommand(*c, lines);
    } catch (const SyntaxError&) {
      shell = Parser("<shell>");
    }
  }
  return 0;
}
