#include "editledger/transactions/module_state.h"

#include "foundation/platform/regional.h"

namespace kx::editledger {

TModuleState& moduleState() {
  static TModuleState state;
  return state;
}

int CurrentYear() {
  if (moduleState().currentYear) return moduleState().currentYear();
  return platform::today().year;
}

}  // namespace kx::editledger
