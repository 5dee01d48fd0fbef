/*
 * Writes attributes derived from an object's geometry: creation and geometry change share the
 * part-count rule, and creation then adds area and coordinates.
 */
#include "fieldkit/geometry_attributes.h"

#include "fieldkit/linfos.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/text.h"

namespace kx::fieldkit {

void UpdatePartCount(int32_t objectId, int32_t classId, int32_t geoType) {
  if (!platform::equalsIgnoreCase(MyGetMasterTable(classId), kLinfos)) return;
  if (geoType != kGeoTypePolygon) return;
  const int32_t count = CountPolygonParts(objectId);
  // Both -1 (no usable GML) and 0 (no polygon found) end here, before the host is asked for data.
  if (count <= 0) return;
  kxEnsureData(objectId);
  WritePartCount(count);
}

void AfterCreateObjectProc(int32_t classId, int32_t objectId, int32_t geoType) {
  UpdatePartCount(objectId, classId, geoType);
  // WriteRealAttribute takes no object id, so the new object is made active before the three
  // writes.
  kxSetActiveObject(objectId);
  WriteRealAttribute(kFlaeche, kxGetObjectArea(objectId));
  WriteRealAttribute(kUtmEast, kxGetObjectRWert(objectId));
  WriteRealAttribute(kUtmNorth, kxGetObjectHWert(objectId));
}

void OnChangeGeometryProc(int32_t objectId) {
  const int32_t geoType = kxGetGeoTypeOf(objectId);
  const int32_t classId = kxGetClassOf(objectId);
  UpdatePartCount(objectId, classId, geoType);
}

}  // namespace kx::fieldkit
