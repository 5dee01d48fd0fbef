#pragma once
// How the identifier dialogs look: caption, controls and their fixed
// properties, without the behaviour that needs the project (identifier_dialogs.h
// adds it). Kept apart so the dialogs can be shown without a project.
#include <vector>

#include "editledger/transactions/transaction_tables.h"
#include "foundation/ui/form.h"

namespace kx::editledger {

// "Kennung für neues Objekt": the transactions, the identifiers of the chosen
// one, and the buttons.
class TFormGetTIDAndKennungLayout : public ui::Form {
 public:
  TFormGetTIDAndKennungLayout();

  // Fills "Transaktion", selects the first entry and runs its click.
  void setTransactions(const std::vector<TTransactionEntry>& entries);
};

}  // namespace kx::editledger
