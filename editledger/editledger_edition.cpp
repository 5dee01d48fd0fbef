// EditLedger is the full edition, with the photo store.
#include "editledger/photos/photo_editing.h"
#include "editledger/transactions/edition.h"

namespace kx::editledger {

const Edition& thisEdition() {
  static const Edition edition = [] {
    Edition e = editLedgerEdition();
    e.photoEvents = &photoProjectEvents();
    return e;
  }();
  return edition;
}

}  // namespace kx::editledger
