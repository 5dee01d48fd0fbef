#pragma once
// FieldKit's upkeep of the derived geometry attributes after a creation and
// after a geometry change.
#include <cstdint>

namespace kx::fieldkit {

// Writes FLANZ for polygon objects of classes whose master table is LINFOS
// (in any case), when the object has at least one part; nothing otherwise.
void UpdatePartCount(int32_t objectId, int32_t classId, int32_t geoType);

// The part-count rule, then area and centre coordinates of the new object,
// whatever its class.
void AfterCreateObjectProc(int32_t classId, int32_t objectId, int32_t geoType);

// The part-count rule with the object's own class and geometry type.
void OnChangeGeometryProc(int32_t objectId);

}  // namespace kx::fieldkit
