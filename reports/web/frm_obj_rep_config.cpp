/*
 * Builds the settings form in code, checks the entries on saving and hands them to the settings
 * store. The constructor fills the controls from a configuration and Config() reads them back by
 * control name, so these names must stay the same in all methods. ObjektReportConfigProc writes
 * the values only when the form closes with OK, which btnOKClick does after its checks.
 */
#include "reports/web/frm_obj_rep_config.h"

#include "foundation/hostapi/guards.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/ui/backend.h"

namespace kx::reportweb {

TfrmObjRepConfig::TfrmObjRepConfig(const TWebReportConfig& config)
    : ui::Form("TfrmObjRepConfig", "Konfiguration des Objektreports") {
  clientWidth = 556;
  clientHeight = 149;
  add(ui::ControlKind::Label, "Label1", "Ausgabeverzeichnis:").bounds = {11, 15, 0, 0};
  auto& dir = add(ui::ControlKind::Edit, "editOutputDir");
  dir.bounds = {116, 12, 392, 21};
  dir.text = config.outputDir;
  auto& pick = add(ui::ControlKind::Button, "Button1", "...");
  pick.bounds = {512, 12, 21, 21};
  pick.hint = "Ausgabeverzeichnis suchen";
  pick.onClick = [this] { Button1Click(); };
  add(ui::ControlKind::Label, "Label2", "Objektreport-URL:").bounds = {21, 42, 0, 0};
  auto& prefix = add(ui::ControlKind::Edit, "editCallPrefix");
  prefix.bounds = {116, 39, 417, 21};
  prefix.text = config.callPrefix;
  auto& html = add(ui::ControlKind::CheckBox, "cbHtml", "Html-Report");
  html.bounds = {116, 66, 113, 17};
  html.checked = config.html;
  auto& text = add(ui::ControlKind::CheckBox, "cbtxt", "Text-Report");
  text.bounds = {116, 89, 89, 17};
  text.checked = config.text;
  auto& ok = add(ui::ControlKind::Button, "btnOK", "Speichern");
  ok.bounds = {11, 114, 97, 25};
  ok.onClick = [this] { btnOKClick(); };
  auto& cancel = add(ui::ControlKind::Button, "btnCancel", "Abbruch");
  cancel.bounds = {115, 113, 97, 25};
  cancel.modalResult = ui::mrCancel;
}

TWebReportConfig TfrmObjRepConfig::Config() const {
  // The values follow the field order of TWebReportConfig; directory and prefix are both strings,
  // so a swap would go unnoticed by the compiler.
  return {control("editOutputDir").text, control("editCallPrefix").text, control("cbHtml").checked,
          control("cbtxt").checked};
}

void TfrmObjRepConfig::btnOKClick() {
  auto& prefix = control("editCallPrefix");
  // The trimmed text goes back into the control because Config() reads it there; IsHttpAddress
  // trims only its own copy.
  prefix.text = platform::trimText(prefix.text);
  if (!IsHttpAddress(prefix.text)) {
    showErrorBox(kNotHttpPrefixText);
    return;
  }
  // The directory comes after the address check, so a refused address leaves no new directory
  // behind.
  const std::string& dir = control("editOutputDir").text;
  if (!platform::dirExists(dir) && !platform::createDirectory(dir)) {
    showErrorBox(kDirNotCreatedText);
    return;
  }
  // ReportAddress puts nothing between prefix and format: a prefix ending in "rep" must become
  // "rep/" to give "rep/html" and not "rephtml". back() needs a text that is not empty, which the
  // address check has ensured.
  if (prefix.text.back() != '/') prefix.text += "/";
  close(ui::mrOk);
}

void TfrmObjRepConfig::Button1Click() {
  ui::DirDialog dialog;
  dialog.directory = control("editOutputDir").text;
  dialog.allowCreate = true;
  if (ui::backend().selectDirectory(dialog)) control("editOutputDir").text = dialog.directory;
}

void ObjektReportConfigProc() {
  TfrmObjRepConfig form(ReadDialogConfig());
  if (form.showModal() == ui::mrOk && !WriteDialogConfig(form.Config()))
    showErrorBox("Die Einstellungen des Objektreports können nicht gespeichert werden!");
}

}  // namespace kx::reportweb
