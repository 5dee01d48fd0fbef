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
// Plain pointers only: the layers above the platform keep theirs untyped here.
#include <cstddef>

namespace kx::platform {

struct RegionalState;

struct SharedState {
  // sizeof(SharedState) of the module that made it: a module built with
  // another layout keeps its own instance.
  std::size_t size = sizeof(SharedState);
  // The UI backend a host process set (a kx::ui::Backend*, ui::setBackend); null: none.
  void* uiBackend = nullptr;
  // The regional settings' override and the settings read from the store.
  RegionalState* regional = nullptr;
  // The substitute host's session (a kx::host::Session*, host/api/session.h); null until made.
  void* hostSession = nullptr;
};

// The entry the host library exports, looked up by name at run time.
inline constexpr const char* kHostSharedStateEntry = "KxHostSharedState";
using HostSharedStateEntry = SharedState* (*)();

// The process's shared state: the host library's where it offers one, else
// this module's own.
SharedState& sharedState();
// This module's own instance: what the host library's entry returns.
SharedState& moduleSharedState();

}  // namespace kx::platform
