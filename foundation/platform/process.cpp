/*
 * Turns parameter text into argument vectors and back, and finds a program's directory from its
 * path text alone. quoteArgument doubles the backslashes that splitCommandLine halves, so a change
 * to the rule in one needs the matching change in the other.
 */
#include "foundation/platform/process.h"

#include <cctype>

#include "foundation/platform/fs.h"

// Parameter lines and working directories, the same on every system; the
// starting of programs is in process_posix.cpp and process_win32.cpp.
namespace kx::platform {

std::string programDirectory(std::string_view program) {
  std::string dir = directoryPart(program);
  if (dir.empty() && program.size() >= 2 && std::isalpha(static_cast<unsigned char>(program[0])) &&
      program[1] == ':')
    dir = std::string(program.substr(0, 2));
  return dir;
}

std::vector<std::string> splitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  const size_t n = text.size();
  size_t i = 0;
  for (;;) {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      const char c = text[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        size_t j = i;
        while (j < n && text[j] == '\\') ++j;
        const size_t count = j - i;
        // Three backslashes and a quote add one backslash and a literal quote; two add one
        // backslash and leave the quote to open or close a group.
        if (j < n && text[j] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            i = j + 1;
          } else {
            i = j;  // the quote groups; handled next
          }
        } else {
          arg.append(count, '\\');
          i = j;
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    // Pushed even when empty, so "" on the line gives an empty argument. An unclosed quote runs to
    // the end of the text.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string quoteArgument(std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(arg);
  std::string out = "\"";
  size_t backslashes = 0;
  // Backslashes are held back until the next character shows whether they must be doubled.
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string joinCommandLine(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) {
    // An empty argument is quoted to two characters, so out is empty only before the first one.
    if (!out.empty()) out += ' ';
    out += quoteArgument(a);
  }
  return out;
}

}  // namespace kx::platform
