#pragma once
// Adds to the host's selection every object of the active object class that
// intersects the active polygon object.
namespace kx::fieldkit {

void SelectObjectsByReferenceProc();

}  // namespace kx::fieldkit
