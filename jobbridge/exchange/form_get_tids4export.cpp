/*
 * Builds the modal dialog in which the user picks the transactions to export. Each list entry
 * carries its TID as item data, so Fill has to run before the dialog is shown, and SelectedTIDs
 * can read the ids back without parsing the entry texts.
 */
#include "jobbridge/exchange/form_get_tids4export.h"

namespace kx::jobbridge {

TFormGetTIDs4Export::TFormGetTIDs4Export() : ui::Form("TFormGetTIDs4Export", "Transaktion wählen") {
  clientWidth = 299;
  clientHeight = 201;
  add(ui::ControlKind::Label, "Label1", "Wählen Sie die Transaktionen für den Export").bounds = {8, 8, 283, 13};
  auto& list = add(ui::ControlKind::ListBox, "lbTasks");
  list.multiSelect = true;
  list.bounds = {8, 27, 283, 129};
  list.onDblClick = [this] { lbTasksDblClick(); };
  auto& ok = add(ui::ControlKind::Button, "BtnOK", "OK");
  ok.modalResult = ui::mrOk;
  ok.bounds = {135, 166, 75, 25};
  // The Escape key closes the dialog through this button.
  auto& cancel = add(ui::ControlKind::Button, "BtnCancel", "Abbrechen");
  cancel.modalResult = ui::mrCancel;
  cancel.bounds = {216, 166, 75, 25};
}

void TFormGetTIDs4Export::Fill(const std::vector<TTaskListEntry>& tasks) {
  auto& list = control("lbTasks");
  list.clearItems();
  for (const auto& task : tasks) list.addItem(task.text, task.TID);
}

// OK can close the dialog with nothing selected, so the result may be empty.
std::vector<int32_t> TFormGetTIDs4Export::SelectedTIDs() const {
  const auto& list = control("lbTasks");
  std::vector<int32_t> tids;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (list.isSelected(static_cast<int>(i))) tids.push_back(static_cast<int32_t>(list.itemData[i]));
  return tids;
}

// A double click counts as OK, but with itemIndex below 0 the dialog stays open.
void TFormGetTIDs4Export::lbTasksDblClick() {
  if (control("lbTasks").itemIndex >= 0) close(ui::mrOk);
}

}  // namespace kx::jobbridge
