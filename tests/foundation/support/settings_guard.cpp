// Every test program that links this file runs with the per-user settings
// store in a temporary directory, whatever a single test forgets to set.
#include <gtest/gtest.h>

#include <memory>

#include "tests/foundation/support/settings_root.h"

namespace {

class SettingsRootEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { root_ = std::make_unique<kx::test::ScopedSettingsRoot>(); }
  void TearDown() override { root_.reset(); }

 private:
  std::unique_ptr<kx::test::ScopedSettingsRoot> root_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new SettingsRootEnvironment);

}  // namespace
