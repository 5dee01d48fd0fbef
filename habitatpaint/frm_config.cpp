/*
 * Builds the settings dialog, fills it from the database and the project file, and hands the
 * choice on. The constructor lays out the controls and then calls FormCreate, which finds them by
 * name, so they must exist by then. OK writes the project file first and changes the visualizer
 * only when that worked; Cancel closes without touching either.
 */
#include "habitatpaint/frm_config.h"

#include "foundation/hostapi/guards.h"
#include "habitatpaint/datamodule_vis.h"
#include "habitatpaint/vis_settings.h"
#include "habitatpaint/visualizer.h"

namespace kx::habitatpaint {

TFormConfig::TFormConfig(TDataModuleVis& dataModule, TVisualizer& visualizer)
    : ui::Form("TFormConfig", "Visualsierung von Fachobjekten"), dataModule_(dataModule), visualizer_(visualizer) {
  clientWidth = 363;
  clientHeight = 195;
  auto& inhalt = add(ui::ControlKind::RadioGroup, "rgBTInhalt", " Klassifizierung von Biotoptypen nach  ");
  inhalt.bounds = {8, 8, 211, 97};
  // The position of an item is the index stored in the project file and read by
  // BTContentIndex2Value, so the order must not change.
  inhalt.items = {"Biotoptyp", "Lebensraum", "Gesamtbewertung"};
  auto& typ = add(ui::ControlKind::RadioGroup, "rgDarstellungstyp", " Darstellungstyp ");
  typ.bounds = {225, 8, 128, 97};
  typ.items = {"vollfarbig", "schraffiert"};
  add(ui::ControlKind::GroupBox, "GroupBox2", " Farbschema ").bounds = {8, 111, 345, 44};
  auto& schema = add(ui::ControlKind::ComboBox, "cbFarbschema");
  schema.parent = "GroupBox2";
  schema.bounds = {5, 16, 337, 21};
  schema.readOnly = true;  // a drop-down list: only the listed schemes
  auto& ok = add(ui::ControlKind::Button, "btnOK", "OK");
  ok.bounds = {8, 161, 97, 25};
  ok.onClick = [this] { btnOKClick(); };
  auto& cancel = add(ui::ControlKind::Button, "btnCancel", "Abbrechen");
  cancel.bounds = {111, 161, 97, 25};
  cancel.onClick = [this] { btnCancelClick(); };
  FormCreate();
}

void TFormConfig::FormCreate() {
  auto& schema = control("cbFarbschema");
  for (const TSchemeName& s : dataModule_.GetFarbschemata()) schema.addItem(s.name, s.id);
  // Fallback for a stored scheme id that is not in the list; the loop below replaces it on a
  // match. With ids 4 and 7 listed and 7 stored, index 1 ends up selected.
  if (!schema.items.empty()) select("cbFarbschema", 0);
  const TVisSettings s = ReadVisSettings(kDialogDefaults);
  // An index outside the items selects nothing, as the toolkit does.
  auto index = [](int32_t i, const ui::Control& c) { return i >= 0 && i < static_cast<int>(c.items.size()) ? i : -1; };
  select("rgDarstellungstyp", index(s.fillstyle, control("rgDarstellungstyp")));
  select("rgBTInhalt", index(s.btContent, control("rgBTInhalt")));
  for (size_t i = 0; i < schema.itemData.size(); ++i)
    if (schema.itemData[i] == s.colorScheme) {
      select("cbFarbschema", static_cast<int>(i));
      break;
    }
}

void TFormConfig::btnOKClick() {
  const ui::Control& schema = control("cbFarbschema");
  // Without a selected scheme the visualizer's current id is carried on and the ColorScheme key is
  // left unwritten.
  const bool withScheme = schema.itemIndex >= 0;
  const TVisSettings chosen{withScheme ? static_cast<int32_t>(schema.selectedData()) : visualizer_.SchemaID(),
                            control("rgDarstellungstyp").itemIndex, control("rgBTInhalt").itemIndex};
  if (!WriteVisSettings(chosen, withScheme)) {
    showErrorBox(kWriteFailedText);
    // Leaves the dialog open and the visualizer as it was.
    return;
  }
  visualizer_.SetVisualisationParams(chosen.colorScheme, TVisualizer::FillStyleIndex2Value(chosen.fillstyle),
                                     TVisualizer::BTContentIndex2Value(chosen.btContent));
  close(ui::mrOk);
}

void TFormConfig::btnCancelClick() { close(ui::mrCancel); }

}  // namespace kx::habitatpaint
