/*
 * Answers symbol requests and runs the settings dialog, both on the one shared visualizer, and
 * does nothing when there is none.
 */
#include "habitatpaint/habitatpaint_procs.h"

#include "foundation/hostapi/kxapi.h"
#include "habitatpaint/frm_config.h"
#include "habitatpaint/vis_instance.h"
#include "habitatpaint/visualizer.h"

namespace kx::habitatpaint {

void OnGetSymbolDataProc(TKXObjectData* objectData, TSymbolDataStruct* symbolData) {
  if (!objectData || !symbolData) return;
  const int32_t klasse = objectData->Klasse;
  // Tested before the visualizer is fetched, so that objects of other classes never cause the
  // database to be opened.
  if (klasse != kClassBiotoptyp && klasse != kClassVBBewertung) return;
  const TVisInstance vis = VisualizerForDrawing();
  if (!vis) return;
  if (klasse == kClassBiotoptyp)
    vis.visualizer->DrawBT(objectData, symbolData);
  else
    vis.visualizer->DrawVB(objectData, symbolData);
}

void HabitatPaintConfigProc() {
  const TVisInstance vis = VisualizerForDialog();
  if (!vis) return;
  TFormConfig form(*vis.dataModule, *vis.visualizer);
  if (form.showModal() == ui::mrOk) kxRedraw();
}

}  // namespace kx::habitatpaint
