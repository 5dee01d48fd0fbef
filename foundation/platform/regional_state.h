#pragma once
// The state behind regionalSettings(): kept in the process's shared state
// (shared_state.h), so that an override set by the host reaches every module.
#include <mutex>
#include <optional>

#include "foundation/platform/regional.h"

namespace kx::platform {

struct RegionalState {
  std::mutex mutex;
  std::optional<RegionalSettings> override;
  std::optional<RegionalSettings> fromStore;
};

}  // namespace kx::platform
