#pragma once
// The procedures behind the two exports of HabitatPaint.
#include "foundation/hostapi/records.h"

namespace kx::habitatpaint {

// A symbol request: biotope-type and VB areas get their symbol, any other
// object (or a request while the mapping database failed) keeps the host's.
void OnGetSymbolDataProc(TKXObjectData* objectData, TSymbolDataStruct* symbolData);

// The configuration dialog; OK redraws the map.
void HabitatPaintConfigProc();

}  // namespace kx::habitatpaint
