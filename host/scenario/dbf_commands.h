#pragma once
// Scenario commands that make dBase tables, so that a scenario can set up the
// side tables a plug-in works on (transaction tables, exchange files):
//   dbf create FILE FIELD:TYPE[WIDTH[.DECIMALS]]...   (C50, N11, N12.3, D, L, M)
//   dbf append FILE FIELD=VALUE...
//   dbf delete FILE ROW                               (marks row ROW, from 1, deleted)
#include <string>
#include <vector>

namespace kx::scenario {

// Runs one dbf command (the words including "dbf"); throws Failure.
void dbfCommand(const std::vector<std::string>& words);

}  // namespace kx::scenario
