/*
 * Runs the photo editing for one map object at a time, with its state in the single TFotoEditing
 * that fotoEditing() returns. HandleFoto records the active object, its class and its photo there
 * and opens the reused window; CloseFotoverwaltung takes the host back to that object and clears
 * the owner. The project event routines tie this to loading, link row changes and closing, where
 * the editing ends before window and data module are freed.
 */
#include "editledger/photos/photo_editing.h"

#include "editledger/photos/frm_edit_foto.h"
#include "editledger/photos/photo_store.h"
#include "editledger/transactions/module_state.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/text_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {
namespace {

LibraryState<TFotoEditing> g_fotoEditing;

constexpr const char* cMsgSharedPhoto =
    "Das ausgewählte Foto ist auch mit mindestens einem anderen Objekt verknüpft. Änderungen daran wirken sich "
    "auch auf andere Objekt aus! Möglicherweise ist es besser, den Datensatz zu löschen und ein neues Foto "
    "hinzuzufügen. Mit der Bearbeitung fortfahren?";

// Walks Objektphotos from its first row to the row with this PKEY (or to the end).
void GoToLinkRow(int32_t pkey) {
  for (kxTableFirst(cLinkTable); !kxTableEOF(cLinkTable); kxTableNext(cLinkTable))
    if (MyGetIntValueByName(cLinkTable, "PKEY") == pkey) return;
}

}  // namespace

TFotoEditing& fotoEditing() { return g_fotoEditing.get(); }

void HandleFoto() {
  TFotoEditing& fv = fotoEditing();
  if (fv.blnFotoVerwaltungAktiv) return;
  // Throws when there is no database connection, so it runs before the flag is set; otherwise a
  // failed start would block the next one.
  TdmFotoverwaltung& dm = EnsureDmFotoverwaltung();
  fv.blnFotoVerwaltungAktiv = true;
  fv.lngFvKARTIXID = kxGetActiveGeoObject();
  if (fv.lngFvKARTIXID <= 0) {
    CloseFotoverwaltung();
    return;
  }
  fv.lngFvOKL = kxGetClassOf(fv.lngFvKARTIXID);
  int32_t photoId = 0;
  if (!MyGetIntValueByNameEx(cLinkTable, "PhotoID", photoId)) photoId = 0;
  fv.iFvFotoID = photoId;
  // The count includes the link row being edited, so 2 means that one more row uses the photo.
  // PhotoID 0 means no photo and skips both count and question.
  if (fv.iFvFotoID != 0 && dm.FotoWirdVerwendet(fv.iFvFotoID) >= 2 &&
      ui::messageBox(ui::MsgKind::Warning, cMsgSharedPhoto, ui::kYesNo) != ui::mrYes) {
    CloseFotoverwaltung();
    return;
  }
  if (!fv.fvControlForm) fv.fvControlForm = std::make_unique<TFormEditFoto>();
  TFormEditFoto& form = *fv.fvControlForm;
  form.lngOKL = fv.lngFvOKL;
  form.InitControls(fv.iFvFotoID);
  form.show();
}

void CloseFotoverwaltung() {
  // ResetPreFVState reads the ids that ResetFVGlobals sets to -1, so it must come first. Without a
  // valid owner the host is left as it is.
  if (fotoEditing().lngFvKARTIXID > 0) ResetPreFVState();
  ResetFVGlobals();
}

void ResetPreFVState() {
  TFotoEditing& fv = fotoEditing();
  if (kxGetObjectClass() != fv.lngFvOKL) kxSetObjectClass(fv.lngFvOKL);
  kxActivateData();
  if (kxGetActiveGeoObject() != fv.lngFvKARTIXID) kxSetActiveObject(fv.lngFvKARTIXID);
  if (fv.iFvPKeyFoto >= 0) GoToLinkRow(fv.iFvPKeyFoto);
}

void ResetFVGlobals() {
  TFotoEditing& fv = fotoEditing();
  fv.lngFvKARTIXID = -1;
  fv.lngFvOKL = -1;
  fv.blnFotoVerwaltungAktiv = false;
}

void FreeControlForm() {
  TFotoEditing& fv = fotoEditing();
  silentGuard([&] {
    // Closed first, so that a running capture and its point end with it.
    if (fv.fvControlForm && fv.fvControlForm->isShown()) fv.fvControlForm->closeWindow();
    std::unique_ptr<TFormEditFoto> gone = std::move(fv.fvControlForm);
  });
  // Outside the guard, so the module is freed even when closing the window failed.
  FreeDmFotoverwaltung();
}

void CorrectHauptfotoProc(const std::string& aktValue) {
  if (!MyStrToBool(aktValue)) return;
  // The scan moves the current row, so its PKEY is kept to spare that row and to return to it.
  // With rows 4, 7 and 9 and 7 current, 4 and 9 get FALSCH.
  const int32_t current = MyGetIntValueByName(cLinkTable, "PKEY");
  kxDisableControls(cLinkTable);
  for (kxTableFirst(cLinkTable); !kxTableEOF(cLinkTable); kxTableNext(cLinkTable))
    if (MyGetIntValueByName(cLinkTable, "PKEY") != current) MySetValueByName(cLinkTable, "Hauptphoto", "FALSCH");
  GoToLinkRow(current);
  kxEnableControls(cLinkTable);
}

// ---------------------------------------------------------------- project events

void PhotosAfterLoadProject() {
  // A failure is shown; the folder and the lifecycle table still follow.
  reportingGuard([] { EnsureTableFotos(); });
  EnsureSubDirFotos();
}

void PhotosOnTablePost(const std::string& table, int32_t code) {
  // Only the low 16 bits of the code count: 0x20000 passes, 0x20001 does not.
  if ((code & 0xFFFF) == 0 && table == cLinkTable) silentGuard([] { DeleteFoto(); });
}

void PhotosBeforeCloseProject() {
  CloseFotoverwaltung();
  FreeControlForm();
}

const PhotoEvents& photoProjectEvents() {
  static const PhotoEvents events{PhotosAfterLoadProject, PhotosOnTablePost, PhotosBeforeCloseProject};
  return events;
}

}  // namespace kx::editledger
