#include "foundation/platform/shared_state.h"

namespace kx::platform {

// The loader merges the modules' copies: this module's instance is the process's.
SharedState& sharedState() { return moduleSharedState(); }

}  // namespace kx::platform
