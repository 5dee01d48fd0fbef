#pragma once
// Failures of the document layer. The texts are German, as the user sees them.
#include <stdexcept>
#include <string>

namespace kx::jobbridge {

// A document, a gzip file or a value could not be written or read; what()
// is the whole message.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A document that was refused whole before any of it was used: the file, the
// line (0 when unknown) and the fault. what() is the text of the one error
// box the import shows, ending "Es wurde nichts importiert.".
class ReadError : public DocumentError {
 public:
  ReadError(std::string file, int line, std::string fault);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& fault() const { return fault_; }

 private:
  std::string file_;
  int line_;
  std::string fault_;
};

}  // namespace kx::jobbridge
