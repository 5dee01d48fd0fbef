#pragma once
// UTF-8 <-> UTF-16 for the wide-character Windows API (wchar_t is 16 bits
// there). Used only by the Windows backends of this folder.
#include <string>
#include <string_view>

#include "foundation/platform/codepage.h"

namespace kx::platform {

inline std::wstring wide(std::string_view utf8) {
  const std::u16string u = cp::utf8ToUtf16(utf8);
  return std::wstring(u.begin(), u.end());
}

inline std::string narrow(std::wstring_view text) {
  return cp::utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// The text of a Windows error code, for messages.
std::string systemErrorText(unsigned long code);

}  // namespace kx::platform
