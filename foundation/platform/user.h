#pragma once
// The logon name of the current user.
#include <string>

namespace kx::platform {

// The user's logon name (at most 253 bytes, cut at a character boundary);
// empty when it cannot be found out.
std::string currentUserName();

}  // namespace kx::platform
