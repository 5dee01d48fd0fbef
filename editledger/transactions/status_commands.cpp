/*
 * Runs two commands on the transaction list: one reports transaction and status of the active
 * object, the other asks for a status and replaces the host's selection with the objects that have
 * it. Both stop with a warning when the list's file is missing. The index in the dialog's radio
 * group is itself the status number, so it goes unconverted into the registry and the query.
 */
#include "editledger/transactions/status_commands.h"

#include "editledger/transactions/edition.h"
#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {
constexpr const char* kNoTransactionList = "Es konnte keine Transaktionsliste gefunden werden!";
constexpr const char* kSection = "VL2Transaktionen";
}  // namespace

TformGetStatus::TformGetStatus() : Form("TformGetStatus", "Status angeben") {
  add(ui::ControlKind::Label, "Label1", "Geben Sie den Status an, den die zu");
  add(ui::ControlKind::Label, "Label2", "selektierenden Objekte besitzen sollen.");
  auto& group = add(ui::ControlKind::RadioGroup, "rgStatus", " Status für Selektion ");
  // The order is fixed by the status constants: index 0 is cObjectReadOnly, 1 cObjectVelano, 2
  // cObjectKartix. Reordering would select the wrong objects and misread the stored choice.
  group.items = {"lesend gesperrt", "schreibend", "neu"};
  add(ui::ControlKind::Button, "btnWeiter", "Weiter").modalResult = ui::mrOk;
  add(ui::ControlKind::Button, "btnAbbrechen", "Abbrechen").modalResult = ui::mrCancel;
  const int stored = ReadIntFromRegistry(thisEdition().registryKey, kSection, "SelectStatus", 0);
  // A stored value outside 0 to 2, say 3, falls back to the first entry.
  group.itemIndex = stored >= 0 && stored < static_cast<int>(group.items.size()) ? stored : 0;
  control("btnWeiter").onClick = [this] {
    WriteIntToRegistry(thisEdition().registryKey, kSection, "SelectStatus", control("rgStatus").itemIndex);
  };
}

void ShowObjStatusProc() {
  const int32_t id = kxGetActiveGeoObject();
  if (id <= 0) {
    ui::showWarning("Es konnte kein aktives Objekt ermittelt werden!");
    return;
  }
  TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionListExists()) {
    ui::showWarning(kNoTransactionList);
    return;
  }
  const std::string kennung = KennungOfId(id);
  // Tested beforehand because ReadObjectMetadata leaves m at its defaults without a row, and the
  // text would then name transaction -1.
  if (!tables.IsKennungInTransactionList(kennung)) {
    ui::showInformation("Das Objekt " + kennung + " ist nicht in der Transaktionsliste eingetragen!");
    return;
  }
  TObjectMetadata m;
  tables.ReadObjectMetadata(kennung, m);
  std::string text = "Das Objekt " + kennung + " ist in der Transaktion " + std::to_string(m.TID) + "\n\r";
  switch (m.Schreibend) {
    case cObjectReadOnly: text += "mit dem Status 'lesend' für die Bearbeitung gesperrt."; break;
    case cObjectVelano: text += "mit dem Status 'schreibend' zur Bearbeitung freigegeben."; break;
    case cObjectKartix: text += "mit dem Status 'neu' aufgenomen."; break;
    // Status 3, for one, adds nothing: the message ends after the transaction number.
    default: break;
  }
  ui::showInformation(text);
}

void SelectByStatusProc() {
  TformGetStatus form;
  if (form.showModal() != ui::mrOk) return;
  const int status = form.control("rgStatus").itemIndex;
  if (status < 0) return;
  TTransactionTables tables = TTransactionTables::ofProject();
  if (!tables.TransactionListExists()) {
    ui::showWarning(kNoTransactionList);
    return;
  }
  // -1 asks for the status across all transactions.
  const auto rows = tables.GetObjectsByStatus(status, -1);
  if (rows.empty()) {
    ui::showWarning("Es gibt keine Objekte mit dem Status " + StatusWord(status) + ".");
    return;
  }
  // The old selection is dropped only now, so the earlier exits leave it as it was.
  kxBeginUpdate();
  kxDeselectAll();
  for (const auto& row : rows) kxAddToSelection(MyGetIDFromKennung(row.Kennung));
  kxEndUpdate();
  kxRedraw();
}

}  // namespace kx::editledger
