/*
 * Reads SQL text character by character, without a full parser, to number and rewrite parameters,
 * cut a text into statements and recognise a plain SELECT. The three public functions run on one
 * scanner, which steps over quoted names, literals and comments and hands the other positions to a
 * callback. The callback answers with the number of characters it used up, so it can take a whole
 * word or parameter at once. No state outlives a call.
 */
#include "foundation/storage/sql/sql_text.h"

#include <algorithm>
#include <cctype>

namespace kx::sql::text {
namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Length of the quoted name, literal or comment that starts at sql[i], or 0
// when none starts there. An unclosed one runs to the end.
size_t skippedAt(std::string_view sql, size_t i) {
  const char c = sql[i];
  auto until = [&](std::string_view end, size_t from) {
    const size_t e = sql.find(end, from);
    // Counted from i and including the closing mark, so the scan resumes right behind it.
    return (e == std::string_view::npos ? sql.size() : e + end.size()) - i;
  };
  if (c == '\'' || c == '"' || c == '`') {
    // The quote doubled stands for itself.
    size_t j = i + 1;
    while (j < sql.size()) {
      if (sql[j] == c) {
        if (j + 1 < sql.size() && sql[j + 1] == c) {
          j += 2;
          continue;
        }
        return j + 1 - i;
      }
      ++j;
    }
    return sql.size() - i;
  }
  if (c == '[') return until("]", i + 1);
  if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') return until("\n", i + 2);
  if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') return until("*/", i + 2);
  return 0;
}

// Calls f(position, char) for every character outside names, literals and
// comments; f returns how many characters it consumed (at least 1).
template <class F>
void scan(std::string_view sql, F&& f) {
  size_t i = 0;
  while (i < sql.size()) {
    if (const size_t n = skippedAt(sql, i)) {
      i += n;
      continue;
    }
    // A result of 0 would keep the loop on the same character forever.
    i += f(i);
  }
}

std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Markers plainMarkers(std::string_view sql) {
  Markers m;
  size_t copied = 0;
  // Copies the text since the last marker, then puts "?" for the characters from..to. For "a = :x
  // AND b = ? AND c = :x" the numbers become 1, 2, 1 and count 2.
  auto marker = [&](size_t from, size_t to, int number) {
    m.sql.append(sql.substr(copied, from - copied));
    m.sql += '?';
    copied = to;
    m.numbers.push_back(number);
    m.count = std::max(m.count, number);
  };
  scan(sql, [&](size_t i) -> size_t {
    const char c = sql[i];
    size_t j = i + 1;
    while (j < sql.size() && isWordChar(sql[j])) ++j;
    if (c == '?') {
      size_t d = i + 1;
      int number = 0;
      for (; d < sql.size() && std::isdigit(static_cast<unsigned char>(sql[d])); ++d)
        number = std::min(number * 10 + (sql[d] - '0'), 1000000);
      // No digits followed: after "?5" a bare "?" becomes 6. An explicit "?0" keeps its 0, which
      // OdbcCursor rejects.
      if (d == i + 1) number = m.count + 1;
      marker(i, d, number);
      return d - i;
    }
    if (c == ':' || c == '@' || c == '$') {
      if (c == '@' && j == i + 1 && i + 1 < sql.size() && sql[i + 1] == '@') {
        // @@IDENTITY and the like: a name of the database, not a parameter.
        size_t k = i + 2;
        while (k < sql.size() && isWordChar(sql[k])) ++k;
        return k - i;
      }
      if (j == i + 1) return 1;
      // A word right before it ("a:b") makes it no parameter.
      if (i > 0 && isWordChar(sql[i - 1])) return j - i;
      // The name keeps its prefix, so ":a" and "@a" are two parameters with separate numbers.
      const std::string name(sql.substr(i, j - i));
      int number = 0;
      for (const auto& [n, k] : m.names)
        if (n == name) number = k;
      if (!number) {
        number = m.count + 1;
        m.names.emplace_back(name, number);
      }
      marker(i, j, number);
      return j - i;
    }
    return 1;
  });
  // The rest behind the last marker; without parameters this is the whole text, unchanged.
  m.sql.append(sql.substr(copied));
  return m;
}

std::vector<std::string> splitStatements(std::string_view sql) {
  std::vector<std::string> out;
  size_t start = 0;
  auto flush = [&](size_t end) {
    std::string s = trimmed(sql.substr(start, end - start));
    if (!s.empty()) out.push_back(std::move(s));
    start = end + 1;
  };
  scan(sql, [&](size_t i) -> size_t {
    if (sql[i] == ';') flush(i);
    return 1;
  });
  if (start < sql.size()) flush(sql.size());
  return out;
}

bool isPlainQuery(std::string_view sql) {
  bool first = true, plain = false, ended = false;
  scan(sql, [&](size_t i) -> size_t {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) return 1;
    if (ended) {
      plain = false;  // something after the statement's end
      return 1;
    }
    if (c == ';') {
      ended = true;
      return 1;
    }
    size_t j = i;
    while (j < sql.size() && isWordChar(sql[j])) ++j;
    // Punctuation counts as the start too, so "(SELECT 1)" is not plain.
    if (j == i) {
      first = false;
      return 1;
    }
    // Whole words are compared, so a column named INTO_DATE does not count as INTO.
    const std::string word = upper(sql.substr(i, j - i));
    if (first) plain = word == "SELECT";
    if (word == "INTO") plain = false;
    first = false;
    return j - i;
  });
  return plain;
}

}  // namespace kx::sql::text
