#pragma once
// The local calendar time of a moment, thread-safe on every system
// (local_time_posix.cpp, local_time_win32.cpp).
#include <ctime>

namespace kx::platform {

std::tm localTime(std::time_t t);

}  // namespace kx::platform
