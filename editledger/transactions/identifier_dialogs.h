#pragma once
// The dialogs that choose transactions and identifiers or compose them.
// Each is a form model with its behaviour; callers create one per use.
#include <cstdint>
#include <string>
#include <vector>

#include "editledger/transactions/identifier_dialog_layouts.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/ui/form.h"

namespace kx::editledger {

// "Kennung wählen": one of the permitted identifiers for an object.
class TformGetKennung : public ui::Form {
 public:
  TformGetKennung();
  // Fills "zulässige Kennungen" and shows the edited object's identifier.
  void setup(const std::vector<std::string>& kennungen, const std::string& originalKennung);
};

// "Kennung für neues Objekt": the transaction and the identifier of a new
// object (outside Brandenburg).
// Its look is TFormGetTIDAndKennungLayout's.
class TFormGetTIDAndKennung : public TFormGetTIDAndKennungLayout {
 public:
  TFormGetTIDAndKennung();

  int32_t lngOKLToBeCreated = 0;  // class of the object to create
  int32_t AktTID = -1;            // transaction whose identifiers are listed

  // TID of the selected transaction entry, -1 when none.
  int32_t selectedTID() const;
  // The selected identifier, trimmed; empty when none.
  std::string selectedKennung() const;

 protected:
  virtual void TransactionClick();
  void fillKennungen(const std::vector<std::string>& kennungen);
  void updateButtons();
};

// The same with a map-sheet filter, used in Brandenburg.
class TFormGetTIDAndKennungNeu : public TFormGetTIDAndKennung {
 public:
  TFormGetTIDAndKennungNeu();

  std::string mBundesland;  // set by the caller

 protected:
  void TransactionClick() override;

 private:
  bool passesFilter(const std::string& kennung) const;
};

// "Objektkennung eingeben": the Brandenburg identifier of a new object.
class TFormGetKennungBB : public ui::Form {
 public:
  TFormGetKennungBB();

  // Checks the inputs (errors shown, the first stops the check) and writes
  // number and map sheet back normalised.
  bool CheckInputs();
  // After a successful check: the proposal into "Neue Kennung:".
  void CalcKennung();
  // The identifier after OK.
  std::string kennung() const;

 private:
  void LoadInputs();
  void StoreInputs();
  void WeiterClick();
};

// "GK-Streifen ": the Gauss-Krueger strip when the project does not tell it.
class TFormGetGKStreifen : public ui::Form {
 public:
  TFormGetGKStreifen();
};

// "Transaktion wählen".
class TFormGetTID : public ui::Form {
 public:
  TFormGetTID();
  void setTransactions(const std::vector<TTransactionEntry>& entries);
  int32_t selectedTID() const;  // -1 none
};

}  // namespace kx::editledger
