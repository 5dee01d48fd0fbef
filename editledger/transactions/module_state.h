#pragma once
// Module-level state of the transaction plug-in: lives from loading to
// unloading of the library. Host API calls raise further events in this
// plug-in before they return; these flags are how the exports tell the
// plug-in's own changes from the user's, so each is set before the first host
// call that can raise an event.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx::editledger {

struct TModuleState {
  // The transaction that the next new object, or the objects being
  // assigned, go to; -1 none.
  int32_t TargetTID = -1;

  // The photo dialog builds a temporary point object; after the
  // construction TempObjectKARTIXID holds its id (-1 none).
  bool blnTempObjectCreation = false;
  int32_t TempObjectKARTIXID = -1;
  // The photo window closed while the point was being digitised: the point
  // is deleted when it arrives, so that no temporary object stays behind.
  bool blnTempObjectUnwanted = false;

  // Set while the host changes an identifier: table posts then do not mark
  // the object changed.
  bool blnDoNotSetChangeFlag = false;
  // The identifier before the change.
  std::string strOldKennung;
  // UpdateKennungPreCorrection has run its "before" half.
  bool blnBeforeChangeKennungDone = false;
  // The plug-in itself is setting an identifier through kxSetKennung.
  bool blnChangingKennungInternal = false;

  // A transaction import runs (deletions are then not recorded).
  bool blnImportActive = false;

  // Identifiers collected for an assignment; only during AssignToTransactionProc.
  std::optional<std::vector<std::string>> ListToAssign;

  // The current year for the Brandenburg identifier (the system's unless set).
  std::function<int()> currentYear;
};

// The module state, created on first use; lives until the library is unloaded.
TModuleState& moduleState();

// The year the Brandenburg identifier is composed with.
int CurrentYear();

}  // namespace kx::editledger
