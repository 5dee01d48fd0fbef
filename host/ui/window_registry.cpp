/*
 * Keeps two lists in order of arrival, open forms and enabled timers, as raw pointers that it does
 * not own. An entry therefore has to be taken out before its object is destroyed.
 */
#include "host/ui/window_registry.h"

#include <algorithm>

namespace kx::hostui {

bool WindowRegistry::addForm(ui::Form& form) {
  if (std::find(forms_.begin(), forms_.end(), &form) != forms_.end()) return false;
  forms_.push_back(&form);
  return true;
}

bool WindowRegistry::removeForm(ui::Form& form) {
  auto it = std::find(forms_.begin(), forms_.end(), &form);
  if (it == forms_.end()) return false;
  forms_.erase(it);
  return true;
}

ui::Form* WindowRegistry::findForm(const std::string& className) const {
  for (ui::Form* f : forms_)
    if (f->className == className) return f;
  return nullptr;
}

void WindowRegistry::timerChanged(ui::Timer& timer) {
  auto it = std::find(timers_.begin(), timers_.end(), &timer);
  if (timer.enabled()) {
    if (it == timers_.end()) timers_.push_back(&timer);
  } else if (it != timers_.end()) {
    timers_.erase(it);
  }
}

void WindowRegistry::fireTimers() {
  // The round runs over a copy, since firing may change timers_. A timer switched on meanwhile
  // waits for the next round.
  const std::vector<ui::Timer*> now = timers_;
  for (ui::Timer* t : now)
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->fire();
}

}  // namespace kx::hostui
