#pragma once
// Which partial areas belong to which whole area: the host's spatial query
// decides, and a partial area remembers its whole area in GesFlID of its
// OEK_TF record.
#include <cstdint>

#include "foundation/intlist/integerlist.h"

namespace kx::offsetbank {

// FindWholeArea: the whole area of a partial area, or -1. A stored GesFlID
// serves while that object exists, is a whole area and has its LINFOS
// record; otherwise the spatial query must find exactly one whole area,
// which is stored in the partial area's own OEK_TF record. Throws
// TransferError when the query fails.
int32_t FindWholeArea(int32_t partialArea);

// ListPartialAreas: the partial areas overlapping the whole area, in the
// host's order; none for an id of 0 or less. Throws TransferError when the
// query fails.
TIntegerlist ListPartialAreas(int32_t wholeArea);

}  // namespace kx::offsetbank
