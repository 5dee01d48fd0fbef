#pragma once
// The editions of the transaction plug-in are one body of code with different
// settings. Everything an edition changes is a field here; the body asks the
// edition of the library it is linked into (thisEdition), never its name.
#include <cstdint>
#include <string>

#include "foundation/hostapi/export.h"

namespace kx::editledger {

// The photo side of the project events, given by an edition that has the
// photo store (the body itself knows nothing of photos).
struct PhotoEvents {
  // Table Fotos and folder KXPhotos, before the lifecycle table.
  void (*afterLoadProject)();
  // Runs first in OnTablePost: the link row of a deleted photo.
  void (*onTablePost)(const std::string& table, int32_t code);
  // Ends the photo editing and frees window and data module.
  void (*beforeCloseProject)();
};

class TTransactionTables;

struct Edition {
  // The plug-in's own library file, as given to kxIterateObjects.
  std::string libraryFile;
  // Registry key of the transaction settings (section VL2Transaktionen below it).
  std::string registryKey;
  // Buffer for an object's identifier from kxGetObjectData: at most
  // kennungBufferSize - 1 characters are taken. The buffer handed to the host
  // is always the full 129 bytes, so that a host writing more than the
  // edition takes cannot overflow it.
  int kennungBufferSize = 129;
  // Texts in export arguments (table names, attribute values).
  ArgText argText = ArgText::Utf16;

  // Identifier rules: federal states with the Brandenburg dialogs, and the
  // VELANO II working mode (applicat.ini [VELANO II] VL2Transaktion).
  bool federalStates = true;
  bool velanoIIMode = true;
  // Only the NSG, FFH/VSG and class-name prefix rules; class names from the host.
  bool classicKennungRules = false;

  // The transaction choice is shown also when there is only one transaction.
  bool alwaysChooseTransaction = false;
  // A new object needs only TA_ID ("Transaktionsliste nicht gefunden!");
  // otherwise TA_ID and TA_KL ("Transaktions- oder Kennungsliste ...").
  bool creationNeedsOnlyTransactionIDTable = false;
  // A transaction without a NAME field is listed as "unbekannt", one
  // without OWNER field has no owner (otherwise TA_ID must have both).
  bool transactionNameOptional = false;
  // TA_LIST rows are found by KENNUNG only: a new row gets an empty
  // KENNUNGO, an existing row keeps its own; an identifier is protected when
  // a row carries it in KENNUNG (otherwise also through KENNUNGO).
  bool rowsByKennung = false;

  // Assignment checks and chooses identifiers (otherwise objects keep theirs).
  bool assignmentChoosesKennung = true;
  // A deleted object's identifier goes back to the pool of its transaction.
  bool deletionReleasesKennung = true;
  // ... only for objects of status 1 and 2 (otherwise for every status but 0).
  bool releaseOnlyEditableStatuses = false;
  // Assignment to an existing row writes only TID, SCHREIBEND 2 and CHANGED
  // "NEW" (KARTIXID, VGNR, KENNUNGO stay), and sets the identifier at the
  // host even when it stays the same.
  bool assignmentKeepsRow = false;
  // SwitchKennung needs exactly one selected object.
  bool switchNeedsOneSelected = false;
  // The pool never holds an identifier twice (SetFreeKennung looks first).
  bool uniqueFreeKennungen = false;
  // Deletions are ignored while a transaction import runs.
  bool deletionHonoursImport = true;

  // TA_ID, TA_LIST and TA_KL have dBase index files (created with the
  // tables, kept in step with every write); rows are found through them.
  bool usesIndexFiles = false;

  // The lifecycle table KX_SYS_LIFECYCLE is made sure of at AfterLoadProject.
  bool createsLifecycleTable = true;

  // The photo store's part of the project events; null without photos.
  const PhotoEvents* photoEvents = nullptr;

  // ---- exchange with the back office
  // The export's save dialog starts in the project directory when no
  // ExportPath is stored (otherwise in no particular folder).
  bool exportPathDefaultsToProject = true;
  // "GK-Streifen" of the transaction file: 0 without selection or in NRW,
  // BRB, RLP (otherwise 17 without selection and always the strip).
  bool gkStreifenByState = true;
  // The XML export writes the boolean texts of applicat.ini
  // (kxExportDataXMLEx; otherwise kxExportDataXML without them).
  bool exportBooleanTexts = true;
  // Photo texts of a list without code page are repaired from DOS letters.
  bool importRepairsCodePage = true;
  // "Prüfbericht anzeigen " shows this printed report (a print preview of
  // its pages) instead of the text window; null: the text window.
  void (*printedCheckReport)(const TTransactionTables& tables) = nullptr;

  // ---- photo window and the pictures of the exchange, classic form
  // The coordinate inputs are integer spin boxes (limits below, seven
  // digits typed); otherwise free text inputs for whole numbers.
  bool coordinateSpinBoxes = false;
  // The capture scaling is chosen by the easting (otherwise by the northing).
  bool captureScaledByEasting = false;
  // The timer deletes the temporary point as soon as its coordinates are
  // read (no kxCreateObjectFinish) and activates the owner again, closing
  // the window when that fails.
  bool captureDeletesPointAtOnce = false;
  // The capture button is disabled after a capture until the window is
  // next initialised.
  bool captureDisablesButton = true;
  // Saving a photo redraws the map.
  bool photoSaveRedraws = true;
  // A picture copy may replace a file of the same name (a replaced picture
  // of a local photo, an earlier export's picture). Otherwise an existing
  // file is never overwritten: the photo window moves the stored picture
  // aside while it copies, the export keeps an earlier picture that differs
  // and names it in a warning.
  bool pictureCopiesOverwrite = true;
  // The action list is created under its full name (otherwise under its
  // first eight characters, then renamed).
  bool actionListUnderFullName = false;
  // A photo list left by an earlier export is emptied and written again
  // (otherwise it is created anew).
  bool fotoListEmptiedWhenPresent = false;
  // Width of the photo list's Quelle.
  int fotoListQuelleWidth = 254;
  // The report and photo lists of the export take every row of the
  // transaction, read-only ones too (otherwise only SCHREIBEND other than 0).
  bool exportListsIgnoreStatus = false;
  // The import reads every field of the photo list by its name (otherwise
  // by position, KURZNAME and DATEI by name).
  bool fotoListByFieldNames = false;
};

// The settings of EditLedger, the full edition.
const Edition& editLedgerEdition();

// The edition of this library; each deliverable defines it.
const Edition& thisEdition();

}  // namespace kx::editledger
