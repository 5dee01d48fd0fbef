#pragma once
// The export convention: every export of every plug-in goes through
// exportShell, which reads nothing itself but keeps the rules in one place:
// the busy flag where a plug-in asks for one, no exception ever leaves an
// export (the reporting guard shows it in an error box), and the 16-bit
// result (-1 true, 0 false).
//
// An export names itself once, and the shell learns the name from it:
//   KX_EXPORT ShowObjStatus(kx::KxArg, kx::KxArg, kx::KxArg) {
//     return KX_SHELL(kx::kTrue, [] { ShowObjStatusProc(); });
//   }
#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/scoped_flag.h"

#if defined(_WIN32)
#define KX_PLUGIN_API
#else
#define KX_PLUGIN_API __attribute__((visibility("default")))
#endif

// Declares an export: KX_EXPORT Name(kx::KxArg a1, kx::KxArg a2, kx::KxArg a3) { ... }
#define KX_EXPORT extern "C" KX_PLUGIN_API int16_t KX_CALL

// Inside an export: exportShell with the export's own name. The arguments
// after the name: [busy flag,] usual result, procedure.
#define KX_SHELL(...) ::kx::exportShell(__func__, __VA_ARGS__)

namespace kx {

// One argument slot: the host's 32-bit argument, pointer-wide here.
using KxArg = intptr_t;
using ExportFn = int16_t(KX_CALL*)(KxArg, KxArg, KxArg);

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

inline int16_t toResult(bool value) { return value ? kTrue : kFalse; }

// The low 16 bits of an argument (event codes, geometry types, wParam).
inline uint16_t low16(KxArg arg) { return static_cast<uint16_t>(static_cast<uintptr_t>(arg) & 0xFFFF); }
inline int32_t asInt32(KxArg arg) { return static_cast<int32_t>(arg); }
template <class T>
T* asPointer(KxArg arg) { return reinterpret_cast<T*>(arg); }

// Texts in export arguments: zero-terminated UTF-16 or 8-bit (Windows-1252),
// fixed per deliverable.
enum class ArgText { Utf16, Ansi };

// The text an argument points at, as UTF-8; empty for a null pointer.
std::string argText(KxArg arg, ArgText encoding);
// Copies text (UTF-8) into the buffer an argument points at: at most capacity
// characters, then a terminating zero. Nothing happens for a null buffer or a
// capacity below 0.
void writeArgText(KxArg buffer, KxArg capacity, const std::string& text, ArgText encoding);

// Copies text (UTF-8) into an 8-bit host buffer of the given capacity
// (characters before the terminating zero), converted to Windows-1252.
void copyToAnsiBuffer(char* buffer, int capacity, const std::string& text);

namespace detail {
template <class R>
int16_t asExportResult(R value) {
  if constexpr (std::is_same_v<R, bool>)
    return toResult(value);
  else
    return static_cast<int16_t>(value);
}
}  // namespace detail

// Runs the procedure of an export. `usual` is the export's usual result,
// returned for procedures without result and after an exception.
template <class Fn>
int16_t exportShell(const char* exportName, int16_t usual, Fn&& procedure) noexcept {
  return reportingGuard(
      usual,
      [&]() -> int16_t {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
          procedure();
          return usual;
        } else {
          return detail::asExportResult(procedure());
        }
      },
      exportName);
}

// The same with a busy flag: an export entered while its flag is set returns
// -1 at once without any effect; otherwise the flag is set for the work and
// cleared on every way out.
template <class Fn>
int16_t exportShell(const char* exportName, BusyFlag& busy, int16_t usual, Fn&& procedure) noexcept {
  if (busy.set) return kTrue;
  ScopedFlag guard(busy.set);
  return exportShell(exportName, usual, std::forward<Fn>(procedure));
}

}  // namespace kx
