/*
 * Keeps the transaction list in step with objects that are created, deleted or assigned.
 * BeforeCreateObjectProc settles the transaction and identifier and leaves the transaction in
 * TargetTID; once the object exists, InsertInTransActionListProc reads TargetTID and writes the
 * row. Deletion either marks a row as deleted or removes it, and may give the identifier back to
 * the pool. Assignment first collects identifiers through a host iteration and then moves the
 * objects one by one. The module state carries TargetTID, the assignment list and the
 * temporary-object flags between these host calls.
 */
#include "editledger/transactions/creation.h"

#include <vector>

#include "editledger/transactions/edition.h"
#include "editledger/transactions/identifier_dialogs.h"
#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/module_state.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/scoped_flag.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {

// The row of an object new in a transaction: status 2, "NEW", no process number.
TObjectMetadata NewObjectRow(int32_t tid, int32_t id, const std::string& kennung) {
  // Originalkennung is left at its default; callers fill it in when the identifier is already
  // known to the list.
  TObjectMetadata m;
  m.TID = tid;
  m.KartixID = id;
  m.Vorgangsnummer = -1;
  m.Schreibend = cObjectKartix;
  m.Kennung = kennung;
  m.Changed = cActionNew;
  return m;
}

}  // namespace

bool VelanoIIMode() {
  // A missing entry reads as 0, which leaves the mode off.
  return thisEdition().velanoIIMode && ReadIntFromApplicatIni("VELANO II", "VL2Transaktion", 0) >= 1;
}

int32_t GetTransaktionsID(bool autoChoose) {
  // -1 stands alike for a missing table, an empty list and a cancelled dialog, so callers need
  // only test for a negative number.
  TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionIDTableExists()) return -1;
  const auto transactions = tables.GetTransactions();
  if (transactions.empty()) return -1;
  if (transactions.size() == 1 && autoChoose && !thisEdition().alwaysChooseTransaction)
    return transactions.front().ID;
  TFormGetTID form;
  form.setTransactions(tables.GetTransactionNames());
  if (form.showModal() != ui::mrOk) return -1;
  return form.selectedTID();
}

// ---------------------------------------------------------------- creation

namespace {

// Outside Brandenburg: "Kennung für neues Objekt".
bool BeforeCreateOutsideBrandenburg(int32_t classId, TGetNewKennung& record, const std::string& proposal) {
  TModuleState& s = moduleState();
  TTransactionTables tables = TTransactionTables::ofProject();
  // Without the lists the creation is still let through, with the host's own dialog. TargetTID is
  // then still -1 from BeforeCreateObjectProc, so no row is written afterwards.
  if (thisEdition().creationNeedsOnlyTransactionIDTable) {
    if (!tables.TransactionIDTableExists()) {
      ui::showWarning("Transaktionsliste nicht gefunden!");
      record.UseDialog = 1;
      return true;
    }
  } else if (!tables.TransactionIDTableExists() || !tables.KennungListExists()) {
    ui::showWarning("Transaktions- oder Kennungsliste nicht gefunden!");
    record.UseDialog = 1;
    return true;
  }
  std::string kennung = proposal;
  int32_t tid = -1;
  bool none = false;
  const auto names = tables.GetTransactionNames();
  if (!names.empty()) {
    TFormGetTIDAndKennung form;
    form.lngOKLToBeCreated = classId;
    form.setTransactions(names);
    const int result = form.showModal();
    // Identifier and transaction are judged separately. Ignore keeps the identifier but drops the
    // transaction; Cancel drops both, and the empty identifier then refuses the creation.
    tid = form.selectedTID();
    const std::string chosen = form.selectedKennung();
    if (!chosen.empty())
      kennung = chosen;
    else
      none = true;
    if (result == ui::mrIgnore) tid = -1;
    if (result == ui::mrCancel) {
      tid = -1;
      kennung.clear();
    }
  }
  // If the dialog gave no identifier, the proposal decides: with a proposal the creation goes on,
  // the record stays as it was and UseDialog is 1; without one it is refused.
  if (kennung.empty()) return false;
  if (tid >= 0) s.TargetTID = tid;
  if (!none) SetKennungOfRecord(record, kennung);
  record.UseDialog = none ? 1 : 0;
  return true;
}

// In Brandenburg: the identifier pool with the map-sheet filter, or the
// composed identifier.
bool BeforeCreateInBrandenburg(int32_t classId, TGetNewKennung& record, const std::string& bundesland) {
  TModuleState& s = moduleState();
  TTransactionTables tables = TTransactionTables::ofProject();
  bool result = true;
  if (!tables.TransactionIDTableExists()) ui::showWarning("Transaktionsliste nicht gefunden!");
  // With no identifiers to offer, the identifier is composed by GetKennungBB, and TargetTID keeps
  // its -1.
  if (!tables.KennungListExists() || tables.KennungListIsEmpty()) {
    if (!GetKennungBB(record)) result = false;
  } else {
    int32_t tid = -1;
    std::string kennung;
    if (!tables.GetTransactions().empty()) {
      TFormGetTIDAndKennungNeu form;
      form.lngOKLToBeCreated = classId;
      form.mBundesland = bundesland;
      form.setTransactions(tables.GetTransactionNames());
      const int result = form.showModal();
      tid = result == ui::mrOk ? form.selectedTID() : -1;
      // Cancel leaves the identifier empty, which leads to GetKennungBB below and not straight to
      // a refusal. Any other answer but OK keeps the identifier without a transaction.
      if (result != ui::mrCancel) kennung = form.selectedKennung();
    }
    if (!kennung.empty()) {
      SetKennungOfRecord(record, kennung);
      s.TargetTID = tid;
    } else if (!GetKennungBB(record)) {
      result = false;
    }
  }
  record.UseDialog = 0;
  return result;
}

}  // namespace

bool BeforeCreateObjectProc(int32_t classId, TGetNewKennung& record) {
  TModuleState& s = moduleState();
  record.UseDialog = 1;
  // Tested first, so that a temporary object raises no question about transaction or identifier.
  if (s.blnTempObjectCreation) {
    record.UseDialog = 0;
    return true;
  }
  if (VelanoIIMode()) {
    record.UseDialog = 0;
    // The creation goes on even if this yields -1; the object then gets no row.
    s.TargetTID = GetTransaktionsID(true);
    return true;
  }
  const std::string proposal = KennungOfRecord(record);
  // Clears the target of an earlier creation; otherwise an object created without a transaction
  // would be entered in the previous one.
  s.TargetTID = -1;
  const std::string bundesland = thisEdition().federalStates ? GetBundesland() : std::string();
  if (bundesland != cBrandenburg) return BeforeCreateOutsideBrandenburg(classId, record, proposal);
  return BeforeCreateInBrandenburg(classId, record, bundesland);
}

bool TakeTemporaryObject(int32_t id) {
  TModuleState& s = moduleState();
  if (!s.blnTempObjectCreation) return false;
  // Cleared before the object is handled, so the next object built counts as an ordinary one
  // again.
  s.blnTempObjectCreation = false;
  // The object was no longer wanted by the time it was built, so it is deleted and no ID is kept.
  if (s.blnTempObjectUnwanted) {
    s.blnTempObjectUnwanted = false;
    s.TempObjectKARTIXID = -1;
    kxDeleteObject(id);
  } else {
    s.TempObjectKARTIXID = id;
  }
  kxRedraw();
  return true;
}

bool InsertInTransActionListProc(int32_t id) {
  TModuleState& s = moduleState();
  TTransactionTables tables = TTransactionTables::ofProject();
  // A negative TargetTID means that no transaction was chosen; the object stays out of the list.
  if (!tables.TransactionListExists() || s.TargetTID < 0) return false;
  const std::string kennung = KennungOfId(id);
  TObjectMetadata m = NewObjectRow(s.TargetTID, id, kennung);
  const bool known = thisEdition().rowsByKennung ? tables.IsKennungInTransactionList(kennung)
                                                 : tables.IsOriginalKennungInList(kennung);
  if (known) {
    // A delivered object deleted in the field comes back under its identifier.
    if (tables.GetChangedOfKennung(kennung) == cActionDeleted) {
      m.Changed = cActionUpdated;
      m.Schreibend = cObjectVelano;
    }
    m.Originalkennung = tables.GetOriginalKennung(kennung);
  }
  // The identifier leaves the pool only after its row is written. After a failed write it is still
  // free.
  if (!tables.WriteObjectMetadata(m)) return false;
  tables.DeleteFreeKennung(kennung);
  return true;
}

void DeleteFromTransActionListProc(int32_t id) {
  const Edition& edition = thisEdition();
  TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionListExists()) return;
  // In such editions, deletions during an import leave the list untouched.
  if (edition.deletionHonoursImport && moduleState().blnImportActive) return;
  const std::string kennung = KennungOfId(id);
  // Known to the back office under this identifier, or switched to it in the field.
  const bool known = !edition.rowsByKennung && tables.IsOriginalKennungInList(kennung);
  if (!known && !tables.IsKennungInTransactionList(kennung)) return;
  TObjectMetadata m;
  tables.ReadObjectMetadata(kennung, m);
  // Kept because m.Schreibend is overwritten below, while the release test needs the status from
  // before the deletion.
  const int32_t status = m.Schreibend;
  // A delivered object keeps its row, marked as deleted, which lets InsertInTransActionListProc
  // revive it later. An object new in the transaction loses its row altogether.
  if (m.Schreibend == cObjectVelano) {
    m.Schreibend = cObjectDeleted;
    m.Changed = cActionDeleted;
    if (known)
      tables.WriteObjectMetadata(m);
    else
      tables.SetObjectState(kennung, m.Schreibend, m.Changed);
  } else if (m.Schreibend == cObjectKartix) {
    tables.DeleteObjectEntry(kennung);
  }
  // Read-only objects (and identifiers without a row of their own) keep everything.
  const bool releases = edition.releaseOnlyEditableStatuses
                            ? status == cObjectVelano || status == cObjectKartix
                            : status >= 0 && status != cObjectReadOnly;
  // The identifier returns to the pool of the transaction named in its row.
  if (releases && edition.deletionReleasesKennung) tables.SetFreeKennung(m.TID, kennung);
}

// ---------------------------------------------------------------- assignment

void AssignToTransactionProc() {
  TModuleState& s = moduleState();
  const int32_t n = kxGetNrOfSelectedGeoObjects();
  if (n <= 0) {
    ui::showInformation("Keine Objekte selektiert!");
    return;
  }
  if (!ui::confirm(std::to_string(n) + " Objekte sollen einer Transaktion zugewiesen werden. Weiter?")) return;
  // With false the user is asked even if there is only one transaction.
  s.TargetTID = GetTransaktionsID(false);
  if (s.TargetTID < 0) return;
  s.ListToAssign.emplace();
  // Drops the list on every way out of this function; after that CreateListToAssignProc ignores
  // its calls.
  struct ListEnd {
    ~ListEnd() { moduleState().ListToAssign.reset(); }
  } listEnd;
  MyIterateObjects(false, thisEdition().libraryFile, "CreateListToAssign");
  // The list is copied: assigning raises host events that must not change it.
  const std::vector<std::string> kennungen = *s.ListToAssign;
  // A stop leaves the objects assigned so far in their new transaction.
  for (const auto& k : kennungen)
    if (!AssignObject(k)) break;
}

void CreateListToAssignProc(const TKXObjectData& data) {
  TModuleState& s = moduleState();
  if (!s.ListToAssign) return;
  const std::string kennung = data.Kennung ? cp::fromAnsi(data.Kennung) : std::string();
  const int32_t status = TTransactionTables::ofProject().GetObjectStatus(kennung);
  // Taken are objects with a negative status, new ones and those marked as deleted. Others, such
  // as read-only or delivered ones, are passed over without a message.
  if (status < 0 || status == cObjectKartix || status == cObjectDeleted) s.ListToAssign->push_back(kennung);
}

bool AssignObject(const std::string& kennung) {
  TModuleState& s = moduleState();
  const Edition& edition = thisEdition();
  TTransactionTables tables = TTransactionTables::ofProject();
  const int32_t id = MyGetIDFromKennung(kennung);
  kxSetActiveObject(id);
  std::string newKennung = kennung;
  // A new identifier is sought only if the edition provides for it, the object is not yet in the
  // target transaction and its present identifier is not valid there.
  if (edition.assignmentChoosesKennung && tables.GetTIDOfObject(kennung) != s.TargetTID &&
      !KennungIsValid(kennung, s.TargetTID)) {
    kxSetObjectClass(kxGetClassOf(id));
    newKennung = GetNewKennung(kennung, s.TargetTID, GetBundesland());
  }
  // An empty answer skips just this object, while cKennungStop ends the whole run.
  if (newKennung.empty()) return true;
  if (newKennung == cKennungStop) return false;

  TObjectMetadata old;
  // Read before the list changes: the old status and transaction are needed below to give the old
  // identifier back.
  tables.ReadObjectMetadata(kennung, old);

  if (edition.assignmentKeepsRow && tables.IsKennungInTransactionList(newKennung)) {
    tables.AssignExistingRow(newKennung, s.TargetTID);
  } else {
    TObjectMetadata m = NewObjectRow(s.TargetTID, id, newKennung);
    if (!edition.rowsByKennung && tables.IsOriginalKennungInList(newKennung))
      m.Originalkennung = tables.GetOriginalKennung(newKennung);
    // An identifier the list cannot hold stays where it was.
    if (!tables.WriteObjectMetadata(m)) return true;
  }
  if (edition.assignmentChoosesKennung) tables.DeleteFreeKennung(newKennung);

  if (newKennung != kennung || edition.assignmentKeepsRow) {
    // A new object of another transaction moves: its old row and identifier
    // go back, as when it is deleted there.
    if (newKennung != kennung && old.Schreibend == cObjectKartix) {
      tables.DeleteObjectEntry(kennung);
      tables.SetFreeKennung(old.TID, kennung);
    }
    // Lets the identifier guards recognise the change as the plug-in's own; they would otherwise
    // treat it as a user's change and could revert it.
    ScopedFlag internal(s.blnChangingKennungInternal);
    MySetKennung(id, newKennung);
  }
  return true;
}

// ---------------------------------------------------------------- temporary object

void AfterKARTIXCommandProc(int32_t command, int32_t, int32_t wParam) {
  TModuleState& s = moduleState();
  // Only the low 16 bits of wParam are compared, so 0x30005 would count as 5. With the flags
  // cleared, the next object built is not mistaken for the temporary one.
  if (s.blnTempObjectCreation && command == KX_CMD_BUILDOBJECT && (wParam & 0xFFFF) == KX_BO_CANCEL) {
    s.TempObjectKARTIXID = -1;
    s.blnTempObjectCreation = false;
    s.blnTempObjectUnwanted = false;
  }
}

}  // namespace kx::editledger
