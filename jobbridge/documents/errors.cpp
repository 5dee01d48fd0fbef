/*
 * Builds the German message of a refused document; the line part is left out when the line is 0.
 */
#include "jobbridge/documents/errors.h"

namespace kx::jobbridge {

namespace {

std::string boxText(const std::string& file, int line, const std::string& fault) {
  std::string text = "Fehler in der Datei " + file;
  if (line > 0) text += ", Zeile " + std::to_string(line);
  return text + ":\r" + fault + "\rEs wurde nichts importiert.";
}

}  // namespace

// The base is built first, before file and fault are moved.
ReadError::ReadError(std::string file, int line, std::string fault)
    : DocumentError(boxText(file, line, fault)), file_(std::move(file)), line_(line), fault_(std::move(fault)) {}

}  // namespace kx::jobbridge
