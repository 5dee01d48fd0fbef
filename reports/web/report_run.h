#pragma once
// The web report run: for every selected object, its HTML and text reports
// fetched from the report server and stored as files named after its
// identifier in the output directory; and the iteration callback that does
// one object.
#include <cstdint>
#include <set>
#include <string>

#include "foundation/hostapi/records.h"

namespace kx::reportweb {

// The library file name the host calls back during the iteration.
inline constexpr const char* kLibraryName = "ReportWeb.dll";
inline constexpr const char* kOneObjectExport = "ObjektReportOneObject";

inline constexpr const char* kNoSelectionText = "Keine Objekte selektiert!";
inline constexpr const char* kNoFormatText = "Kein Ausgabeformat definiert!";
// "Aus 3 selektierten Objekten wurden 6 Reports im Verzeichnis DIR erzeugt."
std::string DoneText(int32_t selected, int32_t reports, const std::string& outputDir);
// The run does not start without its output directory.
std::string MissingDirText(const std::string& outputDir);
// The run does not start with a prefix of another scheme than http or https.
std::string NoHttpText(const std::string& callPrefix);
// A file that cannot be written ends the run.
std::string WriteFailedText(const std::string& path);

// The address of one object's report: prefix + format + "/" + class + "?KARTIXID=" + id.
std::string ReportAddress(const std::string& callPrefix, const std::string& format, int32_t classId, int32_t id);

// The file names of one run. An object's files are named after its
// identifier made safe (the KARTIXID when nothing is left of it); a name
// whose .html or .txt file was already written in this run gets "_" and the
// KARTIXID, so that no file of the run is replaced later in the same run.
class TOutputNames {
 public:
  // The name, without extension, of the object's files.
  std::string BaseFor(const std::string& kennung, int32_t id) const;
  // A file of this name (with extension) was written.
  void Written(const std::string& fileName);

 private:
  bool taken(const std::string& base) const;
  std::set<std::string> written_;  // case folded: the host's file system ignores case
};

// ObjektReport: the run over the selected objects, with its messages.
void ObjektReportProc();
// ObjektReportOneObject: fetches and stores the reports of one object of the
// run in progress; outside a run it does nothing.
void ObjektReportOneObjectProc(const TKXObjectData* object);

}  // namespace kx::reportweb
