#pragma once
// Status of objects in the transactions: shown for the active object, or all
// objects of a status selected.
#include "foundation/ui/form.h"

namespace kx::editledger {

// "Status angeben": the status whose objects are to be selected.
class TformGetStatus : public ui::Form {
 public:
  TformGetStatus();
};

void ShowObjStatusProc();
void SelectByStatusProc();

}  // namespace kx::editledger
