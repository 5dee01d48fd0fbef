#include "foundation/platform/shared_state.h"

#include "foundation/platform/regional_state.h"

namespace kx::platform {
namespace {

// What this module's instance points to lives beside it.
struct ModuleState {
  RegionalState regional;
  SharedState shared;
  ModuleState() { shared.regional = &regional; }
};

}  // namespace

SharedState& moduleSharedState() {
  static ModuleState state;
  return state.shared;
}

}  // namespace kx::platform
