/*
 * Cuts a line into words in a single pass, where quotes switch a mode within the current word
 * instead of ending it, so ab"c d"e is the one word abc de.
 */
#include "host/ui/line_words.h"

#include <utility>

namespace kx::hostui {

std::vector<Word> splitWords(const std::string& line) {
  std::vector<Word> out;
  Word current;
  bool inWord = false;
  bool inQuotes = false;
  auto flush = [&] {
    if (inWord) out.push_back(current);
    current = Word{};
    inWord = false;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < line.size()) {
        static const std::pair<char, char> kEscapes[] = {{'"', '"'}, {'\\', '\\'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'}};
        char escaped = 0;
        for (const auto& [letter, meaning] : kEscapes)
          if (line[i + 1] == letter) escaped = meaning;
        if (escaped) {
          current.text += escaped;
          ++i;
          continue;
        }
      }
      if (c == '"')
        inQuotes = false;
      else
        current.text += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      flush();
    } else if (c == '#' && !inWord) {
      // Drops the rest of the line; inside a word, as in a#b, the sign is ordinary text.
      break;
    } else if (c == '"') {
      inQuotes = true;
      // Set at the opening quote, so that "" yields an empty word instead of none.
      inWord = true;
      current.quoted = true;
    } else if (c == ';') {
      flush();
      out.push_back(Word{";", false});
    } else {
      current.text += c;
      inWord = true;
    }
  }
  if (inQuotes) throw WordError("Anführungszeichen nicht geschlossen");
  flush();
  return out;
}

}  // namespace kx::hostui
