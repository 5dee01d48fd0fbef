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
};

// The settings of EditLedger, the full edition.
const Edition& editLedgerEdition();

// The edition of this library; each deliverable defines it.
const Edition& thisEdition();

}  // namespace kx::editledger
