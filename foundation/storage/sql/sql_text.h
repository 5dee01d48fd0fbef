#pragma once
// Reading SQL text the way a database does, for the ODBC backend: which
// parts are quoted names, literals or comments (never touched) and which are
// parameters, statement separators and keywords.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx::sql::text {

// A statement with every parameter written as a plain "?" (ODBC knows no
// other), and for each "?" the number the original spelling gives it, as
// SQLite numbers them: "?N" is N, a bare "?" one more than the highest so
// far, a name (":a", "@a", "$a") one more than the highest at its first use
// and the same number again after. Jet's "@@IDENTITY" is no parameter.
struct Markers {
  std::string sql;
  std::vector<int> numbers;                          // per "?" of sql, in order
  std::vector<std::pair<std::string, int>> names;    // name as written -> number
  int count = 0;                                     // highest number
};
Markers plainMarkers(std::string_view sql);

// The statements of a text separated by semicolons, each trimmed; empty ones
// left out.
std::vector<std::string> splitStatements(std::string_view sql);

// Whether the text is one SELECT that writes nothing: its first word is
// SELECT and no INTO follows (Jet's SELECT ... INTO makes a table).
bool isPlainQuery(std::string_view sql);

}  // namespace kx::sql::text
