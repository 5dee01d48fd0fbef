/*
 * Shortens the system's logon name to at most 253 bytes, stepping back over UTF-8 continuation
 * bytes so that no character is split.
 */
#include "foundation/platform/user.h"

#include "foundation/platform/user_logon.h"

namespace kx::platform {

std::string currentUserName() {
  std::string name = systemLogonName();
  constexpr size_t kMax = 253;
  if (name.size() > kMax) {
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

}  // namespace kx::platform
