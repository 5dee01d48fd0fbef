#include "foundation/platform/process.h"

#include <windows.h>

#include "foundation/platform/fs.h"
#include "foundation/platform/wide_text_win32.h"

namespace kx::platform {
namespace {

// Starts the program directly (no shell, no search path: the program's path
// as given, resolved against the current directory), with the command line
// quoted by the rules splitCommandLine follows, in the program's directory.
// Waits for its end when wait is true. The program inherits no handles.
bool start(const std::string& program, const std::vector<std::string>& args, bool wait) {
  if (program.empty()) return false;
  std::vector<std::string> all{program};
  for (const auto& a : args) all.push_back(a.substr(0, a.find('\0')));
  std::wstring commandLine = wide(joinCommandLine(all));
  std::wstring application = wide(program);
  for (auto& c : application)
    if (c == L'/') c = L'\\';
  const std::string dir = programDirectory(program);
  const std::wstring directory = wide(dir);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (wait) {
    // Waited-for tools run hidden, as the check-in program does.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION info{};
  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (wait ? CREATE_NO_WINDOW : 0);
  if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags,
                        nullptr, dir.empty() ? nullptr : directory.c_str(), &startup, &info))
    return false;
  if (wait) ::WaitForSingleObject(info.hProcess, INFINITE);
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
  return true;
}

}  // namespace

bool execAndWait(const std::string& program, const std::vector<std::string>& args) {
  return start(program, args, true);
}

bool exec(const std::string& program, const std::vector<std::string>& args) {
  return start(program, args, false);
}

}  // namespace kx::platform
