/*
 * Protects objects in a transaction from unwanted edits and records the wanted ones. An identifier
 * change is handled in two steps: the old identifier is stored before it, then compared afterwards
 * and put back if the list knows it. Between the steps blnDoNotSetChangeFlag keeps table posts
 * from marking the object as changed. SwitchKennungProc is the permitted way to another
 * identifier, and the remaining hooks end in SetChangedFlag, which works on the host's active
 * object.
 */
#include "editledger/transactions/edit_guards.h"

#include "editledger/transactions/edition.h"
#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/module_state.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/scoped_flag.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

bool CheckStatusProc(int32_t id) {
  // Only the read-only status refuses; an object with any other status, or none in the list, may
  // be edited.
  if (TTransactionTables::ofProject().GetObjectStatus(KennungOfId(id)) != cObjectReadOnly) return true;
  ui::showWarning("Das Objekt ist lesend gesperrt. Seine Geometrie darf nicht verändert werden!");
  return false;
}

// ---------------------------------------------------------------- identifier-change guard
//
// The plug-in's own identifier changes (switch, assignment, the revert
// below) raise the same host events; they are recognised by
// blnChangingKennungInternal and pass unguarded, so that a revert never
// reverts itself and the plug-in's changes are not undone.

void BeforeChangeKennungProc(int32_t id) {
  TModuleState& s = moduleState();
  if (s.blnChangingKennungInternal) return;
  // Stays set until AfterChangeKennungProc clears it, so the two calls must come as a pair.
  s.blnDoNotSetChangeFlag = true;
  s.strOldKennung = KennungOfId(id);
}

void AfterChangeKennungProc(int32_t id) {
  TModuleState& s = moduleState();
  if (s.blnChangingKennungInternal) return;
  TTransactionTables tables = TTransactionTables::ofProject();
  // Protected: identifiers the back office knows, and those an object of a
  // transaction was switched to.
  const bool isProtected =
      tables.IsKennungInTransactionList(s.strOldKennung) ||
      (!thisEdition().rowsByKennung && tables.IsOriginalKennungInList(s.strOldKennung));
  if (tables.TransactionListExists() && isProtected &&
      KennungOfId(id) != s.strOldKennung) {
    ui::showWarning("Das Objekt " + s.strOldKennung + " ist bereits einer Transaktion zugewiesen. " +
                    "Seine Kennung darf daher nicht geändert werden.");
    const std::string old = s.strOldKennung;
    // The revert raises the same events again; with the flag set both guards return at once and
    // strOldKennung is not overwritten.
    ScopedFlag internal(s.blnChangingKennungInternal);
    MySetKennung(id, old);
  }
  // Cleared only after the revert, so posts raised by it do not mark the object either.
  s.blnDoNotSetChangeFlag = false;
}

// One hook serves both steps: the first call for a change stores the old identifier, the second
// checks the new one. blnBeforeChangeKennungDone tells them apart.
bool UpdateKennungPreCorrectionProc(int32_t id) {
  TModuleState& s = moduleState();
  if (s.blnChangingKennungInternal) {
    // An internal change resets the pairing, so the next call from outside counts as a first step.
    s.blnBeforeChangeKennungDone = false;
    return true;
  }
  if (!s.blnBeforeChangeKennungDone) {
    BeforeChangeKennungProc(id);
    s.blnBeforeChangeKennungDone = true;
    return true;
  }
  AfterChangeKennungProc(id);
  s.blnBeforeChangeKennungDone = false;
  return true;
}

// ---------------------------------------------------------------- switch

void SwitchKennungProc() {
  TModuleState& s = moduleState();
  if (thisEdition().switchNeedsOneSelected && kxGetNrOfSelectedGeoObjects() != 1) {
    ui::showWarning("Es muss genau ein Objekt selektiert sein!");
    return;
  }
  ui::WaitCursor wait;
  const int32_t id = kxGetActiveGeoObject();
  if (id <= 0) {
    // The normal cursor comes back before each message or dialog.
    wait.restore();
    ui::showWarning("Kein aktives Objekt gefunden!");
    return;
  }
  TTransactionTables tables = TTransactionTables::ofProject();
  const std::string kennung = KennungOfId(id);
  const int32_t tid = tables.GetTIDOfObject(kennung);
  if (tid < 0) {
    wait.restore();
    ui::showWarning("Es konnte keine Transaktion für das Objekt ermittelt werden!");
    return;
  }
  const int32_t status = tables.GetObjectStatus(kennung);
  if (status != cObjectVelano && status != cObjectKartix) {
    wait.restore();
    ui::showWarning("Das Objekt muss schreibend gesperrt oder neu sein!");
    return;
  }
  wait.restore();
  const std::string newKennung = GetFreeKennung(kennung, tid, id);
  // Nothing has been changed up to here, so leaving needs no undoing.
  if (newKennung.empty() || newKennung == cKennungStop) return;
  ui::WaitCursor working;
  // The list first: an identifier it cannot hold is not given to the object.
  if (!tables.UpdateKennungInTransactionList(kennung, newKennung)) return;
  {
    ScopedFlag internal(s.blnChangingKennungInternal);
    MySetKennung(id, newKennung);
  }
  // The pool is exchanged last: the old identifier becomes free in the object's transaction and
  // the new one is no longer offered.
  tables.SetFreeKennung(tid, kennung);
  tables.DeleteFreeKennung(newKennung);
  kxDeselectAll();
  kxAddToSelection(id);
  working.restore();
}

// ---------------------------------------------------------------- marking changes

void SetChangedFlag() {
  TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionListExists()) return;
  tables.MarkChanged(KennungOfId(kxGetActiveGeoObject()));
}

void GeometryChangedProc(int32_t id) {
  kxAddToSelection(id);
  // SetChangedFlag takes no ID and marks the active object, so the changed object must be made
  // active first.
  kxSetActiveObject(id);
  SetChangedFlag();
}

void AfterEditObjectProc() { SetChangedFlag(); }

void OnTablePostProc(const std::string& table, int32_t code) {
  // The photo handler is told of every post, also during an identifier change; only the marking
  // below is held back.
  if (const PhotoEvents* photos = thisEdition().photoEvents) photos->onTablePost(table, code);
  if (!moduleState().blnDoNotSetChangeFlag) SetChangedFlag();
}

}  // namespace kx::editledger
