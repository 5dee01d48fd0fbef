/*
 * Downloads the reports of the selected objects and writes them to files. ObjektReportProc checks
 * selection and settings, publishes a run object through g_run and starts the iteration, whose
 * callback ends in ObjektReportOneObjectProc. The callback receives only the object, so settings,
 * client, used names, count and failure reach it through that shared run. When the iteration is
 * over, ObjektReportProc reads the outcome from the run and shows one closing message.
 */
#include "reports/web/report_run.h"

#include <optional>

#include "foundation/helpers/host_objects.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"
#include "reports/web/http_get.h"
#include "reports/web/web_settings.h"

namespace kx::reportweb {
namespace {

// One run: what it read at its start, its client, its count and its names.
struct TWebReportRun {
  explicit TWebReportRun(const TWebReportSettings& s)
      : settings(s), client(s.connectTimeoutMs, s.totalTimeoutMs) {}
  TWebReportSettings settings;
  THttpGet client;
  TOutputNames names;
  int32_t count = 0;
  std::optional<std::string> failure;  // a file could not be written: the run ends
};

// The run in progress, for the iteration callbacks; null outside a run.
TWebReportRun* g_run = nullptr;

class ActiveRun {
 public:
  explicit ActiveRun(TWebReportRun& run) { g_run = &run; }
  // The destructor also runs when an exception leaves the iteration; otherwise g_run would keep
  // pointing at a run that no longer exists.
  ~ActiveRun() { g_run = nullptr; }
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;
};

struct TFormat {
  const char* name;
  const char* extension;
};
// TOutputNames::taken tests exactly these two extensions, so a further format has to be added
// there as well.
constexpr TFormat kHtml{"html", ".html"};
constexpr TFormat kText{"text", ".txt"};

// Fetches one report and stores it. Only an answer that is stored counts;
// a failed request, an error status or an empty answer leaves no file.
void FetchAndStore(TWebReportRun& run, const TFormat& format, const TKXObjectData& object, const std::string& base) {
  const THttpAnswer answer =
      run.client.Get(ReportAddress(run.settings.callPrefix, format.name, object.Klasse, object.Id));
  // This does not set failure: the run goes on with the next report, and the gap shows only in the
  // count of the closing message.
  if (!answer.ok() || answer.body.empty()) return;
  const std::string fileName = base + format.extension;
  // Plain joining works because ReadRunSettings ends a directory with a separator and
  // ObjektReportProc refuses an empty one.
  const std::string path = run.settings.outputDir + fileName;
  if (!platform::writeFileAtomic(path, answer.body)) {
    run.failure = WriteFailedText(path);
    return;
  }
  // Registered only after the write, so a base name whose downloads failed stays free for a later
  // object with the same identifier.
  run.names.Written(fileName);
  ++run.count;
}

}  // namespace

std::string DoneText(int32_t selected, int32_t reports, const std::string& outputDir) {
  return "Aus " + std::to_string(selected) + " selektierten Objekten wurden " + std::to_string(reports) +
         " Reports im Verzeichnis " + outputDir + " erzeugt.";
}

std::string MissingDirText(const std::string& outputDir) {
  return "Das Ausgabeverzeichnis " + outputDir + " existiert nicht!";
}

std::string NoHttpText(const std::string& callPrefix) {
  return "Die Objektreport-URL " + callPrefix + " ist keine http- oder https-Adresse!";
}

std::string WriteFailedText(const std::string& path) {
  return "Die Datei " + path + " kann nicht geschrieben werden!";
}

std::string ReportAddress(const std::string& callPrefix, const std::string& format, int32_t classId, int32_t id) {
  return callPrefix + format + "/" + std::to_string(classId) + "?KARTIXID=" + std::to_string(id);
}

// Either extension blocks the base name: if only A1.html was written, a second object A1 must not
// add A1.txt, or the pair would mix two objects.
bool TOutputNames::taken(const std::string& base) const {
  const std::string folded = platform::foldCase(base);
  return written_.count(folded + kHtml.extension) || written_.count(folded + kText.extension);
}

// If "A1" is already written, the object with id 9 gets "A1_9", and if that is taken too,
// "A1_9_9". The loop ends because the name grows each round while the set of written names stays
// the same.
std::string TOutputNames::BaseFor(const std::string& kennung, int32_t id) const {
  const std::string idText = std::to_string(id);
  std::string base = platform::safeFileName(kennung);
  if (base.empty()) base = idText;
  while (taken(base)) base += "_" + idText;
  return base;
}

void TOutputNames::Written(const std::string& fileName) { written_.insert(platform::foldCase(fileName)); }

void ObjektReportProc() {
  const int32_t selected = kxGetNrOfSelectedGeoObjects();
  if (selected <= 0) {
    ui::showWarning(kNoSelectionText);
    return;
  }
  ui::WaitCursor wait;
  const TWebReportSettings settings = ReadRunSettings();
  std::optional<std::string> refusal;
  if (!settings.html && !settings.text)
    refusal = kNoFormatText;
  else if (!IsHttpAddress(settings.callPrefix))
    refusal = NoHttpText(settings.callPrefix);
  else if (settings.outputDir.empty() || !DirExists(settings.outputDir))
    refusal = MissingDirText(settings.outputDir);
  if (refusal) {
    wait.restore();
    ui::showWarning(*refusal);
    return;
  }
  TWebReportRun run(settings);
  {
    // The block clears g_run before a message opens, so a callback arriving while the box is shown
    // finds no run.
    ActiveRun active(run);
    MyIterateObjects(false, kLibraryName, kOneObjectExport);
  }
  wait.restore();
  if (run.failure) {
    showErrorBox(*run.failure);
    return;
  }
  ui::showInformation(DoneText(selected, run.count, settings.outputDir));
}

void ObjektReportOneObjectProc(const TKXObjectData* object) {
  TWebReportRun* run = g_run;
  // A failed write does not stop the iteration; the remaining callbacks return here without
  // sending another request.
  if (!run || run->failure || !object) return;
  const std::string kennung = object->Kennung ? cp::fromAnsi(object->Kennung) : std::string();
  // The base is chosen once for both formats. Asking again after A1.html was written would find A1
  // taken and name the text file differently.
  const std::string base = run->names.BaseFor(kennung, object->Id);
  if (run->settings.html) FetchAndStore(*run, kHtml, *object, base);
  if (run->settings.text && !run->failure) FetchAndStore(*run, kText, *object, base);
}

}  // namespace kx::reportweb
