// The printed check report drawn with cairo: each page of the layout onto a
// page of a PDF document, texts in DejaVu Sans through cairo's simple text
// calls.
#include <cairo-pdf.h>
#include <cairo.h>

#include "editledger/exchange/check_report_print.h"
#include "foundation/platform/date.h"
#include "foundation/platform/regional.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr const char* kFont = "DejaVu Sans";
constexpr double kClipRight = kPageWidthMm - 15;  // mm: the right margin of the paper

// Cairo calls this with successive pieces of the document. The length is passed on explicitly
// because PDF data can contain zero bytes.
cairo_status_t appendBytes(void* target, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(target)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void drawPage(cairo_t* cr, const PrintPage& page) {
  cairo_save(cr);
  // From here on user space is in millimetres, so positions of the page model are used unchanged
  // and the line width of 0.25 is in millimetres too.
  cairo_scale(cr, kPointsPerMm, kPointsPerMm);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.25);
  for (const PrintRule& r : page.rules) {
    cairo_move_to(cr, r.x1, r.y);
    cairo_line_to(cr, r.x2, r.y);
  }
  cairo_stroke(cr);
  // Texts longer than the line are cut at the right edge of the paper's margin.
  cairo_rectangle(cr, 0, 0, kClipRight, kPageHeightMm);
  cairo_clip(cr);
  for (const PrintText& t : page.texts) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // The size has to be given in millimetres because of the scaling: 10 pt becomes about 3.53 mm,
    // which the scale turns back into 10 pt.
    cairo_set_font_size(cr, t.size / kPointsPerMm);
    double x = t.x;
    if (t.align == PrintAlign::Center) {
      cairo_text_extents_t extents;
      cairo_text_extents(cr, t.text.c_str(), &extents);
      x -= extents.x_advance / 2;
    }
    cairo_move_to(cr, x, t.y);
    cairo_show_text(cr, t.text.c_str());
  }
  // Drops the clip and the scale; without this the next page would be scaled a second time.
  cairo_restore(cr);
}

}  // namespace

std::string RenderReportPdf(const std::vector<PrintPage>& pages) {
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, kPageWidthMm * kPointsPerMm,
                                                                 kPageHeightMm * kPointsPerMm);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "VELANO-Transaktions-Prüfbericht");
  cairo_t* cr = cairo_create(surface);
  for (const PrintPage& page : pages) {
    drawPage(cr, page);
    cairo_show_page(cr);
  }
  // A cairo context keeps its first error and ignores later drawing, so one check after all pages
  // is enough. It must be read before the context is destroyed.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing writes the rest of the document through appendBytes, so bytes is complete only after
  // this call, and the surface status is read only then.
  cairo_surface_finish(surface);
  const bool finished = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn && finished ? bytes : std::string();
}

void ShowPrintedCheckReport(const TTransactionTables& tables) {
  ui::WaitCursor wait;
  std::vector<PrintPage> pages =
      LayoutCheckReport(ReportTransactions(tables), platform::formatDate(platform::today()));
  const std::string folder = PrintedReportFolder();
  const std::string bytes = RenderReportPdf(pages);
  // An empty path stands for a failed drawing as well as a failed write, so both end in the same
  // message.
  const std::string path = bytes.empty() ? std::string() : WriteNewReportFile(folder, bytes);
  wait.restore();
  if (path.empty()) {
    ui::showError("Der Prüfbericht konnte nicht als PDF-Datei in " + folder + " geschrieben werden!");
    return;
  }
  // The pages are moved only now, because RenderReportPdf() needed them before.
  TFormPrintPreview preview(std::move(pages), path);
  preview.showModal();
}

}  // namespace kx::editledger
