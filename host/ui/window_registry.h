#pragma once
// What a UI backend keeps of the windows it shows: the non-modal forms open
// now and the timers switched on, in the order they came.
#include <string>
#include <vector>

#include "foundation/ui/form.h"

namespace kx::hostui {

class WindowRegistry {
 public:
  // True when the form was not open before.
  bool addForm(ui::Form& form);
  // True when the form was open.
  bool removeForm(ui::Form& form);
  ui::Form* findForm(const std::string& className) const;
  const std::vector<ui::Form*>& forms() const { return forms_; }

  // A timer was switched on or off (or is being destroyed).
  void timerChanged(ui::Timer& timer);
  // Fires every timer switched on once; a timer may switch itself or others off while firing.
  void fireTimers();
  size_t activeTimers() const { return timers_.size(); }

 private:
  std::vector<ui::Form*> forms_;
  std::vector<ui::Timer*> timers_;
};

}  // namespace kx::hostui
