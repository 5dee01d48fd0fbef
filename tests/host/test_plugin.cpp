// A small plug-in for the host's own tests: shows messages, reads and
// writes values, renames objects inside identifier events (to show the
// nesting), and collects iteration callbacks.
#include <string>
#include <vector>

#include "foundation/hostapi/export.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/ui/backend.h"

namespace {
std::vector<std::string> g_log;
int g_depth = 0;
kx::BusyFlag g_busy;
std::vector<int32_t> g_iterated;

std::string kennungOf(int32_t id) {
  char buffer[129] = {};
  TKXObjectData data{0, 0, 0, 0, buffer, 0, id};
  return kxGetObjectData(&data) ? std::string(buffer) : std::string();
}

// Renames the object once by appending "+" while fewer than two are there.
void renameNested(int32_t id, const char* event) {
  ++g_depth;
  const std::string k = kennungOf(id);
  g_log.push_back(std::string(event) + "@" + std::to_string(g_depth) + ":" + k);
  if (k.size() < 2 || k.substr(k.size() - 2) != "++") kxSetKennung(id, (k + "+").c_str());
  --g_depth;
}
}  // namespace

KX_EXPORT ShowActive(kx::KxArg, kx::KxArg, kx::KxArg) {
  return kx::exportShell("ShowActive", kx::kTrue, [] {
    const int32_t id = kxGetActiveGeoObject();
    kx::ui::showInformation("Aktiv: " + (id > 0 ? kennungOf(id) : std::string("keins")));
    return int16_t{7};
  });
}

KX_EXPORT ReturnSum(kx::KxArg a, kx::KxArg b, kx::KxArg c) {
  return static_cast<int16_t>(a + b + c);
}

KX_EXPORT AfterChangeNested(kx::KxArg id, kx::KxArg, kx::KxArg) {
  renameNested(static_cast<int32_t>(id), "after");
  return kx::kTrue;
}

KX_EXPORT AfterChangeGuarded(kx::KxArg id, kx::KxArg, kx::KxArg) {
  return kx::exportShell("AfterChangeGuarded", g_busy, kx::kTrue, [&] { renameNested(static_cast<int32_t>(id), "guarded"); });
}

KX_EXPORT Refuse(kx::KxArg, kx::KxArg, kx::KxArg) { return kx::kFalse; }

KX_EXPORT Collect(kx::KxArg data, kx::KxArg, kx::KxArg) {
  g_iterated.push_back(kx::asPointer<TKXObjectData>(data)->Id);
  return kx::kTrue;
}

KX_EXPORT LogPost(kx::KxArg, kx::KxArg table, kx::KxArg code) {
  g_log.push_back("post:" + kx::argText(table, kx::ArgText::Ansi) + ":" + std::to_string(kx::low16(code)));
  return kx::kTrue;
}

// Reads the log for the tests: a1 points at a std::vector<std::string>.
KX_EXPORT TakeLog(kx::KxArg out, kx::KxArg ids, kx::KxArg) {
  *kx::asPointer<std::vector<std::string>>(out) = g_log;
  if (ids) *kx::asPointer<std::vector<int32_t>>(ids) = g_iterated;
  g_log.clear();
  g_iterated.clear();
  return kx::kTrue;
}
