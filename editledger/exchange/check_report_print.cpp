/*
 * Lays the check report out as pages of positioned texts and rules, flattens a page back into
 * plain lines, stores finished bytes under an unused file name and builds the preview window.
 * Every body line of the layout goes through one pager, which holds the current baseline and the
 * top of the current body, so page breaks are decided in one place. The preview takes over the
 * laid-out pages themselves, so the text it shows comes from the page model and not from the PDF
 * file.
 */
#include "editledger/exchange/check_report_print.h"

#include <algorithm>
#include <cmath>

#include "foundation/helpers/host_values.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/random_file.h"

namespace kx::editledger {

namespace {

using ui::ControlKind;

// The page's frame, in millimetres.
constexpr double kLeft = 20;
constexpr double kRight = 190;
constexpr double kValueColumn = 62;     // values and identifiers
constexpr double kFirstBodyLine = 50;   // below the title band of the first page
constexpr double kBodyTop = 22;         // on the following pages
constexpr double kBodyBottom = 272;     // lowest baseline of the body
constexpr double kFooterRule = 279;
constexpr double kFooterLine = 284;
constexpr double kLineStep = 5;         // one line of 10 pt
constexpr double kGapAfterHeading = 2;  // between a transaction's heading lines and its lists
constexpr double kGapBetweenLists = 2;
constexpr double kGapBetweenTransactions = 7;

constexpr double kTitleSize = 16;
constexpr double kTextSize = 10;
constexpr double kFooterSize = 8;

constexpr const char* kFolder = "Pruefberichte";

// Places lines on pages, opening a page when the next line does not fit.
class Pager {
 public:
  // date_ must be set before newPage() runs, because the footer of the first page already prints
  // it.
  explicit Pager(std::string date) : date_(std::move(date)) { newPage(); }

  // Moves down by gap; the gap is dropped at the top of a page.
  void skip(double gap) {
    // The gap may carry y_ beyond kBodyBottom; the next line() then opens a page, which resets y_,
    // so no part of the gap reaches the new page.
    if (y_ > top_) y_ += gap;
  }
  // Opens a new page unless `lines` more lines fit on this one.
  void keepTogether(int lines) {
    // The last of n lines has its baseline n - 1 steps below y_. Three lines still fit from 262,
    // as 262 + 10 is exactly 272, but not from 263. The test against top_ keeps a block taller
    // than a page from leaving an empty page behind.
    if (y_ + (lines - 1) * kLineStep > kBodyBottom && y_ > top_) newPage();
  }
  // One line of texts at the current height.
  void line(std::vector<PrintText> texts) {
    keepTogether(1);
    for (PrintText& t : texts) {
      t.y = y_;
      pages_.back().texts.push_back(std::move(t));
    }
    y_ += kLineStep;
  }
  // The reference points into pages_, so it holds only until another page is added. The title band
  // has to be filled before body lines are placed.
  PrintPage& firstPage() { return pages_.front(); }
  // top_ moves along with y_, so the gap before the first transaction is dropped; otherwise that
  // transaction would begin at 57 instead of 50.
  void startBodyAt(double y) { y_ = top_ = y; }
  std::vector<PrintPage> take() { return std::move(pages_); }

 private:
  void newPage() {
    PrintPage page;
    const std::string number = "- " + std::to_string(pages_.size() + 1) + " -";
    page.rules.push_back({kLeft, kRight, kFooterRule});
    page.texts.push_back({kLeft, kFooterLine, kFooterSize, false, PrintAlign::Left, "Prüfbericht vom " + date_});
    page.texts.push_back({kPageWidthMm / 2, kFooterLine, kFooterSize, false, PrintAlign::Center, number});
    pages_.push_back(std::move(page));
    y_ = top_ = kBodyTop;
  }

  std::string date_;
  std::vector<PrintPage> pages_;
  double y_ = 0;
  double top_ = 0;
};

// The height stays 0 here, since Pager::line() sets it when the text is placed.
PrintText at(double x, std::string text, bool bold = false) {
  return {x, 0, kTextSize, bold, PrintAlign::Left, std::move(text)};
}

}  // namespace

std::vector<PrintPage> LayoutCheckReport(const std::vector<TReportTransaction>& transactions,
                                         const std::string& date) {
  Pager pager(date);
  // The title band.
  PrintPage& first = pager.firstPage();
  first.texts.push_back({kLeft, 30, kTitleSize, true, PrintAlign::Left, "VELANO-Transaktions-Prüfbericht"});
  first.texts.push_back({kLeft, 38, kTextSize, false, PrintAlign::Left, "Datum: " + date});
  first.rules.push_back({kLeft, kRight, 42});
  pager.startBodyAt(kFirstBodyLine);

  auto list = [&](const char* heading, const std::vector<std::string>& kennungen) {
    // Returning before the skip means an empty list leaves no gap either.
    if (kennungen.empty()) return;
    pager.skip(kGapBetweenLists);
    for (size_t i = 0; i < kennungen.size(); ++i) {
      if (i == 0)
        pager.line({at(kLeft, heading), at(kValueColumn, kennungen[i])});
      else
        pager.line({at(kValueColumn, kennungen[i])});
    }
  };
  for (const TReportTransaction& r : transactions) {
    // The gap comes first so that keepTogether() counts it. With y_ at 255 the heading starts at
    // 262 and ends at 272 on the same page; with y_ at 260 it would end at 277, so it moves to the
    // top of the next page.
    pager.skip(kGapBetweenTransactions);
    pager.keepTogether(3);
    pager.line({at(kLeft, "Transaktionsnummer: " + std::to_string(r.transaction.ID), true)});
    pager.line({at(kLeft, "Name:"), at(kValueColumn, r.transaction.Name)});
    pager.line({at(kLeft, "Gebietsbetreuer:"), at(kValueColumn, r.transaction.Owner)});
    pager.skip(kGapAfterHeading);
    list("neue Objekte:", r.newObjects);
    list("gelöschte Objekte:", r.deletedObjects);
    list("geänderte Objekte:", r.changedObjects);
  }
  return pager.take();
}

std::vector<std::string> PageTextLines(const PrintPage& page) {
  std::vector<const PrintText*> texts;
  for (const PrintText& t : page.texts) texts.push_back(&t);
  std::stable_sort(texts.begin(), texts.end(), [](const PrintText* a, const PrintText* b) {
    // Heights are compared in rounded tenths of a millimetre, the same rounding that joins the
    // texts below. 30.01 and 30.04 both give 300, so these texts count as one line and are ordered
    // by x. Comparing the raw heights alone could put the right-hand text first.
    return std::lround(a->y * 10) != std::lround(b->y * 10) ? a->y < b->y : a->x < b->x;
  });
  std::vector<std::string> lines;
  long lineY = -1;
  for (const PrintText* t : texts) {
    const long y = std::lround(t->y * 10);
    if (!lines.empty() && y == lineY)
      lines.back() += "\t" + t->text;
    else
      lines.push_back(t->text);
    lineY = y;
  }
  return lines;
}

// ---------------------------------------------------------------- files

std::string PrintedReportFolder() { return MyGetProjectDir() + kFolder + platform::kPathSeparator; }

// folder must end with a path separator, because the file name is appended directly. Numbers run
// from 1 to 99999; when all are taken the result is empty.
std::string WriteNewReportFile(const std::string& folder, const std::string& bytes) {
  if (!platform::createDirectories(folder)) return {};
  for (int n = 1; n < 100000; ++n) {
    const std::string path = folder + "Pruefbericht_" + std::to_string(n) + ".pdf";
    platform::RandomFile::Failure failure = platform::RandomFile::Failure::None;
    std::string error;
    // Made only when no file has the name: the file of another run stays.
    auto file = platform::RandomFile::open(path, platform::RandomFile::Mode::CreateNew, &failure, &error);
    if (!file) {
      // Only a name already in use moves on to the next number. Any other failure ends the search,
      // as it would likely repeat for each number.
      if (failure == platform::RandomFile::Failure::Exists) continue;
      return {};
    }
    if (!file->writeAt(0, bytes.data(), bytes.size(), &error)) {
      // The file is let go before it is removed, since Windows can refuse to delete an open file.
      // Removing it keeps a partial PDF from staying behind and using up the number.
      file.reset();
      platform::removeFile(path);
      return {};
    }
    return path;
  }
  return {};
}

// ---------------------------------------------------------------- print preview

TFormPrintPreview::TFormPrintPreview(std::vector<PrintPage> pages, const std::string& pdfPath)
    : Form("TFormPrintPreview", "Druckvorschau"), pages_(std::move(pages)) {
  auto& list = add(ControlKind::ListBox, "lbSeiten");
  // Counted from pages_, because the parameter has already been moved from.
  const std::string count = std::to_string(pages_.size());
  for (size_t i = 0; i < pages_.size(); ++i) list.addItem("Seite " + std::to_string(i + 1) + " von " + count);
  list.onChange = [this] { ShowPage(control("lbSeiten").itemIndex); };
  add(ControlKind::Memo, "MemoSeite").readOnly = true;
  add(ControlKind::Label, "LabelPdfDatei", "PDF-Datei:");
  auto& path = add(ControlKind::Edit, "EditPdfDatei");
  path.text = pdfPath;
  path.readOnly = true;
  add(ControlKind::Button, "btnClose", "Schließen").modalResult = ui::mrClose;
  add(ControlKind::StatusBar, "StatusBar1");
  onShow = [this] {
    if (!pages_.empty()) select("lbSeiten", 0);
  };
}

void TFormPrintPreview::ShowPage(int index) {
  // An index outside the pages, such as -1 for no selection, leaves the memo and the status line
  // as they are.
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  control("MemoSeite").lines = PageTextLines(pages_[static_cast<size_t>(index)]);
  setText("StatusBar1", control("lbSeiten").items[static_cast<size_t>(index)]);
}

}  // namespace kx::editledger
