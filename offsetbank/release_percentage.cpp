/*
 * Computes the released share of the total volume in percent for the active object and writes it
 * back to the host. The two entry points differ only in the table and fields they pass; the total
 * comes from OEK in both.
 */
#include "offsetbank/release_percentage.h"

#include <string>

#include "foundation/helpers/host_values.h"
#include "foundation/helpers/rounding.h"
#include "foundation/hostapi/kxapi.h"
#include "offsetbank/tables.h"

namespace kx::offsetbank {
namespace {

// Reads the volumes of the active eco-account object and writes the
// percentage; a missing or non-numeric volume writes nothing.
void writePercentage(const char* releasedTable, const char* releasedField, const char* resultTable,
                     const char* resultField) {
  const int32_t object = kxGetActiveGeoObject();
  if (object <= 0) return;
  const int32_t classId = kxGetClassOf(object);
  // Objects of other classes are left untouched.
  if (classId != kClassWholeArea && classId != kClassPartialArea) return;
  int32_t total = 0;
  int32_t released = 0;
  if (!MyGetIntValueByNameEx("OEK", "GesVol", total)) return;
  if (!MyGetIntValueByNameEx(releasedTable, releasedField, released)) return;
  if (auto percentage = ReleasePercentage(total, released))
    MySetValueByName(resultTable, resultField, std::to_string(*percentage));
}

}  // namespace

std::optional<int32_t> ReleasePercentage(int32_t total, int32_t released) {
  // Also keeps the division below from meeting a zero total.
  if (total <= 0) return std::nullopt;
  // Calculated in double, so released * 100 cannot overflow an int32_t. Halves go to the even
  // number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
  return static_cast<int32_t>(RoundHalfEven(static_cast<double>(released) * 100.0 / total));
}

void CalcFreigProzOEKProc() { writePercentage("OEK", "freig", "OEK", "freigProz"); }

void CalcFreigProzOEKAbnahmeProc() { writePercentage("OEKAbnahme", "Freig", "OEKAbnahme", "FreigProz"); }

}  // namespace kx::offsetbank
