#pragma once
// The report run of the wizard: collects the objects through the host's
// iteration (the selected ones, or every object of the class active at the
// start), opens the application definition and writes one report per object,
// into one common file or a file per object named after its identifier.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "foundation/hostapi/records.h"

namespace kx::reportlocal {

// The plug-in's own file name and the exports the host calls back per object.
constexpr const char* kLibraryFileName = "ReportLocal.dll";
constexpr const char* kObjectsToList = "ObjectsToList";
constexpr const char* kObjectsOfClassToList = "ObjectsOfClassToList";

struct TReportRunParams {
  bool SelectionMode = true;   // selected objects; false: objects of the active class
  bool SeparateFiles = false;  // one file per object
  std::string OutputDir;
  std::string FileName;        // the common file (without separate files)
  int LineLength = 80;         // at least 1
};

// Shows a progress text in the wizard's status line.
using StatusFn = std::function<void(const std::string&)>;

// Runs the report. True when at least one report was written; false after
// the warning that there are no objects or when the user declines to replace
// the existing output file. Throws ReportError (German text) when the
// application definition cannot be opened or a file cannot be written: a file
// being replaced keeps its old content, a common file is written only when
// every report is complete.
bool RunReport(const TReportRunParams& params, const StatusFn& status);

// The iteration callbacks: the object's id joins the running report's list
// (of its class only, for ObjectsOfClassToList). Outside a run they do nothing.
void ObjectsToListProc(const TKXObjectData* data);
void ObjectsOfClassToListProc(const TKXObjectData* data);

// The names of the files of one run with a file per object. An identifier
// becomes a name that stays in the output directory; an empty one the
// KARTIXID; a name this run has given already (in any case of its letters)
// gets "_" and the KARTIXID, so that no report replaces another of the run.
class TReportFileNames {
 public:
  // The bare file name (with ".txt") for an object.
  std::string Next(const std::string& kennung, int32_t id);

 private:
  std::set<std::string> given_;  // folded to lower case
};

}  // namespace kx::reportlocal
