#pragma once
// TfrmObjektreport: the wizard "VELANO-Objektreport (lokal)". Step 1: which
// objects (the selection or the active class), the line length of memos, the
// output directory and whether each object gets a file of its own; step 2
// (only for one common file): the output file. "Start" runs the report and
// shows its progress in the status line.
#include <string>

#include "foundation/ui/form.h"

namespace kx::reportlocal {

class TfrmObjektreport : public ui::Form {
 public:
  TfrmObjektreport();

  // The status line's text (what the run shows).
  void SetStatus(const std::string& text);

 private:
  // A control inside a container control.
  ui::Control& addIn(const std::string& parent, ui::ControlKind kind, const std::string& name,
                     const std::string& caption, ui::Rect bounds);
  void FormCreate();
  void cbSeperateFilesClick();
  void btnWeiterClick();
  void btnZurueckClick();
  void btnSelDirClick();
  void btnSelFileClick();
  // "Start": stores the settings, checks the input and runs the report.
  void Start();
  // The caption of btnWeiter: "Start" in bold underlined type, or "Weiter".
  void SetWeiterCaption(bool start);
  // The second page (output file, GroupBox2) or the first (report kind, Memo1).
  void ShowSecondPage(bool second);
};

// Messages of the wizard.
constexpr const char* kNoFileNameMessage = "Bitte geben Sie den Namen einer Ausgabedatei an!";
constexpr const char* kSuccessMessage = "Der Report wurde erfolgreich gespeichert";
constexpr const char* kFailureMessage = "Fehler bei der Bearbeitung des Reports";

// The output directory cannot take the report (missing, or a file).
std::string NoOutputDirMessage(const std::string& dir);

}  // namespace kx::reportlocal
