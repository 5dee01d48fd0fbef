/*
 * Passes derived values to the LINFOS table as text, and gets the part count by running the host's
 * GML through the polygon counter.
 */
#include "fieldkit/linfos.h"

#include <string>

#include "fieldkit/gml_partcount.h"
#include "foundation/helpers/helpers.h"
#include "foundation/helpers/realformat.h"
#include "foundation/hostapi/guards.h"

namespace kx::fieldkit {

void WriteRealAttribute(const char* attribute, double value) {
  MySetValueByName(kLinfos, attribute, FormatRealGeneral(value));
}

int32_t CountPolygonParts(int32_t objectId) {
  const std::optional<std::string> gml = MyGetObjectGML(objectId);
  if (!gml) return -1;
  const GmlPartCount parts = CountPolygonPartsInGml(*gml);
  // Only a parse failure brings up the message; a failed host call or an empty text gives -1
  // silently.
  if (!parts.error.empty()) {
    showErrorBox("Die Geometrie des Objekts " + std::to_string(objectId) +
                 " ist kein gültiges GML (" + parts.error +
                 "). Die Anzahl der Teilflächen (FLANZ) wird nicht geschrieben.");
  }
  return parts.count;
}

void WritePartCount(int32_t count) {
  // Keeps the -1 of a failed count, and a count of 0, out of the table.
  if (count > 0) MySetValueByName(kLinfos, kFlanz, std::to_string(count));
}

}  // namespace kx::fieldkit
