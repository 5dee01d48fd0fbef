#pragma once
// Shared by the settings store's backends.
#include <string>

namespace kx::platform {

// Whether a value name may be stored: not empty, no '=', no line break, no
// surrounding blanks, not beginning with '[' or ';'.
bool validValueName(const std::string& name);

}  // namespace kx::platform
