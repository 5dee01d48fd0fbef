#pragma once
// Edit guards: read-only objects keep their geometry, identifiers known to a
// transaction are not changed by hand, identifiers are exchanged only for
// free ones of the same transaction, and edited objects are marked changed.
#include <cstdint>
#include <string>

namespace kx::editledger {

// False (after a warning) refuses a geometry change of a read-only object.
bool CheckStatusProc(int32_t id);

// The identifier-change guard: before and after a change by the host.
void BeforeChangeKennungProc(int32_t id);
void AfterChangeKennungProc(int32_t id);
// The same for a host that calls one export before and after the change.
bool UpdateKennungPreCorrectionProc(int32_t id);

// Exchanges the active object's identifier for a free one of its transaction.
void SwitchKennungProc();

// "IGNORED" becomes "UPDATE" for the host's active object.
void SetChangedFlag();
void GeometryChangedProc(int32_t id);
void AfterEditObjectProc();
void OnTablePostProc(const std::string& table, int32_t code);

}  // namespace kx::editledger
