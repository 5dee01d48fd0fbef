// The exports of ReportLocal. KXObjektReport keeps a second wizard out while
// one is open; the iteration callbacks run inside its run and have no flag.
// The generic event exports come from reports/events; texts in export
// arguments are UTF-16 here.
#include "foundation/hostapi/export.h"
#include "foundation/ui/backend.h"
#include "reports/events/event_handling.h"
#include "reports/local/frm_objektreport.h"
#include "reports/local/report_run.h"

namespace {
kx::BusyFlag g_busy;
}  // namespace

kx::ArgText kx::reports::ReportArgText() { return kx::ArgText::Utf16; }

KX_EXPORT KXObjektReport(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] {
    kx::reportlocal::TfrmObjektreport wizard;
    wizard.showModal();
  });
}

// Pointer to TKXObjectData; the others unused.
KX_EXPORT ObjectsToList(kx::KxArg objectData, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [&] { kx::reportlocal::ObjectsToListProc(kx::asPointer<TKXObjectData>(objectData)); });
}

KX_EXPORT ObjectsOfClassToList(kx::KxArg objectData, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue,
                  [&] { kx::reportlocal::ObjectsOfClassToListProc(kx::asPointer<TKXObjectData>(objectData)); });
}

KX_EXPORT OnChangeView(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] { kx::ui::showPlain("OnChangeView ausgelöst!"); });
}
