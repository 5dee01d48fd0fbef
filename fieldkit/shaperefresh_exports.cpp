// The export of ShapeRefresh: after a paste, the derived geometry attributes
// of the object it is given are written afresh. Its busy flag keeps out the
// events that its own writes set off.
#include "fieldkit/linfos.h"
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/kxapi.h"

namespace kx::fieldkit {
namespace {

BusyFlag g_busy;

// Area and both coordinate pairs (the same easting and northing for UTM and
// Gauss-Krueger), each asked afresh from the host, then the part count. The
// active object is left as it is.
void DoShapeRefreshProc(int32_t objectId) {
  WriteRealAttribute(kFlaeche, kxGetObjectArea(objectId));
  WriteRealAttribute(kGkRw, kxGetObjectRWert(objectId));
  WriteRealAttribute(kGkHw, kxGetObjectHWert(objectId));
  WriteRealAttribute(kUtmEast, kxGetObjectRWert(objectId));
  WriteRealAttribute(kUtmNorth, kxGetObjectHWert(objectId));
  WritePartCount(CountPolygonParts(objectId));
}

}  // namespace
}  // namespace kx::fieldkit

// Object id.
KX_EXPORT DoShapeRefresh(kx::KxArg objectId, kx::KxArg, kx::KxArg) {
  return KX_SHELL(kx::fieldkit::g_busy, kx::kTrue, [&] { kx::fieldkit::DoShapeRefreshProc(kx::asInt32(objectId)); });
}
