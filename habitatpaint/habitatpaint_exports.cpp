// The exports of HabitatPaint. One busy flag: a symbol request sets it, so
// that a request raised by its own host calls returns at once; the dialog
// does not set it (symbol requests are served while it is open) but does not
// open while a request is being answered.
#include "foundation/hostapi/export.h"
#include "habitatpaint/habitatpaint_procs.h"

namespace {
kx::BusyFlag g_busy;
}  // namespace

// Pointer to TKXObjectData, pointer to TSymbolDataStruct, third unused.
KX_EXPORT OnGetSymbolData(kx::KxArg objectData, kx::KxArg symbolData, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [&] {
    kx::habitatpaint::OnGetSymbolDataProc(kx::asPointer<TKXObjectData>(objectData),
                                          kx::asPointer<TSymbolDataStruct>(symbolData));
  });
}

KX_EXPORT HabitatPaintConfig(kx::KxArg, kx::KxArg, kx::KxArg) {
  if (g_busy.set) return kx::kTrue;
  return KX_SHELL(kx::kTrue, [] { kx::habitatpaint::HabitatPaintConfigProc(); });
}
