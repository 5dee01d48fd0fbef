/*
 * Lets the system allocate the message for an error code, converts it to UTF-8 without the
 * trailing line break, and frees the buffer.
 */
#include <windows.h>

#include "foundation/platform/wide_text_win32.h"

namespace kx::platform {

std::string systemErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n && text) {
    out = narrow(std::wstring_view(text, n));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  }
  if (text) ::LocalFree(text);
  // Without a system text, code 1234 would give "Windows-Fehler 1234", so the result is never
  // empty.
  if (out.empty()) out = "Windows-Fehler " + std::to_string(code);
  return out;
}

}  // namespace kx::platform
