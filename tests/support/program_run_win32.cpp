#include <windows.h>

#include <cstdlib>

#include "foundation/platform/process.h"
#include "foundation/platform/wide_text_win32.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace kx::test {
namespace {

// A file the started program writes to as its standard output or error.
HANDLE inheritedFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(platform::wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args) {
  TempDir outputs("kx_run_");
  const std::string outPath = outputs.file("out"), errPath = outputs.file("err");
  ProgramRun run;
  HANDLE in = inheritedFile("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inheritedFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritedFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::wstring commandLine = platform::wide(platform::joinCommandLine(all));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const bool started = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                       ::CreateProcessW(platform::wide(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  if (!started) return run;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (::GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  run.out = readBytes(outPath);
  run.err = readBytes(errPath);
  return run;
}

// Through the C runtime, so that getenv in this process sees it too; it
// passes the change on to the process's environment, which started programs
// inherit. An empty value removes the variable.
void setEnvironment(const std::string& name, const std::optional<std::string>& value) {
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace kx::test
