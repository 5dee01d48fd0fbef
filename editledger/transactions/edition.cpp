/*
 * Builds the full edition's settings once, on the first call; settings not assigned here keep
 * their defaults from edition.h.
 */
#include "editledger/transactions/edition.h"

namespace kx::editledger {

const Edition& editLedgerEdition() {
  static const Edition edition = [] {
    Edition e;
    e.libraryFile = "EditLedger.dll";
    e.registryKey = "Software\\nordvik\\kartix\\5.1\\VELANO";
    e.kennungBufferSize = 129;
    e.argText = ArgText::Utf16;
    return e;
  }();
  return edition;
}

}  // namespace kx::editledger
