#pragma once
// Helpers for programs, the user and directories.
#include <string>
#include <vector>

namespace kx {

// Starts the program with the parameter line (split by the Windows rules,
// each argument whole, never through a shell) in the program's own
// directory, shows the wait cursor and waits without time limit until it
// ends; the cursor is restored afterwards. True when the program could be started.
bool ExecAndWait(const std::string& program, const std::string& parameters);
// Starts the program in the same way, without waiting.
bool Exec(const std::string& program, const std::string& parameters);

// The logon name of the current user (at most 253 characters).
std::string GetCurrentUserName();

// Appends to the list the bare names of the directory's entries (files and
// directories; "." and ".." are no entries) that match the filter, e.g.
// "*.jpg", in the order the file system returns them.
void ReadDirectroyFiles(const std::string& directory, const std::string& filter, std::vector<std::string>& list);

}  // namespace kx
