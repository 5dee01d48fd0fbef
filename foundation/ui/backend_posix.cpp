#include "foundation/ui/backend.h"

namespace kx::ui {

// Linux has no dialogs a plug-in could show without a host's help.
Backend* nativeBackend() { return nullptr; }

}  // namespace kx::ui
