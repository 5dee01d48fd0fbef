// The exports of FieldKit. One busy flag guards all four: an export entered
// while another one works (an event raised by one of our own host calls)
// returns true at once and does nothing.
#include "fieldkit/geometry_attributes.h"
#include "fieldkit/select_by_reference.h"
#include "fieldkit/show_document.h"
#include "foundation/hostapi/export.h"

namespace {
kx::BusyFlag g_busy;
}  // namespace

// Class id, object id, geometry type (low 16 bits).
KX_EXPORT AfterCreateObject(kx::KxArg classId, kx::KxArg objectId, kx::KxArg geoType) {
  return KX_SHELL(g_busy, kx::kTrue, [&] {
    kx::fieldkit::AfterCreateObjectProc(kx::asInt32(classId), kx::asInt32(objectId),
                                        kx::low16(geoType));
  });
}

// Object id.
KX_EXPORT OnChangeGeometry(kx::KxArg objectId, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [&] { kx::fieldkit::OnChangeGeometryProc(kx::asInt32(objectId)); });
}

KX_EXPORT SelectObjectsByReference(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] { kx::fieldkit::SelectObjectsByReferenceProc(); });
}

KX_EXPORT ShowDocument(kx::KxArg, kx::KxArg, kx::KxArg) {
  return KX_SHELL(g_busy, kx::kTrue, [] { kx::fieldkit::ShowDocumentProc(); });
}
