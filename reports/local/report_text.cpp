/*
 * Collects report lines as finished output bytes, so that texts can be joined without further
 * conversion.
 */
#include "reports/local/report_text.h"

#include "foundation/platform/codepage.h"

namespace kx::reportlocal {

namespace {
constexpr size_t kSeparatorLength = 82;
constexpr std::string_view kCrLf = "\r\n";
}  // namespace

std::string ReportSeparator() { return std::string(kSeparatorLength, '*'); }

std::string NormaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') continue;
    if (c == '\r' || c == '\n') {
      out += kCrLf;
      // Skips the LF of a pair, which would otherwise count as a second break; LF followed by CR
      // does give two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

void TReportText::AddLine(std::string_view line) {
  // Breaks are normalised before the conversion, while the text is still UTF-8.
  bytes_ += cp::ansi(NormaliseLineBreaks(line));
  bytes_ += kCrLf;
}

void TReportText::AddSeparator() {
  AddLine("");
  AddLine(ReportSeparator());
  AddLine("");
}

}  // namespace kx::reportlocal
