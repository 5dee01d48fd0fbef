// EditLedgerMetro is the city edition for the VELANO II working mode: the
// photo store without the exchange with the back office; it works on the
// transaction tables the task exchange leaves in the project directory.
#include "editledger/photos/photo_editing.h"
#include "editledger/transactions/edition.h"

namespace kx::editledger {

const Edition& thisEdition() {
  static const Edition edition = [] {
    Edition e = editLedgerEdition();
    e.libraryFile = "EditLedgerMetro.dll";
    e.federalStates = false;
    e.alwaysChooseTransaction = true;
    e.assignmentChoosesKennung = false;
    e.deletionReleasesKennung = false;
    e.photoEvents = &photoProjectEvents();
    return e;
  }();
  return edition;
}

}  // namespace kx::editledger
