// Host commands: how the substitute host itself behaves, where KARTIX
// versions differ, so that a scenario can try a plug-in against them.
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
using host::Session;

constexpr const char* kUsage = "host capacity kennung|attribute N | host capacity default";

// host capacity kennung N: maxChar of the identifier buffer in
// BeforeCreateObject; host capacity attribute N: the capacity of an attribute
// hook's buffer; host capacity default: the current host's (128 and 4095).
void hostCommand(Runner& r, const Words& w, const Command&) {
  need(w, 3, 4, kUsage);
  if (w[1] != "capacity") throw Failure(std::string("Aufruf: ") + kUsage);
  auto& capacities = Session::get().textCapacities;
  if (w[2] == "default" && w.size() == 3) {
    capacities = {};
  } else if (w[2] == "kennung" && w.size() == 4) {
    const int64_t n = integer(w[3], "Kapazität");
    if (n < 1 || n > 255) throw Failure("Kapazität der Kennung 1 bis 255, nicht " + w[3]);
    capacities.kennung = static_cast<uint16_t>(n);
  } else if (w[2] == "attribute" && w.size() == 4) {
    const int64_t n = integer(w[3], "Kapazität");
    if (n < 0 || n > 1024 * 1024) throw Failure("Kapazität eines Attributs 0 bis 1048576, nicht " + w[3]);
    capacities.attribute = static_cast<int32_t>(n);
  } else {
    throw Failure(std::string("Aufruf: ") + kUsage);
  }
  r.report("Kapazitäten: Kennung " + std::to_string(capacities.kennung) + ", Attribut " +
           std::to_string(capacities.attribute));
}

}  // namespace

void addHostCommands(CommandTable& t) { t.add("host", kUsage, hostCommand); }

}  // namespace kx::scenario
