#pragma once
// Release percentages: the share of the released volume in the total volume
// of the active object's eco-account record, rounded half to even.
#include <cstdint>
#include <optional>

namespace kx::offsetbank {

// released / total x 100, rounded half to even; nullopt when the total is
// not above 0.
std::optional<int32_t> ReleasePercentage(int32_t total, int32_t released);

// freigProz of OEK from GesVol and freig of OEK.
void CalcFreigProzOEKProc();
// FreigProz of OEKAbnahme from GesVol of OEK and Freig of OEKAbnahme.
void CalcFreigProzOEKAbnahmeProc();

}  // namespace kx::offsetbank
