#include "habitatpaint/vis_instance.h"

#include <memory>

#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/lifetime.h"
#include "habitatpaint/datamodule_vis.h"
#include "habitatpaint/visualizer.h"

namespace kx::habitatpaint {
namespace {

struct TVisState {
  // Declared first so that it is destroyed last: the visualizer uses it.
  std::unique_ptr<TDataModuleVis> dataModule;
  std::unique_ptr<TVisualizer> visualizer;
  bool failed = false;
};

LibraryState<TVisState> g_state;

TVisInstance instance(bool retry) {
  TVisState& s = g_state.get();
  if (s.visualizer) return {s.dataModule.get(), s.visualizer.get()};
  if (s.failed && !retry) return {};
  s.failed = true;
  // A new data module opens the database itself; an old one tries again.
  const bool opened = s.dataModule ? s.dataModule->openDBs()
                                   : (s.dataModule = std::make_unique<TDataModuleVis>())->isOpen();
  if (!opened) return {};
  try {
    s.visualizer = std::make_unique<TVisualizer>(*s.dataModule);
  } catch (const std::exception& e) {
    showErrorBox(e.what());
    return {};
  }
  s.failed = false;
  return {s.dataModule.get(), s.visualizer.get()};
}

}  // namespace

TVisInstance VisualizerForDrawing() { return instance(false); }
TVisInstance VisualizerForDialog() { return instance(true); }

int64_t MappingStatementCount() {
  const TVisState* s = g_state.find();
  return s && s->dataModule ? s->dataModule->StatementCount() : 0;
}

}  // namespace kx::habitatpaint
