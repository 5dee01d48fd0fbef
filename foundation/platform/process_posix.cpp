#include "foundation/platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/platform/fs.h"

namespace kx::platform {
namespace {

// Everything the child needs, prepared before fork: after fork only
// async-signal-safe calls are made.
struct Launch {
  std::string path;       // absolute path of the program
  std::string directory;  // working directory, empty: the current one
  std::vector<std::string> storage;
  std::vector<char*> argv;
  bool emptyStdin = false;
};

bool prepare(const std::string& program, const std::vector<std::string>& args, bool emptyStdin,
             Launch& launch) {
  if (program.empty()) return false;
  launch.path = program;
  if (!isAbsolutePath(program)) {
    // The working directory changes before the program is found, so a
    // relative path is resolved against the current directory first.
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return false;
    launch.path = std::string(cwd) + "/" + program;
  }
  launch.directory = programDirectory(launch.path);
  launch.storage.reserve(args.size() + 1);
  launch.storage.push_back(program);
  for (const auto& a : args) launch.storage.push_back(a.substr(0, a.find('\0')));
  for (auto& s : launch.storage) launch.argv.push_back(s.data());
  launch.argv.push_back(nullptr);
  launch.emptyStdin = emptyStdin;
  return true;
}

[[noreturn]] void runChild(const Launch& launch, int errorFd) {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, nullptr);
  ::sigaction(SIGCHLD, &dfl, nullptr);
  if (launch.emptyStdin) {
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0 && null != 0) {
      ::dup2(null, 0);
      ::close(null);
    }
  }
  int error = 0;
  if (!launch.directory.empty() && ::chdir(launch.directory.c_str()) != 0) {
    error = errno;
  } else {
    // The program gets none of our open files (as CreateProcess without
    // inherited handles); descriptors 0-2 stay.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv(launch.path.c_str(), launch.argv.data());
    error = errno;
  }
  ssize_t ignored = ::write(errorFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Waits for a child; a child already reaped (SIGCHLD ignored) counts as ended.
void reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Reads the error report of the child: true when the program was started
// (the pipe closed on exec without a report).
bool startedFromReport(int readFd) {
  int error = 0;
  ssize_t n;
  while ((n = ::read(readFd, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(readFd);
  return n == 0;
}

// Starts the program; true when it could be started. Not detached, it
// returns when the program has ended. Detached, it returns at once: a middle
// process starts the program and ends, so the program becomes a child of
// init, which reaps it, and no zombie stays.
bool start(const Launch& launch, bool detached) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (!detached) runChild(launch, fds[1]);
    const pid_t grandchild = ::fork();
    if (grandchild == 0) runChild(launch, fds[1]);
    if (grandchild < 0) {
      const int error = errno;
      ssize_t ignored = ::write(fds[1], &error, sizeof error);
      (void)ignored;
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  const bool started = startedFromReport(fds[0]);
  reap(pid);
  return started;
}

}  // namespace

bool execAndWait(const std::string& program, const std::vector<std::string>& args) {
  Launch launch;
  return prepare(program, args, true, launch) && start(launch, false);
}

bool exec(const std::string& program, const std::vector<std::string>& args) {
  Launch launch;
  return prepare(program, args, false, launch) && start(launch, true);
}

}  // namespace kx::platform
