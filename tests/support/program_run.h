#pragma once
// Programs of the build started by tests (kxhost call, stand-ins), directly
// with an argument vector, never through a shell, the same way on Linux and
// on Windows: what the program wrote to standard output and standard error
// is collected separately, its exit code returned.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::test {

// The file suffix of this platform's programs.
#if defined(_WIN32)
inline constexpr std::string_view kProgramSuffix = ".exe";
#else
inline constexpr std::string_view kProgramSuffix = "";
#endif

// A program of the build by its name ("kxhost" -> "DIR/kxhost.exe" on Windows).
inline std::string programPath(const std::string& dir, const std::string& name) {
  return dir + "/" + name + std::string(kProgramSuffix);
}

struct ProgramRun {
  int status = -1;  // the exit code; -1 when the program did not start or did not end normally
  std::string out;  // standard output, as written (CR LF stays CR LF)
  std::string err;  // standard error
};

// Runs the program with the arguments and waits until it ends; standard
// input is empty.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args);

// Sets an environment variable of this process (nullopt removes it); the
// programs it starts inherit it.
void setEnvironment(const std::string& name, const std::optional<std::string>& value);

}  // namespace kx::test
