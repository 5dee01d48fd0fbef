#pragma once
// The words of a line as scenarios, the shell and typed form steps read them:
// one reader for all three, so that quoting means the same everywhere.
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::hostui {

// A word of a line, as scenarios and the shell read it.
struct Word {
  std::string text;
  bool quoted = false;  // written in double quotes (so never a block mark)
};

// A line whose words cannot be read (a quote left open).
class WordError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Splits a line into words: blanks separate them, double quotes keep blanks
// together (inside them \" \\ \n \r \t stand for a quote, a backslash, a
// line feed, a carriage return and a tab; any other backslash stays), '#' at
// the start of a word begins a comment, ';' is a word of its own. The one
// reader of scenario lines, shell commands and typed form steps. Throws
// WordError for an unclosed quote.
std::vector<Word> splitWords(const std::string& line);

}  // namespace kx::hostui
