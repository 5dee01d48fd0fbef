/*
 * Takes the logon name from the password entry of the effective user id and falls back to USER,
 * then LOGNAME, while the name is still empty.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "foundation/platform/user_logon.h"

namespace kx::platform {

std::string systemLogonName() {
  std::string name;
  std::vector<char> buffer(16384);
  passwd pw {};
  passwd* found = nullptr;
  // A return of 0 with found still null means that the user id has no entry.
  if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    name = found->pw_name;
  if (name.empty()) {
    if (const char* user = std::getenv("USER")) name = user;
  }
  if (name.empty()) {
    if (const char* logname = std::getenv("LOGNAME")) name = logname;
  }
  return name;
}

}  // namespace kx::platform
