/*
 * Asks Windows for the user name, at most 256 characters and a terminating zero, and returns it as
 * UTF-8, or empty on failure.
 */
#include <windows.h>

#include "foundation/platform/user_logon.h"
#include "foundation/platform/wide_text_win32.h"

namespace kx::platform {

std::string systemLogonName() {
  wchar_t buffer[257];
  DWORD size = sizeof buffer / sizeof buffer[0];
  if (!::GetUserNameW(buffer, &size) || size == 0) return {};
  return narrow(std::wstring_view(buffer, size - 1));  // size counts the terminating zero
}

}  // namespace kx::platform
