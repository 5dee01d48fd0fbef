/*
 * Resolves the link between partial and whole areas in both directions through the host's overlap
 * query. The upward lookup tries the id stored in GesFlID first and writes a newly found one back,
 * so a later call can do without the query; the downward list is queried afresh.
 */
#include "offsetbank/areas.h"

#include <string>

#include "foundation/helpers/host_objects.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/text.h"
#include "offsetbank/host_records.h"
#include "offsetbank/tables.h"

namespace kx::offsetbank {
namespace {

bool isWholeArea(int32_t id) {
  return id > 0 && kxGetClassOf(id) == kClassWholeArea && keyOfObject(id, "LINFOS").has_value();
}

}  // namespace

int32_t FindWholeArea(int32_t partialArea) {
  const auto stored = platform::parseInt32(MyGetValueByKARTIXID(partialArea, "OEK_TF", "GesFlID").value_or(""));
  if (stored && isWholeArea(*stored)) return *stored;
  TIntegerlist found;
  if (!MyQueryIntersectingObjects(partialArea, kClassWholeArea, found, kQueryOverlaps))
    throw TransferError("Die räumliche Abfrage nach der Gesamtfläche ist fehlgeschlagen.");
  // No hit or several give -1 and store nothing, since two overlapping whole areas leave the
  // choice open.
  if (found.Size() != 1) return -1;
  const int32_t wholeArea = found.Getvalues(0);
  writeForObject(partialArea, "OEK_TF", "GesFlID", std::to_string(wholeArea));
  return wholeArea;
}

TIntegerlist ListPartialAreas(int32_t wholeArea) {
  TIntegerlist parts;
  if (wholeArea <= 0) return parts;
  if (!MyQueryIntersectingObjects(wholeArea, kClassPartialArea, parts, kQueryOverlaps))
    throw TransferError("Die räumliche Abfrage nach den Teilflächen ist fehlgeschlagen. Es wurde nichts geändert.");
  return parts;
}

}  // namespace kx::offsetbank
