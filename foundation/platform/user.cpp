#include "foundation/platform/user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kx::platform {

std::string currentUserName() {
  std::string name;
  std::vector<char> buffer(16384);
  passwd pw {};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  if (name.empty()) {
    if (const char* user = std::getenv("USER")) name = user;
  }
  if (name.empty()) {
    if (const char* logname = std::getenv("LOGNAME")) name = logname;
  }
  constexpr size_t kMax = 253;
  if (name.size() > kMax) {
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name;
}

}  // namespace kx::platform
