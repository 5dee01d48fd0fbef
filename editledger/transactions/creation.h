#pragma once
// Creation of objects in a transaction, assignment of existing objects to a
// transaction, and what a deletion leaves behind. Also the short protocol by
// which the photo dialog builds a temporary point object.
#include <cstdint>
#include <string>

#include "foundation/hostapi/records.h"

namespace kx::editledger {

// applicat.ini [VELANO II] VL2Transaktion >= 1: the plug-in only records the
// target transaction and leaves identifiers to the host.
bool VelanoIIMode();

// The target transaction: -1 without transactions; with auto a single one
// is taken without asking; otherwise "Transaktion wählen".
int32_t GetTransaktionsID(bool autoChoose);

// Before the host builds an object: picks transaction and identifier and
// fills the record. False refuses the creation.
bool BeforeCreateObjectProc(int32_t classId, TGetNewKennung& record);
// The object was built: a TA_LIST row with status 2, "NEW" (or the revived
// row of a deleted delivered object); its identifier leaves the pool.
bool InsertInTransActionListProc(int32_t id);
// The temporary-object step of InsertInTransActionList; false when no
// temporary object is being built.
bool TakeTemporaryObject(int32_t id);
// Before the host deletes an object.
void DeleteFromTransActionListProc(int32_t id);
// The selected objects go to a transaction chosen by the user.
void AssignToTransactionProc();
// Iteration callback of the assignment: collects the identifier.
void CreateListToAssignProc(const TKXObjectData& data);
// One object into TargetTID; false stops the assignment of the rest.
bool AssignObject(const std::string& kennung);
// A host command: ends an abandoned temporary-object construction.
void AfterKARTIXCommandProc(int32_t command, int32_t lParam, int32_t wParam);

}  // namespace kx::editledger
