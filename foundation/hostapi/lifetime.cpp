#include "foundation/hostapi/lifetime.h"

namespace kx {
namespace detail {
namespace {

// The holders of this library, in a list that needs no destruction: the
// unload hook below may run after the library's static objects are gone.
constinit HeldState* g_first = nullptr;

}  // namespace

HeldState::HeldState(Lifetime lifetime) : lifetime_(lifetime), next_(g_first) {
  if (g_first) g_first->previous_ = this;
  g_first = this;
}

HeldState::~HeldState() {
  if (previous_) previous_->next_ = next_;
  else g_first = next_;
  if (next_) next_->previous_ = previous_;
}

}  // namespace detail

void releaseProjectState() noexcept {
  for (detail::HeldState* h = detail::g_first; h; h = h->next_)
    if (h->lifetime_ == Lifetime::Project) h->release();
}

void releaseLibraryState() noexcept {
  releaseProjectState();
  for (detail::HeldState* h = detail::g_first; h; h = h->next_)
    if (h->lifetime_ == Lifetime::Library) h->release();
}

namespace {

// Runs when the library is unloaded, before its static objects are destroyed.
[[gnu::destructor]] void releaseOnUnload() { releaseLibraryState(); }

}  // namespace
}  // namespace kx
