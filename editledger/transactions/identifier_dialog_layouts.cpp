/*
 * Sets up the controls of the identifier dialog and fills its transaction list. The buttons carry
 * only modal results; a derived form attaches behaviour through the control names.
 */
#include "editledger/transactions/identifier_dialog_layouts.h"

namespace kx::editledger {

using ui::ControlKind;

TFormGetTIDAndKennungLayout::TFormGetTIDAndKennungLayout()
    : Form("TFormGetTIDAndKennung", "Kennung für neues Objekt") {
  add(ControlKind::Label, "lblTransaktion", "Transaktion");
  add(ControlKind::ListBox, "lbTransActions");
  add(ControlKind::Label, "lblKennung", "Kennung");
  add(ControlKind::ListBox, "lbKennungen").sorted = true;
  add(ControlKind::Button, "btnOK", "Kennung übernehmen").modalResult = ui::mrOk;
  add(ControlKind::Button, "btnKeineTID", "Keine TID").modalResult = ui::mrIgnore;
  add(ControlKind::Button, "btnAbbrechen", "Abbrechen").modalResult = ui::mrCancel;
}

// Each TID is kept as item data beside its text. An empty list selects nothing, so no click runs.
void TFormGetTIDAndKennungLayout::setTransactions(const std::vector<TTransactionEntry>& entries) {
  auto& list = control("lbTransActions");
  list.clearItems();
  for (const auto& e : entries) list.addItem(e.text, e.TID);
  if (!list.items.empty()) select("lbTransActions", 0);
}

}  // namespace kx::editledger
