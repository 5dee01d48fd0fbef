#pragma once
// The host's exchange files: the attribute data of the selected objects as
// XML (the host's own format, see docs/host.md) and the geometry of the
// selected objects as ESRI shapefile sets (format 10).
#include <string>

namespace kx::host {

class Session;

struct BoolTexts {
  std::string trueText = "True";
  std::string falseText = "False";
};

// Writes the attribute records of the selected objects; false on failure.
bool exportDataXml(Session& session, const std::string& path, const BoolTexts& texts);
// Reads such a file back: the records of every object named in it (by
// identifier) replace that object's records.
bool importDataXml(Session& session, const std::string& path);

// Format 10: D P ".shp" -> D P "df.shp" (areas), D P "dl.shp" (lines),
// D P "dp.shp" (points), each with .shx, .dbf (KENNUNG, OKL_ID; Windows-1252),
// .cpg naming that code page and, for a reference system it knows, .prj.
bool exportShapes(Session& session, const std::string& path);
// Reads the members of prefix D P (any extension is dropped) and creates
// their objects; an object whose identifier exists already gets the new
// geometry. Texts are read in the code page a .cpg names (UTF-8, 1252, 850,
// 437), else the one of the language byte; a guess is warned of on stderr.
bool importShapes(Session& session, const std::string& path);

// A member of an exchange set: the file of that name, or one whose name
// differs only in case (the export writes Mai201df.shp, the import asks for
// mai201df.shp, as on the host's system names are matched without case).
std::string memberPath(const std::string& path);

// Config/KartixVersion of applicat.ini in the Verfahren directory
// (kDefaultKartixVersion when absent). Above 50, kxExportDataXMLEx takes its
// texts as UTF-16.
inline constexpr int kDefaultKartixVersion = 50;
int kartixVersion(Session& session);

// Characters of an object's identifier the host copies into the Kennung
// buffer of a TKXObjectData (kxGetObjectData, iterations, repaints),
// whatever buffer the plug-in passes: 128, or 30 when the host plays a
// version below 40.
int kennungCopyLength(Session& session);

}  // namespace kx::host
