#pragma once
// The wizard's settings in the registry of the current user (key VELANO,
// section Objektreport), all stored as text.
#include <cstdint>
#include <string>

namespace kx::reportlocal {

constexpr const char* kSettingsKey = "VELANO";
constexpr const char* kSettingsSection = "Objektreport";

struct TReportSettings {
  std::string OutputDir;         // output directory
  std::string FileName;          // output file name (one common file)
  int32_t ReportType = 0;        // 0 selected objects, 1 objects of the active class
  bool SeperateObjects = false;  // one file per object
  int32_t LineLength = 80;       // characters per memo line
};

// The output directory while none is stored: "c:\temp" on Windows, the
// platform's temporary directory elsewhere.
std::string DefaultOutputDir();

TReportSettings ReadReportSettings();
// Stores everything but the line length, which is stored only once it is known
// to be usable (WriteLineLength).
void WriteReportSettings(const TReportSettings& settings);
void WriteLineLength(int32_t lineLength);

// The line length the user typed: the number of 1 to 999 (blanks and the
// field's placeholder '_' around it ignored), or 0 when the text is empty, no
// number, 0 or too large.
int32_t ParseLineLength(const std::string& text);
// Shown when the line length cannot be used; the run does not start.
constexpr const char* kLineLengthMessage =
    "Bitte geben Sie als Zeilenlänge für Memofelder eine Zahl von 1 bis 999 an!";

}  // namespace kx::reportlocal
