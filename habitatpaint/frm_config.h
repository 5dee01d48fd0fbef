#pragma once
// TFormConfig: the dialog "Visualsierung von Fachobjekten". The user picks
// what classifies biotope areas, solid or hatched fill and the colour scheme;
// OK stores the three in the project file and applies them to the visualizer.
#include "foundation/ui/form.h"

namespace kx::habitatpaint {

class TDataModuleVis;
class TVisualizer;

class TFormConfig : public ui::Form {
 public:
  TFormConfig(TDataModuleVis& dataModule, TVisualizer& visualizer);

 private:
  void FormCreate();
  void btnOKClick();
  void btnCancelClick();

  TDataModuleVis& dataModule_;
  TVisualizer& visualizer_;
};

// Shown when OK cannot store the settings.
inline constexpr const char* kWriteFailedText =
    "Die Einstellungen konnten nicht in der Projektdatei KXProjekt.kxp gespeichert werden.";

}  // namespace kx::habitatpaint
