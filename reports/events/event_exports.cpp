// The generic event exports of the report plug-ins. All but the attribute
// hook do nothing and answer true; the attribute hook hands the current value
// back unchanged.
#include "reports/events/event_handling.h"

KX_EXPORT GeneralEventHandlingFunction(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] {});
}

KX_EXPORT AttributeEventHandlingFunction(kx::KxArg source, kx::KxArg destination, kx::KxArg capacity) {
  return KX_SHELL(kx::kTrue, [&] {
    kx::reports::CopyAttributeText(source, destination, capacity, kx::reports::ReportArgText());
  });
}

KX_EXPORT TableEventHandlingFunction(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] {});
}

KX_EXPORT ButtonEventHandlingFunction(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] {});
}

KX_EXPORT IteratorEventHandlingFunction(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] {});
}
