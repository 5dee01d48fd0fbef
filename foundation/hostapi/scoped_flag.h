#pragma once
// Flags that keep re-entrant host events apart. The host answers some API
// calls by raising further events in the same plug-in before the call
// returns; a flag set for the span of such a call tells the plug-in's own
// changes from the user's.
namespace kx {

// Sets a flag for its lifetime and clears it on every way out.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};

// The module-level busy flag of exports that call back into the host
// (exportShell with a busy flag).
struct BusyFlag {
  bool set = false;
};

}  // namespace kx
