#pragma once
// The text of a report as it goes into the output file: Windows-1252 (the
// system code page of the host) with CR LF after every line.
#include <string>
#include <string_view>

namespace kx::reportlocal {

// The line between two reports in one file: 82 asterisks.
std::string ReportSeparator();

// Text with every line break made a CR LF pair (a lone CR or LF too) and NUL
// characters left out, so that no value breaks the file's line structure.
std::string NormaliseLineBreaks(std::string_view text);

class TReportText {
 public:
  // Adds one line (UTF-8); breaks inside it become CR LF pairs.
  void AddLine(std::string_view line);
  // Adds the lines that separate this report from the one before it in a
  // common file: an empty line, the separator and another empty line.
  void AddSeparator();
  // Adds the lines of another text.
  void Append(const TReportText& other) { bytes_ += other.bytes_; }
  bool Empty() const { return bytes_.empty(); }
  // The file's bytes.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace kx::reportlocal
