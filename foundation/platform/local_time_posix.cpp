/*
 * Fills the caller's own tm through localtime_r, sharing no static buffer.
 */
#include "foundation/platform/local_time.h"

namespace kx::platform {

std::tm localTime(std::time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return tm;
}

}  // namespace kx::platform
