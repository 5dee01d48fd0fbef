/*
 * Runs a child with fork and execv, its output going to two files in a temporary directory that
 * are read once the child has ended. With files, unlike pipes, a child that writes much to both
 * streams can't block on a full buffer while the parent waits. setEnvironment changes this
 * process, so it has to come before runProgram.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace kx::test {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args) {
  TempDir outputs("kx_run_");
  const std::string outPath = outputs.file("out"), errPath = outputs.file("err");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait; it is then repeated, as giving up would leave the child
  // unreaped.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readBytes(outPath);
  run.err = readBytes(errPath);
  return run;
}

void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

}  // namespace kx::test
