#pragma once
// A report that cannot be written: the German text says why (shown to the
// user by the run that asked for the report).
#include <stdexcept>

namespace kx::reportlocal {

class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kx::reportlocal
