/*
 * Recounts the partial areas of a whole area with the spatial query and stores the number, whether
 * the event names the whole area or one of its parts.
 */
#include "offsetbank/parts_count.h"

#include <string>

#include "foundation/hostapi/kxapi.h"
#include "offsetbank/areas.h"
#include "offsetbank/host_records.h"
#include "offsetbank/tables.h"

namespace kx::offsetbank {

void UpdatePartCount(int32_t wholeArea) {
  const int32_t count = ListPartialAreas(wholeArea).Size();
  writeForObject(wholeArea, "LINFOS", "FLANZ", std::to_string(count));
  kxTableRefresh("LINFOS");
}

void ProcessPartsCountProc(int32_t classId, int32_t objectId) {
  if (classId == kClassWholeArea) {
    UpdatePartCount(objectId);
  } else if (classId == kClassPartialArea) {
    const int32_t wholeArea = FindWholeArea(objectId);
    // Without a clear whole area nothing is counted or refreshed.
    if (wholeArea > 0) UpdatePartCount(wholeArea);
  }
}

}  // namespace kx::offsetbank
