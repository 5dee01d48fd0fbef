#pragma once
// TFormGetTIDs4Export: the choice of the transactions an export writes.
#include <cstdint>
#include <vector>

#include "foundation/ui/form.h"
#include "jobbridge/datamodule/datamodule.h"

namespace kx::jobbridge {

class TFormGetTIDs4Export : public ui::Form {
 public:
  TFormGetTIDs4Export();
  // One entry per transaction, each carrying its TID.
  void Fill(const std::vector<TTaskListEntry>& tasks);
  // The TID of every selected entry, in list order.
  std::vector<int32_t> SelectedTIDs() const;

 private:
  void lbTasksDblClick();
};

}  // namespace kx::jobbridge
