/*
 * Holds the naming rules of an exchange set: it derives the prefix from the export file's name,
 * checks whether a path can be used by the host, and finds the geodata files that belong to a
 * prefix. Faults are returned as message texts, an empty text meaning that there is none, so the
 * caller decides how to show them.
 */
#include "editledger/exchange/exchange_set.h"

#include "foundation/platform/codepage.h"
#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"

namespace kx::editledger {

namespace {

// The two-letter marks of geodata members (getFilenamePrefix knows them),
// and the host's mark for multipoints.
constexpr const char* kGeodataMarks[] = {"df", "dp", "dl", "tp", "al", "xf", "dm"};
constexpr const char* kGeodataExtensions[] = {".shp", ".shx", ".dbf", ".cpg", ".prj", ".sbn", ".sbx", ".qix"};

// The first n characters (code points) of UTF-8 text.
std::string firstCharacters(const std::string& text, size_t n) {
  size_t i = 0;
  for (size_t count = 0; count < n && i < text.size(); ++count) cp::nextCodePoint(text, i);
  return text.substr(0, i);
}

}  // namespace

size_t CharacterCount(const std::string& text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) cp::nextCodePoint(text, i);
  return n;
}

std::string JoinTexts(const std::vector<std::string>& texts, const std::string& separator) {
  std::string out;
  // The separator depends on out being non-empty, so empty texts at the front add none: "", "a"
  // gives "a", while "a", "", "b" with a comma gives "a,,b".
  for (const auto& t : texts) out += (out.empty() ? "" : separator) + t;
  return out;
}

TExportPrefix ExportPrefix(const std::string& fileName) {
  std::string name = platform::fileName(fileName);
  // Only the last extension is removed, and a leading point is kept, so "ab.cd.shp" becomes
  // "ab.cd" and is then refused for its point.
  if (const size_t point = name.rfind('.'); point != std::string::npos && point > 0) name.resize(point);
  // The checks below see only these six characters: "Gebiet Nord.shp" gives "Gebiet" and passes
  // despite the space.
  const std::string prefix = firstCharacters(name, 6);
  if (prefix.find(' ') != std::string::npos) return {prefix, "Der Name der Exportdatei darf kein Leerzeichen enthalten!"};
  if (prefix.find('.') != std::string::npos) return {prefix, "Der Name der Exportdatei darf keinen Punkt enthalten!"};
  if (prefix.empty() || !platform::isBareFileName(prefix + "_rp.txt"))
    return {prefix, "Der Name der Exportdatei ist kein gültiger Dateiname!"};
  return {prefix, {}};
}

std::string HostPathFault(const std::string& path, const std::string& folder) {
  const std::string ansi = cp::ansi(path);
  // A character the ANSI code page lacks does not survive the way there and back, so any
  // difference shows that the host could not read the path.
  if (cp::fromAnsi(ansi) != path)
    return "Der Pfad " + folder + " enthält Zeichen, die KARTIX nicht lesen kann. Bitte wählen Sie ein anderes Verzeichnis!";
  // The length is measured on the ANSI bytes, not on the UTF-8 text, where an umlaut would count
  // twice.
  if (ansi.size() > cMaxHostPath)
    return "Der Pfad " + folder + " ist zu lang für den Austausch (höchstens " + std::to_string(cMaxHostPath) +
           " Zeichen). Bitte wählen Sie ein kürzeres Verzeichnis!";
  return {};
}

std::string MemberPath(const std::string& folder, const std::string& name) {
  return platform::entryInDirectory(folder, name);
}

// folder must end with a delimiter, as the entries are appended directly. Names are compared with
// case folded, but the results keep the spelling found on disk.
std::vector<std::string> GeodataMembers(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  const std::string folded = platform::foldCase(prefix);
  for (const std::string& entry : platform::listDirectory(folder)) {
    const std::string name = platform::foldCase(entry);
    // A quick filter only; the full comparison below decides. For the prefix "Gebiet" it accepts
    // "GEBIETDF.SHP" but not "gebietdf_1.shp".
    if (name.size() < folded.size() + 3 || name.compare(0, folded.size(), folded) != 0) continue;
    for (const char* mark : kGeodataMarks)
      for (const char* ext : kGeodataExtensions)
        if (name == folded + mark + ext && platform::fileExists(folder + entry)) out.push_back(folder + entry);
  }
  return out;
}

}  // namespace kx::editledger
