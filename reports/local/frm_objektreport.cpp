/*
 * Builds a two-page wizard in code, fills it from the stored report settings and turns its input
 * into one report run. The caption of btnWeiter carries the wizard's state: a click starts the run
 * when it reads "Start" and otherwise opens the second page. Ticking the box for separate files
 * sets that caption on the first page already, so the page for the output file is skipped. Start
 * stores the settings, checks the input and hands the parameters to RunReport, whose progress
 * texts go to the status line.
 */
#include "reports/local/frm_objektreport.h"

#include "foundation/hostapi/guards.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"
#include "reports/local/report_error.h"
#include "reports/local/report_run.h"
#include "reports/local/report_settings.h"

namespace kx::reportlocal {

using ui::ControlKind;

namespace {
// These texts are logic as well as labels: btnWeiterClick compares the button's caption with
// kStart, so the caption must be set from these constants.
constexpr const char* kStart = "Start";
constexpr const char* kWeiter = "Weiter";
}  // namespace

std::string NoOutputDirMessage(const std::string& dir) {
  return "Das Ausgabeverzeichnis " + dir + " existiert nicht oder ist kein Verzeichnis.";
}

TfrmObjektreport::TfrmObjektreport() : ui::Form("TfrmObjektreport", "VELANO-Objektreport (lokal)") {
  clientWidth = 454;
  clientHeight = 374;
  auto& typ = add(ControlKind::RadioGroup, "rgReporttyp", " Typ des Objektreports ");
  typ.bounds = {8, 8, 438, 73};
  typ.items = {"Objekte aus der Selektionsmenge", "Objekte der aktuell gewählten Fachschale"};
  add(ControlKind::Label, "Label1", "Zeilenlänge für Memofelder:").bounds = {21, 92, 0, 0};
  auto& lineLength = add(ControlKind::Edit, "EditLineLength");
  lineLength.bounds = {161, 87, 33, 21};
  lineLength.maxLength = 3;
  add(ControlKind::Panel, "PanelSchritt1").bounds = {8, 115, 438, 210};
  constexpr const char* kPanel = "PanelSchritt1";

  // A group box in the panel holding a path's edit and its "..." button.
  auto pathGroup = [this, kPanel](const char* box, const char* caption, int top, const char* edit, const char* button,
                                  void (TfrmObjektreport::*handler)()) {
    // The edit and the button name the group box as their parent, so hiding the box is enough to
    // take the whole group off the page.
    addIn(kPanel, ControlKind::GroupBox, box, caption, {6, top, 415, 49});
    addIn(box, ControlKind::Edit, edit, "", {9, 17, 378, 21});
    addIn(box, ControlKind::Button, button, "", {389, 17, 21, 21}).onClick = [this, handler] { (this->*handler)(); };
  };
  pathGroup("GroupBox1", " Ausgabeverzeichnis ", 8, "editOutputDir", "btnSelDir", &TfrmObjektreport::btnSelDirClick);

  auto& memo = addIn(kPanel, ControlKind::Memo, "Memo1", "", {6, 63, 415, 82});
  memo.readOnly = true;
  memo.lines = {"Sie haben die Möglichkeit, den gesamten Report in eine Datei zu  schreiben oder je ",
                "Geoobjekt eine eigene Datei zu erzeugen.",
                "Wenn Sie den Report je Geoobjekt in eine einzelne Datei schreiben ollen, dann ",
                "kreuzen Sie btte das Kästchen an."};
  addIn(kPanel, ControlKind::CheckBox, "cbSeperateFiles", "Objektreport in seperate Datei je Geoobjekt",
        {11, 128, 289, 17})
      .onClick = [this] { cbSeperateFilesClick(); };
  // Starts at the same top, 63, as Memo1. The two share the place, and ShowSecondPage shows just
  // one of them at a time.
  pathGroup("GroupBox2", " Ausgabedatei ", 63, "editOutputFile", "btnSelFile", &TfrmObjektreport::btnSelFileClick);

  addIn(kPanel, ControlKind::Button, "btnAbbruch", "Abbruch", {15, 159, 118, 32}).modalResult = ui::mrCancel;
  addIn(kPanel, ControlKind::Button, "btnZurueck", "Zurück", {178, 159, 118, 32}).onClick = [this] {
    btnZurueckClick();
  };
  addIn(kPanel, ControlKind::Button, "btnWeiter", kWeiter, {298, 159, 118, 32}).onClick = [this] {
    btnWeiterClick();
  };
  add(ControlKind::StatusBar, "StatusBar1").bounds = {0, 348, 454, 26};
  // Has to come last: it looks controls up by name, and the check box needs its click handler
  // before the stored state is applied.
  FormCreate();
}

ui::Control& TfrmObjektreport::addIn(const std::string& parent, ui::ControlKind kind, const std::string& name,
                                     const std::string& caption, ui::Rect bounds) {
  auto& c = add(kind, name, caption);
  c.parent = parent;
  c.bounds = bounds;
  return c;
}

void TfrmObjektreport::SetStatus(const std::string& text) { setText("StatusBar1", text); }

void TfrmObjektreport::FormCreate() {
  control("btnZurueck").visible = false;
  control("GroupBox2").visible = false;
  const TReportSettings s = ReadReportSettings();
  control("editOutputDir").text = s.OutputDir;
  // Only a stored 1 selects the active class; any other number falls back to the selection.
  select("rgReporttyp", s.ReportType == 1 ? 1 : 0);
  // A stored true therefore opens the wizard with btnWeiter already reading "Start".
  setChecked("cbSeperateFiles", s.SeperateObjects);  // runs its click handler
  control("editOutputFile").text = s.FileName;
  // The edit takes three characters, so a stored length outside 0 to 999 leaves it empty and the
  // user has to enter one.
  control("EditLineLength").text = s.LineLength >= 0 && s.LineLength <= 999 ? std::to_string(s.LineLength) : "";
}

void TfrmObjektreport::SetWeiterCaption(bool start) {
  auto& weiter = control("btnWeiter");
  weiter.caption = start ? kStart : kWeiter;
  weiter.bold = start;
  weiter.underline = start;
}

void TfrmObjektreport::cbSeperateFilesClick() { SetWeiterCaption(control("cbSeperateFiles").checked); }

void TfrmObjektreport::btnWeiterClick() {
  if (control("btnWeiter").caption == kStart) return Start();
  ShowSecondPage(true);
}

void TfrmObjektreport::btnZurueckClick() { ShowSecondPage(false); }

void TfrmObjektreport::ShowSecondPage(bool second) {
  control("btnZurueck").visible = second;
  // The second page is reached only with the box for separate files unticked, since a ticked box
  // makes btnWeiter start the run. Going back can therefore set "Weiter" without looking at the
  // box.
  SetWeiterCaption(second);
  control("Memo1").visible = !second;
  control("cbSeperateFiles").visible = !second;
  control("GroupBox2").visible = second;
}

void TfrmObjektreport::btnSelDirClick() {
  ui::DirDialog dialog;
  dialog.title = "Ausgabeverzeichnis";
  dialog.directory = control("editOutputDir").text;
  dialog.allowCreate = true;
  if (ui::backend().selectDirectory(dialog)) control("editOutputDir").text = dialog.directory;
}

void TfrmObjektreport::btnSelFileClick() {
  ui::FileDialog dialog;
  dialog.title = "Ausgabedatei";
  dialog.filter = "Textdateien (*.txt)|*.txt";
  dialog.defaultExt = "txt";
  dialog.initialDir = control("editOutputDir").text;
  dialog.fileName = ReadReportSettings().FileName;
  if (!ui::backend().saveFile(dialog)) return;
  // The chosen path is split over both edits, so picking a file elsewhere also changes the output
  // directory: C:\Reports\a.txt gives C:\Reports and a.txt.
  const std::string dir = platform::directoryPart(dialog.fileName);
  if (!dir.empty()) control("editOutputDir").text = WithOutSlash(dir);
  control("editOutputFile").text = platform::fileName(dialog.fileName);
}

void TfrmObjektreport::Start() {
  TReportSettings s;
  s.OutputDir = control("editOutputDir").text;
  s.FileName = control("editOutputFile").text;
  s.ReportType = control("rgReporttyp").itemIndex == 1 ? 1 : 0;
  s.SeperateObjects = control("cbSeperateFiles").checked;
  // Stored before the checks, so the entries are kept even when one of them is turned down below.
  // The line length is not set in s; WriteLineLength stores it once it is known to be at least 1.
  WriteReportSettings(s);
  const int32_t lineLength = ParseLineLength(control("EditLineLength").text);
  if (lineLength < 1) {
    ui::showWarning(kLineLengthMessage);
    return;
  }
  WriteLineLength(lineLength);

  std::string fileName = platform::trimText(s.FileName);
  // With separate files an empty name is accepted, because the page that asks for it is not shown
  // then.
  if (!s.SeperateObjects && fileName.empty()) {
    ui::showWarning(kNoFileNameMessage);
    return;
  }
  // Only the last part of the path is searched for a point, so one in a folder name does not
  // count. "bericht" becomes "bericht.txt" and "bericht.csv" stays. The settings stored above keep
  // the name as it was typed.
  if (!s.SeperateObjects && platform::fileName(fileName).find('.') == std::string::npos) {
    fileName += ".txt";
    control("editOutputFile").text = fileName;
  }
  if (!platform::dirExists(s.OutputDir)) {
    showErrorBox(NoOutputDirMessage(s.OutputDir));
    return;
  }

  TReportRunParams params;
  params.SelectionMode = s.ReportType == 0;
  params.SeparateFiles = s.SeperateObjects;
  params.OutputDir = s.OutputDir;
  params.FileName = fileName;
  params.LineLength = lineLength;
  bool done = false;
  try {
    // The callback holds a pointer to this form, so it must not be used after the form is gone.
    done = RunReport(params, [this](const std::string& text) { SetStatus(text); });
  } catch (const ReportError& e) {
    // The files of the run are as they were or complete; the user may choose another directory.
    showErrorBox(e.what());
    // Leaves without close, so the wizard stays open with its input.
    return;
  }
  if (done)
    ui::showInformation(kSuccessMessage);
  else
    ui::messageBox(ui::MsgKind::Error, kFailureMessage);
  // Reached after a false result as well: mrOk says that a run came to its end, not that it
  // succeeded.
  close(ui::mrOk);
}

}  // namespace kx::reportlocal
