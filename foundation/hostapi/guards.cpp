#include "foundation/hostapi/guards.h"

#include <exception>

#include "foundation/ui/backend.h"

namespace kx {

void showErrorBox(const std::string& text) noexcept {
  try {
    ui::messageBoxWithDefaultCursor(ui::MsgKind::Error, text);
  } catch (...) {
    // The error box is the last resort: nothing may leave it.
  }
}

namespace detail {

void reportCurrentException(const char* context) noexcept {
  std::string text;
  try {
    throw;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  if (text.empty()) text = context ? std::string("Unbekannter Fehler in ") + context : "Unbekannter Fehler";
  showErrorBox(text);
}

}  // namespace detail
}  // namespace kx
