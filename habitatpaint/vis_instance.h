#pragma once
// The one data module and the one visualizer of the library, created on
// first use by either export and kept until the library is unloaded.
//
// When the mapping database cannot be opened or one of its tables read, the
// failure is shown once and remembered: symbol requests then leave every
// symbol as the host filled it and touch no database, until the dialog is
// opened (which tries again) or the library is loaded anew.
#include <cstdint>

namespace kx::habitatpaint {

class TDataModuleVis;
class TVisualizer;

struct TVisInstance {
  TDataModuleVis* dataModule = nullptr;
  TVisualizer* visualizer = nullptr;
  explicit operator bool() const { return visualizer != nullptr; }
};

// The instances for a symbol request: both, or none after a failure.
TVisInstance VisualizerForDrawing();
// The instances for the dialog: a failure remembered before is tried again.
TVisInstance VisualizerForDialog();

// How many statements the data module has run so far (0 before it exists).
int64_t MappingStatementCount();

}  // namespace kx::habitatpaint
