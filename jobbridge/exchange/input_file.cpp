/*
 * Gets the input document of an import from the user's disk into memory. ChooseInputFile yields a
 * path, and ReadInputFile turns it into a parsed document, unpacking it first where needed and
 * running the caller's check last. Faults travel as exceptions up to ReadInputFile, which shows
 * them and returns nullopt, so a caller only has to test for a value.
 */
#include "jobbridge/exchange/input_file.h"

#include <algorithm>

#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/guards.h"
#include "foundation/platform/fs.h"
#include "foundation/ui/backend.h"
#include "jobbridge/documents/errors.h"
#include "jobbridge/documents/gzip.h"
#include "jobbridge/documents/reader.h"
#include "jobbridge/exchange/settings.h"

namespace kx::jobbridge {

namespace {

constexpr const char* kNothingImported = "Es wurde nichts importiert.";

bool hasGzExtension(const std::string& path) {
  const std::string name = platform::fileName(path);
  // Without this test a name such as "gz" would make size() - 3 wrap around and substr throw.
  // "Auftrag.XML.GZ" gives ".GZ", which is lowered to ".gz" and matches.
  if (name.size() < 3) return false;
  std::string ext = name.substr(name.size() - 3);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".gz";
}

}  // namespace

std::optional<std::string> ChooseInputFile() {
  ui::FileDialog dialog;
  dialog.title = "Velano II-Auftragsimport";
  dialog.filter = "gz-Dateien (*.gz)|*.gz|XML-Dateien (*.xml)|*.xml|GML-Dateien (*.gml)|*.gml";
  dialog.fileName = ReadStringFromRegistry(kVelanoSettingsKey, kVl2TasksSection, "InputFileName", "");
  // Keeps the index at 1 or above: with nothing stored, the default 0 becomes 1.
  dialog.filterIndex = std::max(1, ReadIntFromRegistry(kVelanoSettingsKey, kVl2TasksSection, "ActiveFilterIndex", 0));
  dialog.initialDir = platform::directoryPart(dialog.fileName);
  // Cancel returns before the two writes, so the remembered file and filter stay as they were.
  if (!ui::backend().openFile(dialog)) return std::nullopt;
  WriteStringToRegistry(kVelanoSettingsKey, kVl2TasksSection, "InputFileName", dialog.fileName);
  WriteIntToRegistry(kVelanoSettingsKey, kVl2TasksSection, "ActiveFilterIndex", dialog.filterIndex);
  return dialog.fileName;
}

std::optional<InputDocument> ReadInputFile(const std::string& chosen, InputKind kind, const InputCheck& check) {
  try {
    if (!platform::fileExists(chosen))
      throw DocumentError("Die Datei " + chosen + " ist nicht vorhanden.");
    const std::string xml = IsGzipFile(chosen) || hasGzExtension(chosen) ? ExtractGz(chosen, ".xml") : chosen;
    InputDocument document = kind == InputKind::TaskDocument ? InputDocument{ReadTaskDocument(xml)}
                                                              : InputDocument{ReadTransactionDocument(xml)};
    // An empty std::function is allowed and means no further check; calling it untested would
    // throw.
    if (check) check(document, xml);
    return document;
  } catch (const ReadError& e) {
    showErrorBox(e.what());
  } catch (const std::exception& e) {
    showErrorBox(std::string(e.what()) + "\r" + kNothingImported);
  }
  return std::nullopt;
}

}  // namespace kx::jobbridge
