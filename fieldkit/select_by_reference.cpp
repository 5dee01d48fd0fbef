/*
 * Checks active object, active class and geometry type in turn, then queries the intersecting
 * objects and adds each hit to the selection.
 */
#include "fieldkit/select_by_reference.h"

#include "fieldkit/linfos.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/intlist/integerlist.h"
#include "foundation/ui/backend.h"

namespace kx::fieldkit {

void SelectObjectsByReferenceProc() {
  const int32_t objectId = kxGetActiveGeoObject();
  if (objectId <= 0) {
    ui::showWarning("Kein Objekt aktiv!");
    return;
  }
  const int32_t classId = kxGetObjectClass();
  if (classId <= 0) {
    ui::showWarning("Keine Objektklasse aktiv!");
    return;
  }
  // Unlike the two checks above, this one ends without a message.
  if (kxGetGeoTypeOf(objectId) != kGeoTypePolygon) return;

  TIntegerlist ids;
  MyQueryIntersectingObjects(objectId, classId, ids);
  // A failed query adds no ids, so it ends in the same message as a query without hits.
  if (ids.Size() == 0) {
    ui::showInformation("Kein Objekt der aktiven Objektklasse schneidet das aktive Objekt!");
    return;
  }
  for (int32_t i = 0; i < ids.Size(); ++i) kxAddToSelection(ids.Getvalues(i));
}

}  // namespace kx::fieldkit
