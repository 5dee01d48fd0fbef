// The exports of ReportWeb. Neither the run nor the dialog has a busy flag;
// the iteration callback works only inside a run. The generic event exports
// come from reports/events; texts in export arguments are 8-bit.
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/records.h"
#include "reports/events/event_handling.h"
#include "reports/web/frm_obj_rep_config.h"
#include "reports/web/report_run.h"

kx::ArgText kx::reports::ReportArgText() { return kx::ArgText::Ansi; }

KX_EXPORT ObjektReport(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] { kx::reportweb::ObjektReportProc(); });
}

KX_EXPORT ObjektReportConfig(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] { kx::reportweb::ObjektReportConfigProc(); });
}

// Pointer to TKXObjectData; the others unused.
KX_EXPORT ObjektReportOneObject(kx::KxArg objectData, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue,
                  [&] { kx::reportweb::ObjektReportOneObjectProc(kx::asPointer<TKXObjectData>(objectData)); });
}
