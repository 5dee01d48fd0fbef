/*
 * Turns script text into Commands. readScript feeds a Parser line by line; the Parser joins
 * continued lines, splits them into words, gathers the steps of an open block and returns a
 * command once it is complete. Blocks written on one line are taken apart by take. After the last
 * line finish must be called, because a block still open shows up only there.
 */
#include "host/scenario/script.h"

#include <filesystem>
#include <fstream>

namespace kx::scenario {

namespace {

// A quoted mark is ordinary text, so "}" in quotes neither closes a block nor separates steps.
bool isMark(const Word& w, const char* mark) { return !w.quoted && w.text == mark; }

// Splits the words between '{' and '}' at ';' into steps.
std::vector<std::vector<Word>> stepsOf(const std::vector<Word>& words, size_t from, size_t to) {
  // Begins with one empty step and opens another only when the last has words, so doubled or
  // trailing semicolons make no empty steps: a ; ; b ; gives the two steps a and b.
  std::vector<std::vector<Word>> steps(1);
  for (size_t i = from; i < to; ++i) {
    if (isMark(words[i], ";")) {
      if (!steps.back().empty()) steps.emplace_back();
    } else {
      steps.back().push_back(words[i]);
    }
  }
  if (steps.back().empty()) steps.pop_back();
  return steps;
}

}  // namespace

std::vector<Word> splitWords(const std::string& line, const std::string& file, int number) {
  try {
    return hostui::splitWords(line);
  } catch (const hostui::WordError& e) {
    // A WordError is turned into a SyntaxError here to add the file and line number.
    throw SyntaxError(file, number, e.what());
  }
}

// The word counts matter: "form X" opens a block, while "form X show" already carries its step and
// does not.
bool opensBlock(const std::vector<Word>& words) {
  if (words.empty()) return false;
  if (isMark(words.back(), "{")) return true;
  const bool answerForm = words.size() == 3 && words[0].text == "answer" && words[1].text == "form";
  const bool openForm = words.size() == 2 && words[0].text == "form";
  return answerForm || openForm;
}

std::optional<Command> Parser::take(Command c) {
  // An inline block: WORDS { STEP; STEP }
  for (size_t i = 0; i < c.words.size(); ++i) {
    if (!isMark(c.words[i], "{")) continue;
    if (!isMark(c.words.back(), "}")) throw SyntaxError(file_, c.line, "'}' fehlt am Zeilenende");
    // The steps are copied out before resize cuts the words off. For form X { a ; b } the brace is
    // word 2, words 3 to 5 give the steps a and b, and form X remains.
    c.steps = stepsOf(c.words, i + 1, c.words.size() - 1);
    c.words.resize(i);
    c.hasBlock = true;
    return c;
  }
  return c;
}

std::optional<Command> Parser::feed(const std::string& raw) {
  ++number_;
  std::string line = raw;
  // The carriage return has to go first, or a backslash before a Windows line end would not be
  // seen as the last character.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A trailing backslash joins the next line.
  if (!line.empty() && line.back() == '\\') {
    if (continued_.empty()) continuedFrom_ = number_;
    continued_ += line.substr(0, line.size() - 1) + " ";
    return std::nullopt;
  }
  int at = number_;
  if (!continued_.empty()) {
    line = continued_ + line;
    at = continuedFrom_;
    continued_.clear();
  }
  std::vector<Word> words = splitWords(line, file_, at);
  if (open_) {
    if (words.empty()) return std::nullopt;
    // Only a closing mark alone on its line ends the block; "end" followed by more words is read
    // as a step.
    if (words.size() == 1 && (isMark(words[0], "end") || isMark(words[0], "}"))) {
      Command done = std::move(*open_);
      open_.reset();
      return done;
    }
    for (auto& step : stepsOf(words, 0, words.size())) open_->steps.push_back(std::move(step));
    return std::nullopt;
  }
  if (words.empty()) return std::nullopt;
  Command c{file_, at, std::move(words), {}, false};
  if (opensBlock(c.words)) {
    // Drops the brace so that the handler sees the same words whether or not it was written.
    if (isMark(c.words.back(), "{")) c.words.pop_back();
    c.hasBlock = true;
    open_ = std::move(c);
    return std::nullopt;
  }
  return take(std::move(c));
}

void Parser::finish() const {
  if (open_) throw SyntaxError(file_, open_->line, "Block ohne 'end'");
}

std::vector<Command> readScript(std::istream& in, const std::string& name) {
  Parser parser(name);
  std::vector<Command> out;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // byte-order mark
    first = false;
    if (auto c = parser.feed(line)) out.push_back(std::move(*c));
  }
  // getline stops in the same way at the end of the file and at a read error; bad() tells them
  // apart, so a script cut short is not run.
  if (in.bad()) throw std::runtime_error("Szenario " + name + " kann nicht bis zum Ende gelesen werden");
  parser.finish();
  return out;
}

std::vector<Command> readScript(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw, so a path that cannot be examined ends in the message
  // below. The test for a regular file matters because some platforms let a stream open a
  // directory.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) throw std::runtime_error("Szenario " + path + " gibt es nicht");
  if (!std::filesystem::is_regular_file(status)) throw std::runtime_error("Szenario " + path + " ist keine Datei");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Szenario " + path + " kann nicht gelesen werden");
  return readScript(in, path);
}

}  // namespace kx::scenario
