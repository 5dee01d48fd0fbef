#pragma once
// The printed check report of EditLedgerClassic: the report laid out on A4
// portrait pages (a title band on the first page, per transaction its number,
// name and owner and the lists of new, deleted and changed identifiers, a
// footer on every page), drawn as a PDF file and shown in a print preview.
// Nothing is saved as text.
//
// The layout and the preview are plain C++; drawing the pages needs cairo,
// which only the Linux build has (check_report_print_cairo.cpp). The Windows
// build says instead that the preview is not available
// (check_report_print_win32.cpp).
#include <string>
#include <vector>

#include "editledger/exchange/check_report.h"
#include "foundation/ui/form.h"

namespace kx::editledger {

// ---------------------------------------------------------------- page model
// Positions in millimetres from the top left corner of the page, text sizes
// in points.

constexpr double kPageWidthMm = 210;   // A4 portrait
constexpr double kPageHeightMm = 297;

enum class PrintAlign { Left, Center };

// One text; y is its baseline.
struct PrintText {
  double x = 0;
  double y = 0;
  double size = 10;
  bool bold = false;
  PrintAlign align = PrintAlign::Left;
  std::string text;
};

// A thin horizontal rule from x1 to x2 at height y.
struct PrintRule {
  double x1 = 0;
  double x2 = 0;
  double y = 0;
};

struct PrintPage {
  std::vector<PrintText> texts;
  std::vector<PrintRule> rules;
};

// The report on pages: the title band with "VELANO-Transaktions-Prüfbericht"
// and "Datum: " on the first page; per transaction "Transaktionsnummer: ",
// "Name:" and "Gebietsbetreuer:", then its lists headed "neue Objekte:",
// "gelöschte Objekte:" and "geänderte Objekte:" (the heading beside the
// first identifier only, the others below it; an empty list is left out);
// on every page the footer "Prüfbericht vom " with the date and "- N -". A
// page breaks when full, also inside a transaction; a transaction's three
// heading lines stay together.
std::vector<PrintPage> LayoutCheckReport(const std::vector<TReportTransaction>& transactions,
                                         const std::string& date);

// A page as plain lines, top to bottom, the texts of one line joined by a
// tab: what the print preview shows of it.
std::vector<std::string> PageTextLines(const PrintPage& page);

// ---------------------------------------------------------------- files

// Folder of the printed reports: "Pruefberichte" in the project directory.
std::string PrintedReportFolder();

// Writes bytes to a new file "Pruefbericht_N.pdf" in folder (made when
// missing), N the first number whose file does not exist yet: a report of
// another run is never overwritten. The path, or empty when nothing could
// be written.
std::string WriteNewReportFile(const std::string& folder, const std::string& bytes);

// ---------------------------------------------------------------- drawing

// The pages as the bytes of a PDF document, A4 portrait; empty when cairo
// fails, and always in the Windows build.
std::string RenderReportPdf(const std::vector<PrintPage>& pages);

// ---------------------------------------------------------------- print preview

// "Druckvorschau": the pages listed as "Seite N von M" (lbSeiten), the text
// of the chosen page (MemoSeite), the status line naming the page shown,
// and the PDF file (EditPdfDatei); "Schließen" closes.
class TFormPrintPreview : public ui::Form {
 public:
  TFormPrintPreview(std::vector<PrintPage> pages, const std::string& pdfPath);
  // Shows page index (from 0).
  void ShowPage(int index);

 private:
  std::vector<PrintPage> pages_;
};

// What "Prüfbericht anzeigen " does in EditLedgerClassic: lays the report
// out, writes the PDF and shows the print preview.
void ShowPrintedCheckReport(const TTransactionTables& tables);

}  // namespace kx::editledger
