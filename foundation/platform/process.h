#pragma once
// Starting programs. A program is always started directly with an argument
// vector, never through a shell, so no argument can change what is run.
// Its working directory is the program's own directory.
//
// Parameter lines: callers that build one text of parameters, as on Windows,
// split it with splitCommandLine, which follows the Windows rules, and build
// one with quoteArgument / joinCommandLine, so that a program receives the
// same arguments here as there.
#include <string>
#include <string_view>
#include <vector>

namespace kx::platform {

// Starts the program and waits, without time limit, until it ends. True when
// the program could be started (its exit code does not matter). Standard
// input is empty: the program runs without a console of its own.
bool execAndWait(const std::string& program, const std::vector<std::string>& args);

// Starts the program and returns at once; nothing is left to reap. True when
// the program could be started.
bool exec(const std::string& program, const std::vector<std::string>& args);

// The working directory a program is started in: the text up to its last
// '/' or '\' ("/opt/checkin/CheckIn" -> "/opt/checkin/"), or a drive prefix
// "C:" of a Windows path; empty (the current directory) when there is none.
std::string programDirectory(std::string_view program);

// Splits a parameter line like the Windows C runtime: blanks and tabs
// separate arguments outside double quotes; double quotes group and are
// removed; 2n backslashes before a quote give n backslashes and the quote
// groups, 2n+1 give n backslashes and a literal quote; other backslashes are
// literal; "" inside quotes is a literal quote.
std::vector<std::string> splitCommandLine(std::string_view text);

// One argument, quoted where needed so that splitCommandLine (and a Windows
// program) gives it back unchanged: empty text and text with blanks, tabs,
// line breaks or quotes are put in quotes, with backslashes doubled before a
// quote and at the end.
std::string quoteArgument(std::string_view arg);
// Arguments quoted and joined by blanks.
std::string joinCommandLine(const std::vector<std::string>& args);

}  // namespace kx::platform
