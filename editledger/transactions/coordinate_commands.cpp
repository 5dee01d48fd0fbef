#include "editledger/transactions/coordinate_commands.h"

#include <cmath>
#include <cstdio>

#include "foundation/helpers/host_values.h"
#include "foundation/helpers/realformat.h"
#include "foundation/helpers/rounding.h"
#include "foundation/hostapi/kxapi.h"

namespace kx::editledger {

namespace {

constexpr const char* kLinfos = "linfos";
// The class of plant sites whose status "e" is cleared.
constexpr int32_t kPflanzenstandort = 7660160;

// A coordinate rounded to a whole number, written without decimals.
std::string wholeUnits(double value) {
  const double rounded = RoundHalfEven(value);
  if (!std::isfinite(rounded)) return FormatRealGeneral(rounded);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", rounded);
  return text;
}

// The host's easting and northing of the active object into two attributes.
void writeReferencePoint(const char* eastingAttribute, const char* northingAttribute) {
  const int32_t id = kxGetActiveGeoObject();
  kxEnsureData(id);
  const std::string easting = wholeUnits(kxGetObjectRWert(id));
  const std::string northing = wholeUnits(kxGetObjectHWert(id));
  MySetValueByName(kLinfos, eastingAttribute, easting);
  MySetValueByName(kLinfos, northingAttribute, northing);
  kxPostRecord(kLinfos);
}

}  // namespace

void SetETRS89Proc() { writeReferencePoint("UTM_East", "UTM_North"); }

void SetGaussKruegerProc() { writeReferencePoint("GK_RW", "GK_HW"); }

void AfterPasteDataProc() {
  SetGaussKruegerProc();
  SetETRS89Proc();
  MySetValueByName(kLinfos, "FLAECHE", FormatRealGeneral(kxGetObjectArea(kxGetActiveGeoObject())));
  kxPostRecord(kLinfos);
}

void DeletePflanzenStatusProc() {
  if (kxGetClassOf(kxGetActiveGeoObject()) == kPflanzenstandort &&
      MyGetValueByName("Pflanzenliste", "Status") == "e")
    MySetValueByName("Pflanzenliste", "Status", "");
}

}  // namespace kx::editledger
