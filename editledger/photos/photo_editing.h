#pragma once
// Photo editing: the state of one editing at a time, its start from the host
// event ProcessFoto, its end, the main-photo rule of the link table, and the
// photo side of the project events.
#include <cstdint>
#include <memory>
#include <string>

#include "editledger/transactions/edition.h"

namespace kx::editledger {

class TFormEditFoto;

// Global state of the photo editing (one set per library).
struct TFotoEditing {
  // The window is open; blocks a second start.
  bool blnFotoVerwaltungAktiv = false;
  // The object whose photo is edited (the owner) and its class; -1 none.
  int32_t lngFvKARTIXID = -1;
  int32_t lngFvOKL = -1;
  // PhotoID and PKEY of the link row current when editing began (0 / -1 none).
  int32_t iFvFotoID = 0;
  int32_t iFvPKeyFoto = -1;
  // The one photo window, created on first use and reused.
  std::unique_ptr<TFormEditFoto> fvControlForm;
};

TFotoEditing& fotoEditing();

// ProcessFoto: starts photo editing for the active object.
void HandleFoto();
// Ends the editing: back to the owner's data, globals reset.
void CloseFotoverwaltung();
void ResetPreFVState();
void ResetFVGlobals();
// Project closing: frees the window and the shared data module.
void FreeControlForm();

// CorrectHauptfoto: at most one link row marked as main photo. aktValue is the
// new value of Hauptphoto on the current row.
void CorrectHauptfotoProc(const std::string& aktValue);

// The photo side of the project events.
void PhotosAfterLoadProject();
void PhotosOnTablePost(const std::string& table, int32_t code);
void PhotosBeforeCloseProject();
// The three as an edition gives them to the body's project events.
const PhotoEvents& photoProjectEvents();

}  // namespace kx::editledger
