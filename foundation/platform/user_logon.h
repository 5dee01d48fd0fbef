#pragma once
// The system's part of currentUserName (user_posix.cpp, user_win32.cpp).
#include <string>

namespace kx::platform {

// The logon name as the system gives it, uncut; empty when unknown.
std::string systemLogonName();

}  // namespace kx::platform
