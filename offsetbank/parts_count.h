#pragma once
// The part count of a whole area: how many partial areas it has, in FLANZ of
// its LINFOS record.
#include <cstdint>

namespace kx::offsetbank {

// Counts the whole area's partial areas (0 for an id of 0 or less) and
// writes the count for the object; then refreshes LINFOS.
void UpdatePartCount(int32_t wholeArea);

// A whole area counts its own partial areas; a partial area those of its
// whole area; objects of other classes nothing.
void ProcessPartsCountProc(int32_t classId, int32_t objectId);

}  // namespace kx::offsetbank
