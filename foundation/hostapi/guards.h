#pragma once
// The two guards around work that must not fail towards its caller.
//
// silentGuard: the helpers' policy. Any exception becomes the fallback
// value; nothing is shown.
// reportingGuard: the policy of exports and of statements that go on after
// a failure. The exception's text is shown in an error box, the default
// cursor restored first, and the fallback value returned.
#include <concepts>
#include <string>
#include <type_traits>
#include <utility>

namespace kx {

// Restores the default cursor, then shows text in an error box. Never throws.
void showErrorBox(const std::string& text) noexcept;

namespace detail {
// Shows the current exception (called inside a catch block). An exception
// without text is shown as "Unbekannter Fehler in " + context.
void reportCurrentException(const char* context) noexcept;
}  // namespace detail

template <class R, class Fn>
  requires std::invocable<Fn&>
R silentGuard(R fallback, Fn&& work) noexcept {
  try {
    return work();
  } catch (...) {
    return fallback;
  }
}

template <class Fn>
  requires std::invocable<Fn&>
void silentGuard(Fn&& work) noexcept {
  try {
    work();
  } catch (...) {
  }
}

template <class R, class Fn>
  requires std::invocable<Fn&>
R reportingGuard(R fallback, Fn&& work, const char* context = nullptr) noexcept {
  try {
    return work();
  } catch (...) {
    detail::reportCurrentException(context);
  }
  return fallback;
}

template <class Fn>
  requires std::invocable<Fn&>
void reportingGuard(Fn&& work, const char* context = nullptr) noexcept {
  try {
    work();
  } catch (...) {
    detail::reportCurrentException(context);
  }
}

}  // namespace kx
