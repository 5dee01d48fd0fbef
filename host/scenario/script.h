#pragma once
// The line syntax of scenarios: one command per line, '#' comments, words
// separated by blanks, double quotes keeping blanks together (with escapes;
// the words are read by hostui::splitWords, as form steps are), a trailing '\'
// continuing the line, and blocks of steps (answer form CLASS { a; b } or
// one step per line up to "end" or "}"). Variables ($NAME, ${NAME}) stay in
// the words; the runner expands them when the command runs.
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ui/line_words.h"

namespace kx::scenario {

using hostui::Word;

struct Command {
  std::string file;
  int line = 0;
  std::vector<Word> words;
  std::vector<std::vector<Word>> steps;  // the block's steps, one per entry
  bool hasBlock = false;
};

// A line that cannot be read (unclosed quote, block without end ...).
class SyntaxError : public std::runtime_error {
 public:
  SyntaxError(const std::string& file, int line, const std::string& what)
      : std::runtime_error(what), file(file), line(line) {}
  std::string file;
  int line;
};

// Splits one line into words (hostui::splitWords); throws SyntaxError for an
// unclosed quote.
std::vector<Word> splitWords(const std::string& line, const std::string& file = "", int number = 0);

// Reads commands line by line (a file, or a person typing in the shell).
class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}
  // Feeds the next line; returns a command when one is complete.
  std::optional<Command> feed(const std::string& line);
  // True while a block or a continued line waits for more lines.
  bool pending() const { return open_.has_value() || !continued_.empty(); }
  // Throws SyntaxError when input ended inside a block.
  void finish() const;

 private:
  std::optional<Command> take(Command c);
  std::string file_;
  int number_ = 0;
  std::string continued_;
  int continuedFrom_ = 0;
  std::optional<Command> open_;
};

// Reads a whole scenario file; throws SyntaxError, or std::runtime_error when
// the path is no regular file or the file cannot be read to its end.
std::vector<Command> readScript(const std::string& path);
// Reads scenario text from a stream, naming it as given in its commands.
std::vector<Command> readScript(std::istream& in, const std::string& name);

// Does the command open a block on its own line (answer form CLASS, form
// CLASS, each without further words, or ending in '{')?
bool opensBlock(const std::vector<Word>& words);

}  // namespace kx::scenario
