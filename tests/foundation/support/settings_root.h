#pragma once
// Points the per-user settings store at a temporary directory for the
// lifetime of the object, so that no test touches a real home directory.
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace kx::test {

class ScopedSettingsRoot {
 public:
  ScopedSettingsRoot() {
    const char* old = std::getenv("KX_SETTINGS_ROOT");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("KX_SETTINGS_ROOT", dir_.file("settings").c_str(), 1);
  }
  ~ScopedSettingsRoot() {
    if (hadOld_)
      ::setenv("KX_SETTINGS_ROOT", old_.c_str(), 1);
    else
      ::unsetenv("KX_SETTINGS_ROOT");
  }
  ScopedSettingsRoot(const ScopedSettingsRoot&) = delete;
  ScopedSettingsRoot& operator=(const ScopedSettingsRoot&) = delete;
  std::string root() const { return dir_.file("settings"); }

 private:
  TempDir dir_;
  bool hadOld_ = false;
  std::string old_;
};

}  // namespace kx::test
