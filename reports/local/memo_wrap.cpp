#include "reports/local/memo_wrap.h"

#include "foundation/platform/codepage.h"
#include "reports/local/report_error.h"

namespace kx::reportlocal {

std::string LineLengthError(int lineLength) {
  return "Die Zeilenlänge für Memofelder muss mindestens 1 sein (angegeben: " + std::to_string(lineLength) + ").";
}

void Wrap(std::string_view text, int lineLength, std::vector<std::string>& list) {
  if (lineLength < 1) throw ReportError(LineLengthError(lineLength));
  const size_t limit = static_cast<size_t>(lineLength);

  // Byte offset of every character, and one past the end: pieces are cut at
  // character boundaries and keep their bytes as they were.
  std::vector<size_t> at;
  at.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    at.push_back(i);
    cp::nextCodePoint(text, i);
  }
  const size_t count = at.size();
  at.push_back(text.size());
  auto isChar = [&](size_t c, char ch) { return c < count && at[c + 1] - at[c] == 1 && text[at[c]] == ch; };
  auto piece = [&](size_t from, size_t to) { return std::string(text.substr(at[from], at[to] - at[from])); };

  // The next CR LF pair at or after a character; only ever moves forward.
  size_t pair = 0;
  auto nextPair = [&](size_t from) {
    if (pair < from) pair = from;
    while (pair < count && !(isChar(pair, '\r') && isChar(pair + 1, '\n'))) ++pair;
    return pair;  // count when there is none
  };

  size_t start = 0;
  while (start < count) {
    const size_t p = nextPair(start);
    const size_t rest = count - start;
    if (p < count && p == start) {  // the text begins with a pair: an empty line
      list.emplace_back();
      start = p + 2;
    } else if (p < count && p - start <= limit - 1) {  // a line up to the pair
      list.push_back(piece(start, p));
      start = p + 2;
    } else if (p == count && rest <= limit) {  // the rest fits
      list.push_back(piece(start, count));
      start = count;
    } else {  // too long: cut after the last blank within the limit, else hard
      size_t end = start + limit;
      while (end > start && !isChar(end - 1, ' ')) --end;
      if (end == start) end = start + limit;
      list.push_back(piece(start, end));
      start = end;
    }
  }
}

}  // namespace kx::reportlocal
