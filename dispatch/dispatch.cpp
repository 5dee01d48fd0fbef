/*
 * Fans one host event out to a chain of plug-in functions. Each exported DispatchN passes its
 * number to DispatchProc, which reads the numbered sections of applicat.ini one by one and calls
 * their functions through CallDispatchEntry. The sections must be numbered from 1 without a gap,
 * because the first incomplete one ends the chain. No state is held here between two events.
 */
#include "dispatch/dispatch.h"

#include <exception>

#include "foundation/helpers/helpers.h"
#include "foundation/platform/dynlib.h"
#include "foundation/ui/backend.h"

namespace kx::dispatch {

bool GetDispatchEntry(const std::string& prefix, int k, DispatchEntry& entry) {
  const std::string section = prefix + std::to_string(k);
  entry.function = ReadStringFromApplicatIni(section, "Function", "");
  entry.library = ReadStringFromApplicatIni(section, "Library", "");
  return !entry.function.empty() && !entry.library.empty();
}

bool CallDispatchEntry(const std::string& library, const std::string& function, KxArg first,
                       KxArg second, KxArg third) {
  const std::string path = MyGetVerfahrenDir() + library;
  auto lib = platform::Library::load(path);
  if (!lib) {
    ui::showError("Verfahrensbibliothek " + library + " konnte nicht geöffnet werden!");
    return true;
  }
  auto fn = reinterpret_cast<ExportFn>(lib->symbol(function));
  if (!fn) {
    ui::showError("Funktion " + function + " in " + library + " konnte nicht gefunden werden!");
    return true;  // the library is unloaded when lib goes out of scope
  }
  // Only the low 16 bits of the answer count, so an answer of 0x10000 would be cut to 0 and read
  // as false.
  const auto answer = static_cast<uint16_t>(fn(first, second, static_cast<KxArg>(low16(third))));
  return answer != 0;
}

bool DispatchProc(int number, KxArg first, KxArg second, KxArg third) {
  const std::string prefix = "Dispatch" + std::to_string(number) + "_";
  bool result = true;
  DispatchEntry entry;
  for (int k = 1; GetDispatchEntry(prefix, k, entry); ++k) {
    // Dispatch1 calls every entry and ands the results; the others stop
    // calling at the first false.
    if (number != 1 && !result) continue;
    try {
      const bool answer = CallDispatchEntry(entry.library, entry.function, first, second, third);
      // For number 1 the answers true, false, true give false. For the others result is still true
      // here, so the answer can simply replace it.
      result = number == 1 ? (answer && result) : answer;
    } catch (const std::exception& e) {
      // A call that throws leaves result as it was, so the chain goes on with the next entry.
      ui::showPlain(e.what());
    } catch (...) {
      ui::showPlain("Unbekannter Fehler in " + entry.function);
    }
  }
  return result;
}

}  // namespace kx::dispatch

using kx::KxArg;
using kx::dispatch::DispatchProc;

#define KX_DISPATCH_EXPORT(n)                                                          \
  KX_EXPORT Dispatch##n(KxArg first, KxArg second, KxArg third) {                      \
    return KX_SHELL(kx::kTrue, [&] { return DispatchProc(n, first, second, third); }); \
  }

KX_DISPATCH_EXPORT(1)
KX_DISPATCH_EXPORT(2)
KX_DISPATCH_EXPORT(3)
KX_DISPATCH_EXPORT(4)
KX_DISPATCH_EXPORT(5)
KX_DISPATCH_EXPORT(6)
KX_DISPATCH_EXPORT(7)
KX_DISPATCH_EXPORT(8)
KX_DISPATCH_EXPORT(9)
KX_DISPATCH_EXPORT(10)
