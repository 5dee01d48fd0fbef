#pragma once
// Aggregation (the records of a whole area's partial areas carried into the
// whole area) and disaggregation (the whole area's eco-account record
// carried into a partial area).
#include <cstdint>

namespace kx::offsetbank {

// The whole area must be the active object.
void Aggregate(int32_t wholeArea);
// The partial area must be the active object.
void Disaggregate(int32_t partialArea);

}  // namespace kx::offsetbank
