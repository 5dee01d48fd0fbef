// The exports of OffsetBank. One busy flag keeps out the events that our own
// writes raise (a post or geometry event during an aggregation).
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/ui/backend.h"
#include "offsetbank/aggregation.h"
#include "offsetbank/parts_count.h"
#include "offsetbank/release_percentage.h"
#include "offsetbank/tables.h"

namespace {

kx::BusyFlag g_busy;

// The active object when it is of the class, else 0.
int32_t activeObjectOf(int32_t classId) {
  const int32_t object = kxGetActiveGeoObject();
  return object > 0 && kxGetClassOf(object) == classId ? object : 0;
}

}  // namespace

KX_EXPORT aggregateData(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] {
    if (const int32_t w = activeObjectOf(kx::offsetbank::kClassWholeArea)) kx::offsetbank::Aggregate(w);
  });
}

KX_EXPORT DisAggregateData(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] {
    if (const int32_t p = activeObjectOf(kx::offsetbank::kClassPartialArea)) kx::offsetbank::Disaggregate(p);
  });
}

// Class id, object id (as AfterCreateObject passes them).
KX_EXPORT ProcessPartsCount(kx::KxArg classId, kx::KxArg objectId, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [&] {
    kx::offsetbank::ProcessPartsCountProc(kx::asInt32(classId), kx::asInt32(objectId));
  });
}

// Object id, class id.
KX_EXPORT GeometryChanged(kx::KxArg objectId, kx::KxArg classId, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [&] {
    kx::offsetbank::ProcessPartsCountProc(kx::asInt32(classId), kx::asInt32(objectId));
  });
}

KX_EXPORT CalcFreigProzOEK(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kFalse, [] { kx::offsetbank::CalcFreigProzOEKProc(); });
}

KX_EXPORT CalcFreigProzOEKAbnahme(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kFalse, [] { kx::offsetbank::CalcFreigProzOEKAbnahmeProc(); });
}

// Table name (8-bit text), event code: nothing changes.
KX_EXPORT OnTablePost(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] {});
}

KX_EXPORT Button2Click(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::kTrue, [] { kx::ui::showInformation("Das ist Button2Click in OffsetBank"); });
}

// Events OffsetBank answers without doing anything.
KX_EXPORT AfterLoadProject(kx::KxArg, kx::KxArg, kx::KxArg) { return KX_SHELL(kx::kTrue, [] {}); }
KX_EXPORT BeforeCloseProject(kx::KxArg, kx::KxArg, kx::KxArg) { return KX_SHELL(kx::kTrue, [] {}); }
KX_EXPORT AfterCreateObject(kx::KxArg, kx::KxArg, kx::KxArg) { return KX_SHELL(kx::kTrue, [] {}); }
KX_EXPORT AfterEditObject(kx::KxArg, kx::KxArg, kx::KxArg) { return KX_SHELL(kx::kTrue, [] {}); }
KX_EXPORT Button1Click(kx::KxArg, kx::KxArg, kx::KxArg) { return KX_SHELL(kx::kTrue, [] {}); }
