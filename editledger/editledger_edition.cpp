// EditLedger is the full edition.
#include "editledger/transactions/edition.h"

namespace kx::editledger {

const Edition& thisEdition() { return editLedgerEdition(); }

}  // namespace kx::editledger
