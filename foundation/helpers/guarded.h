#pragma once
// Helpers never fail towards their callers: the work runs here, and any
// exception becomes the helper's failure result.
#include <utility>

namespace kx::detail {

template <class R, class Fn>
R guarded(R failure, Fn&& work) noexcept {
  try {
    return std::forward<Fn>(work)();
  } catch (...) {
    return failure;
  }
}

template <class Fn>
void guardedVoid(Fn&& work) noexcept {
  try {
    std::forward<Fn>(work)();
  } catch (...) {
  }
}

}  // namespace kx::detail
