// The printed check report in the Windows build: cairo, which draws its
// pages, is not built for Windows, so the print preview says that it is not
// available there.
#include "editledger/exchange/check_report_print.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

std::string RenderReportPdf(const std::vector<PrintPage>&) { return {}; }

void ShowPrintedCheckReport(const TTransactionTables&) {
  ui::showWarning("Die Druckvorschau des Prüfberichts ist in dieser Windows-Ausgabe nicht verfügbar.");
}

}  // namespace kx::editledger
