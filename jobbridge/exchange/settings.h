#pragma once
// Where JobBridge keeps its per-user settings: the last files chosen for the
// imports and the export.
namespace kx::jobbridge {

inline constexpr const char* kVelanoSettingsKey = "Software\\nordvik\\kartix\\velano";
inline constexpr const char* kVl2TasksSection = "Vl2Tasks";

}  // namespace kx::jobbridge
