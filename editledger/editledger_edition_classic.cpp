// EditLedgerClassic is the edition for the earlier host version: 8-bit texts,
// short identifiers, its own registry key and identifier rules, no VELANO II
// mode, no lifecycle table, and index files beside the transaction tables.
#include "editledger/exchange/check_report_print.h"
#include "editledger/photos/photo_editing.h"
#include "editledger/transactions/edition.h"

namespace kx::editledger {

const Edition& thisEdition() {
  static const Edition edition = [] {
    Edition e = editLedgerEdition();
    e.libraryFile = "EditLedgerClassic.dll";
    e.registryKey = "Software\\nordvik\\kartix\\3.2\\VELANO2";
    e.kennungBufferSize = 31;
    e.argText = ArgText::Ansi;
    e.federalStates = false;
    e.velanoIIMode = false;
    e.classicKennungRules = true;
    e.alwaysChooseTransaction = true;
    e.creationNeedsOnlyTransactionIDTable = true;
    e.transactionNameOptional = true;
    e.rowsByKennung = true;
    e.releaseOnlyEditableStatuses = true;
    e.assignmentKeepsRow = true;
    e.switchNeedsOneSelected = true;
    e.uniqueFreeKennungen = true;
    e.deletionHonoursImport = false;
    e.createsLifecycleTable = false;
    e.usesIndexFiles = true;
    // The exchange with the back office in its classic form.
    e.exportPathDefaultsToProject = false;
    e.gkStreifenByState = false;
    e.exportBooleanTexts = false;
    e.importRepairsCodePage = false;
    e.printedCheckReport = &ShowPrintedCheckReport;
    // The photo window and the pictures in their classic form.
    e.coordinateSpinBoxes = true;
    e.captureScaledByEasting = true;
    e.captureDeletesPointAtOnce = true;
    e.captureDisablesButton = false;
    e.photoSaveRedraws = false;
    e.pictureCopiesOverwrite = false;
    e.actionListUnderFullName = true;
    e.fotoListEmptiedWhenPresent = true;
    e.fotoListQuelleWidth = 255;
    e.exportListsIgnoreStatus = true;
    e.fotoListByFieldNames = true;
    e.photoEvents = &photoProjectEvents();
    return e;
  }();
  return edition;
}

}  // namespace kx::editledger
