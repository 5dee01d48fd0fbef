#include "foundation/platform/dynlib.h"
#include "foundation/platform/shared_state.h"

namespace kx::platform {
namespace {

SharedState* hostSharedState() {
  auto entry = reinterpret_cast<HostSharedStateEntry>(processSymbol(kHostSharedStateEntry));
  if (!entry) return nullptr;
  SharedState* state = entry();
  return state && state->size == sizeof(SharedState) ? state : nullptr;
}

}  // namespace

// Asked once: the host library is loaded before the first plug-in, and the
// host program binds it at start.
SharedState& sharedState() {
  static SharedState* const state = [] {
    SharedState* offered = hostSharedState();
    return offered ? offered : &moduleSharedState();
  }();
  return *state;
}

}  // namespace kx::platform
