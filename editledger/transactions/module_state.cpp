/*
 * Keeps the one module state of the plug-in and answers the current year, from the state's hook or
 * the system date.
 */
#include "editledger/transactions/module_state.h"

#include "foundation/hostapi/lifetime.h"
#include "foundation/platform/regional.h"

namespace kx::editledger {

namespace {
LibraryState<TModuleState> g_state;
}  // namespace

TModuleState& moduleState() { return g_state.get(); }

int CurrentYear() {
  // An unset std::function tests false here; calling it would throw.
  if (moduleState().currentYear) return moduleState().currentYear();
  return platform::today().year;
}

}  // namespace kx::editledger
