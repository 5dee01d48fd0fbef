/*
 * Carries a report run from collecting the objects to writing the files. The host calls back per
 * object to fill a list of ids; RunReport then opens the application definition and builds one
 * report for each id. With separate files each report is written at once, otherwise the texts are
 * gathered for a single write at the end. The callbacks receive only the object's data, so they
 * reach the list through shared state that is set just for the iteration.
 */
#include "reports/local/report_run.h"

#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/lifetime.h"
#include "foundation/intlist/integerlist.h"
#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"
#include "reports/local/report_model.h"

namespace kx::reportlocal {

namespace {

constexpr const char* kNoSelection = "Keine Objekte für den Report ausgewählt";
constexpr const char* kNoObjectsOfClass = "Keine Objekte in der aktiven Objektklasse vorhanden";
constexpr const char* kOverwrite = "Die Ausgabedatei existiert bereits. Überschreiben?";

// The list the iteration callbacks fill while a run collects its objects.
struct TCollecting {
  // Null outside an iteration, which the callbacks test before adding.
  TIntegerlist* list = nullptr;
  int32_t klasse = -1;  // the class of the class mode
};
LibraryState<TCollecting> g_collecting;

// Fills the list through the host's iteration; the callbacks see it only meanwhile.
void collect(TIntegerlist& list, bool selectionMode) {
  TCollecting& c = g_collecting.get();
  c.list = &list;
  c.klasse = selectionMode ? -1 : kxGetObjectClass();
  // The list is a local of RunReport, so the pointer must not outlive the iteration; the
  // destructor clears it even when the iteration throws.
  struct Done {
    TCollecting& c;
    ~Done() { c.list = nullptr; }
  } done{c};
  if (selectionMode)
    MyIterateObjects(false, kLibraryFileName, kObjectsToList);
  else
    MyIterateObjects(true, kLibraryFileName, kObjectsOfClassToList);
}

std::string lowerAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

}  // namespace

// The insertion both tests and reserves a name, on its lower-case form. Stems A and a with ids 5
// and 7 give A.txt and a_7.txt; the id is added again for as long as the name is taken.
std::string TReportFileNames::Next(const std::string& kennung, int32_t id) {
  std::string stem = platform::safeFileName(kennung);
  if (stem.empty()) stem = std::to_string(id);
  while (!given_.insert(lowerAscii(stem + ".txt")).second) stem += "_" + std::to_string(id);
  return stem + ".txt";
}

void ObjectsToListProc(const TKXObjectData* data) {
  TCollecting* c = g_collecting.find();
  if (data && c && c->list) c->list->add(data->Id);
}

void ObjectsOfClassToListProc(const TKXObjectData* data) {
  TCollecting* c = g_collecting.find();
  if (data && c && c->list && data->Klasse == c->klasse) c->list->add(data->Id);
}

bool RunReport(const TReportRunParams& params, const StatusFn& status) {
  TIntegerlist objects;
  objects.clear();
  collect(objects, params.SelectionMode);
  const int32_t count = objects.Size();
  if (count == 0) {
    ui::showWarning(params.SelectionMode ? kNoSelection : kNoObjectsOfClass);
    return false;
  }

  status(" Verfahren öffnen");
  TdmVerfahren3X dm;
  if (!dm.OpenVerfahren(MyGetVerfahrenDB())) throw ReportError(dm.LastError());
  const TReportContext context(dm, params.LineLength);

  const std::string dir = WithSlash(params.OutputDir);
  const std::string commonFile = dir + params.FileName;
  TReportFileNames names;
  TReportText common;  // the common file, written once every report is in it
  bool written = false;
  for (int32_t n = 1; n <= count; ++n) {
    const int32_t id = objects.Getvalues(n - 1);
    const std::string kennung = MyGetKennungOfID(id);
    const std::string file = params.SeparateFiles ? dir + names.Next(kennung, id) : commonFile;
    // Asked at most once per run, for the first object's file. Declining leaves the loop with
    // written still false, so the write after the loop is skipped too.
    if (n == 1 && platform::entryExists(file)) {
      status(" Ausgabedatei prüfen");
      if (!ui::confirm(kOverwrite)) break;
    }
    TReportObject report(context, id, file, params.SeparateFiles);
    // Created after the question and released at the end of each pass.
    ui::WaitCursor wait;
    status(" Report für " + kennung + " (" + std::to_string(n) + "/" + std::to_string(count) + ")");
    if (params.SeparateFiles) {
      report.WriteReport();
    } else {
      // Separators stand only between reports: three objects give two.
      if (n > 1) common.AddSeparator();
      common.Append(report.BuildReport());
    }
    written = true;
  }
  if (written && !params.SeparateFiles && !platform::writeFileAtomic(commonFile, common.Bytes()))
    throw ReportError("Die Ausgabedatei " + commonFile + " kann nicht geschrieben werden.");
  return written;
}

}  // namespace kx::reportlocal
