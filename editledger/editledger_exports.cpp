// The exports of the transaction plug-in. Each reads its arguments and calls
// the one procedure that does the work; the named flags of the module state
// (not a busy flag) keep re-entrant host events apart.
#include "editledger/exchange/check_report.h"
#include "editledger/exchange/transaction_export.h"
#include "editledger/exchange/transaction_import.h"
#include "editledger/photos/photo_editing.h"
#include "editledger/transactions/coordinate_commands.h"
#include "editledger/transactions/creation.h"
#include "editledger/transactions/edit_guards.h"
#include "editledger/transactions/edition.h"
#include "editledger/transactions/project_events.h"
#include "editledger/transactions/status_commands.h"
#include "foundation/hostapi/export.h"

namespace el = kx::editledger;
using kx::KxArg;

// ---- creation and assignment

// Class id, TGetNewKennung*, geometry type.
KX_EXPORT BeforeCreateObject(KxArg classId, KxArg record, KxArg) {
  return KX_SHELL(kx::kTrue, [&] {
    auto* r = kx::asPointer<TGetNewKennung>(record);
    if (!r) return true;
    return el::BeforeCreateObjectProc(kx::asInt32(classId), *r);
  });
}

// Command, id of the new object, wParam.
KX_EXPORT InsertInTransActionList(KxArg, KxArg id, KxArg) {
  return KX_SHELL(kx::kTrue, [&] {
    if (el::TakeTemporaryObject(kx::asInt32(id))) return true;
    return el::InsertInTransActionListProc(kx::asInt32(id));
  });
}

KX_EXPORT DeleteFromTransActionList(KxArg id, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [&] { el::DeleteFromTransActionListProc(kx::asInt32(id)); });
}

KX_EXPORT AssignToTransaction(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::AssignToTransactionProc(); });
}

// TKXObjectData* of one object of the iteration.
KX_EXPORT CreateListToAssign(KxArg data, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [&] {
    if (auto* d = kx::asPointer<TKXObjectData>(data)) el::CreateListToAssignProc(*d);
  });
}

KX_EXPORT AfterKARTIXCommand(KxArg command, KxArg lParam, KxArg wParam) {
  return KX_SHELL(kx::kTrue, [&] {
    el::AfterKARTIXCommandProc(kx::asInt32(command), kx::asInt32(lParam), kx::low16(wParam));
  });
}

// ---- guards

// –, id, –.
KX_EXPORT CheckStatus(KxArg, KxArg id, KxArg) {
  return KX_SHELL(kx::kTrue, [&] { return el::CheckStatusProc(kx::asInt32(id)); });
}

KX_EXPORT BeforeChangeKennung(KxArg id, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [&] { el::BeforeChangeKennungProc(kx::asInt32(id)); });
}

KX_EXPORT AfterChangeKennung(KxArg id, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [&] { el::AfterChangeKennungProc(kx::asInt32(id)); });
}

KX_EXPORT UpdateKennungPreCorrection(KxArg id, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [&] { return el::UpdateKennungPreCorrectionProc(kx::asInt32(id)); });
}

KX_EXPORT SwitchKennung(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::SwitchKennungProc(); });
}

// Id, class id, –.
KX_EXPORT GeometryChanged(KxArg id, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [&] { el::GeometryChangedProc(kx::asInt32(id)); });
}

KX_EXPORT AfterEditObject(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::AfterEditObjectProc(); });
}

// –, table name, event code.
KX_EXPORT OnTablePost(KxArg, KxArg table, KxArg code) {
  return KX_SHELL(kx::kTrue, [&] {
    el::OnTablePostProc(kx::argText(table, el::thisEdition().argText), kx::low16(code));
  });
}

// ---- status

KX_EXPORT ShowObjStatus(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::ShowObjStatusProc(); });
}

KX_EXPORT SelectByStatus(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::SelectByStatusProc(); });
}

// ---- coordinates, area and the plant status

KX_EXPORT SetETRS89(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::SetETRS89Proc(); });
}

KX_EXPORT SetGaussKrueger(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::SetGaussKruegerProc(); });
}

KX_EXPORT AfterPasteData(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::AfterPasteDataProc(); });
}

// Current value, buffer for the new value, its capacity. The edited value is
// copied first, so that it is kept whatever happens after.
KX_EXPORT DeletePflanzenStatus(KxArg value, KxArg buffer, KxArg capacity) {
  return KX_SHELL(kx::kTrue, [&] {
    const kx::ArgText encoding = el::thisEdition().argText;
    kx::writeArgText(buffer, capacity, kx::argText(value, encoding), encoding);
    el::DeletePflanzenStatusProc();
  });
}

// ---- photos

KX_EXPORT ProcessFoto(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::HandleFoto(); });
}

// The new value of Objektphotos.Hauptphoto, the buffer for the value the host
// stores, its capacity. The value is kept as it is; the other link rows lose
// their mark.
KX_EXPORT CorrectHauptfoto(KxArg value, KxArg buffer, KxArg capacity) {
  return KX_SHELL(kx::kFalse, [&] {
    const kx::ArgText encoding = el::thisEdition().argText;
    const std::string aktValue = kx::argText(value, encoding);
    kx::writeArgText(buffer, capacity, aktValue, encoding);
    el::CorrectHauptfotoProc(aktValue);
  });
}

// ---- project

KX_EXPORT BeforeLoadProject(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::BeforeLoadProjectProc(); });
}

KX_EXPORT AfterLoadProject(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::AfterLoadProjectProc(); });
}

KX_EXPORT BeforeCloseProject(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::BeforeCloseProjectProc(); });
}

KX_EXPORT AfterCloseProject(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kTrue, [] { el::AfterCloseProjectProc(); });
}

// ---- exchange with the back office

KX_EXPORT VL1CustomExport(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kFalse, [] { return el::VL1CustomExportProc(); });
}

KX_EXPORT VL1CustomImport(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kFalse, [] {
    const bool imported = el::VL1CustomImportProc();
    kxRedraw();
    return imported;
  });
}

KX_EXPORT MakeTransActionReport(KxArg, KxArg, KxArg) {
  return KX_SHELL(kx::kFalse, [] { return el::MakeTransActionReportProc(); });
}
