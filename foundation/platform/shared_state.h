#pragma once
// State the modules of one process must see alike: the host library, the
// host program and every plug-in library.
//
// On Linux the loader merges the copies of the static libraries' globals, so
// each module's own instance is the process's. On Windows every DLL and the
// program keep their own copy; there the host library exports the entry
// KxHostSharedState and every module uses the instance it returns. Where the
// host does not export it (the real KARTIX), each module keeps its own.
//
// Plain pointers only: the header forward-declares what it points to.
#include <cstddef>

namespace kx {

namespace ui {
class Backend;
}
namespace platform {
struct RegionalState;
}
namespace host {
class Session;
}

struct SharedState {
  // sizeof(SharedState) of the module that made it: a module built with
  // another layout keeps its own instance.
  std::size_t size = sizeof(SharedState);
  // The UI backend a host process set (ui::setBackend); null: none.
  ui::Backend* uiBackend = nullptr;
  // The regional settings' override and the settings read from the store.
  platform::RegionalState* regional = nullptr;
  // The substitute host's session (host/api/session.h); null until made.
  host::Session* hostSession = nullptr;
};

// The entry the host library exports, looked up by name at run time.
inline constexpr const char* kHostSharedStateEntry = "KxHostSharedState";
using HostSharedStateEntry = SharedState* (*)();

// The process's shared state: the host library's where it offers one, else
// this module's own.
SharedState& sharedState();
// This module's own instance: what the host library's entry returns.
SharedState& moduleSharedState();

}  // namespace kx
