// JobBridge's task import and transaction export in the substitute host.
//
// Import: a task document of N objects (10,000; a third each areas of 50
// points, lines and points, five properties and one child record each) is
// imported by ImportVL2Tasks. The floor, measured in the same run: pugixml's
// parse of the same document plus the host creating the same objects and
// writing the same values (the five properties, the child record, and the
// area and centre every imported object gets) through the kx* calls directly. Goal: the import
// at most 2x the floor ("ratio" counter and the table at the end).
//
// Export: the imported objects of one transaction, all marked changed, are
// written by ExportVL2Tasks, once for N/10 (1,000) and once for N objects.
// Goal: linear, the time per object of the two within 20%.
//
//   build/bin/bench_jobbridge        (KX_BENCH_OBJECTS=N: N objects, N/10 for the small export)
//
// The project database is written without a sync per statement, for both
// sides alike. The table counts CPU time.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "foundation/hostapi/kxapi.h"
#include "foundation/storage/dbase/table.h"
#include "host/api/session.h"
#include "host/model/project.h"
#include "host/scenario/sample_project.h"
#include "host/ui/scripted_backend.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kx::host::Session;

int baseObjects() { return kx::bench::sizeFromEnv("KX_BENCH_OBJECTS", 10000, 30); }

using kx::bench::cpuSeconds;

std::map<std::string, double> g_seconds;

// Object i: its class (back office and host), its geometry and its values.
struct BenchObject {
  int domainClass;
  int32_t hostClass;
  std::string geometry;
  int attributes[5];
  int childAttribute;
  const char* childTable;
};

std::string coords(double x, double y, int points, bool closed) {
  std::string text;
  for (int p = 0; p < points; ++p) {
    const double dx = (p % 2) * 40.0 + p * 2.0, dy = (p < points / 2 ? p : points - p) * 3.0;
    text += (p ? " " : "") + std::to_string(x + dx) + "," + std::to_string(y + dy);
  }
  if (closed) text += " " + std::to_string(x) + "," + std::to_string(y);
  return text;
}

BenchObject benchObject(int i) {
  const double x = 400000 + (i % 100) * 100.0, y = 5750000 + (i / 100) * 100.0;
  switch (i % 3) {
    case 0:
      return {130, 7660130,
              "<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>" + coords(x, y, 49, true) +
                  "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>",
              {13001, 13003, 13004, 13005, 13002}, 13011, "BTypHTyp"};
    case 1:
      return {800, 7600800,
              "<gml:MultiLineString><gml:lineStringMember><gml:LineString><gml:coordinates>" + coords(x, y, 12, false) +
                  "</gml:coordinates></gml:LineString></gml:lineStringMember></gml:MultiLineString>",
              {80001, 80002, 80003, 80004, 80005}, 80011, "Pflanzenliste"};
    default:
      return {160, 7660160, "<gml:Point><gml:coordinates>" + coords(x, y, 1, false) + "</gml:coordinates></gml:Point>",
              {16001, 16002, 16003, 16004, 16005}, 16011, "Pflanzenliste"};
  }
}

// The text of attribute a of object i, and its property type.
std::string valueOf(int attribute, int i) {
  switch (attribute) {
    case 13004: return "True";
    case 13005: return "2012-3-" + std::to_string(1 + i % 28);
    case 13002: case 80004: case 80005: case 16004: case 16005: return std::to_string(1000 + i);
    default: return "Wert " + std::to_string(attribute) + " für Objekt " + std::to_string(i);
  }
}
bool isDate(int attribute) { return attribute == 13005; }
std::string hostValueOf(int attribute, int i) {
  return isDate(attribute) ? (i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) + ".03.2012" : valueOf(attribute, i);
}

std::string kennungOf(int i) { return "OBJ-" + std::to_string(i); }

// The task document: one edit task with every object.
std::string taskDocument(int objects) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelanoIIExport xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<EditTasks><EditTask taskname=\"Bench\" taskid=\"1\" contractor=\"Bench\"><DomainObjects>\n";
  for (int i = 0; i < objects; ++i) {
    const BenchObject o = benchObject(i);
    xml += "<DomainObject domainobjectid=\"" + std::to_string(100000 + i) + "\" localid=\"" + kennungOf(i) +
           "\" domainobjectclassid=\"" + std::to_string(o.domainClass) +
           "\"><Geometry><GML2 xmlns:gml=\"http://www.opengis.net/gml\">" + o.geometry +
           "</GML2></Geometry><TechnicalData><MainDomainTable><DataSets><DataSet><Properties>";
    for (int a : o.attributes) {
      xml += "<Property xsi:type=\"" + std::string(isDate(a) ? "DatePropertyType" : "TextPropertyType") +
             "\"><DomainAttributeId>" + std::to_string(a) + "</DomainAttributeId>";
      xml += isDate(a) ? "<DateValue>" + valueOf(a, i) + "</DateValue>" : "<StringValue>" + valueOf(a, i) + "</StringValue>";
      xml += "</Property>";
    }
    xml += "</Properties><DependentTables><DependentTable basetablename=\"" + std::string(o.childTable) +
           "\"><DataSets><DataSet><Properties><Property xsi:type=\"TextPropertyType\"><DomainAttributeId>" +
           std::to_string(o.childAttribute) + "</DomainAttributeId><StringValue>" +
           (o.childAttribute == 13011 ? std::string("1002") : "Art " + std::to_string(i)) +
           "</StringValue></Property></Properties></DataSet></DataSets></DependentTable></DependentTables>"
           "</DataSet></DataSets></MainDomainTable></TechnicalData></DomainObject>\n";
  }
  return xml + "</DomainObjects></EditTask></EditTasks></VelanoIIExport>\n";
}

// A project with the sample's application definition, JobBridge bound, the
// scripted UI, and the task document of n objects beside it (document()).
class BenchProject {
 public:
  explicit BenchProject(int objects) {
    std::ofstream(document()) << taskDocument(objects);
    const std::string project = dir_.file("Projekt");
    kx::host::buildProject(project, false);
    fs::remove_all(project + "/Verfahren/KXEvents.d");
    std::ofstream(project + "/Verfahren/" + kx::host::kEventBindingFile, std::ios::app) << "plugin JobBridge.dll\n";
    Session::get().setUiBackend(&ui_);
    Session::get().openProject(project);
    Session::get().project().db().exec("PRAGMA synchronous = OFF");
    Session::get().project().db().exec("PRAGMA journal_mode = MEMORY");
    Session::get().project().db().exec("PRAGMA cache_size = -131072");
    ui_.clearTranscript();  // the transaction tables were made when the project opened
  }
  ~BenchProject() {
    Session::get().closeProject();
    Session::get().setUiBackend(nullptr);
  }
  std::string file(const std::string& name) { return dir_.file(name); }
  std::string document() { return dir_.file("auftrag.xml"); }
  std::string projectDir() { return dir_.file("Projekt") + "/"; }
  kx::hostui::ScriptedBackend& ui() { return ui_; }

  void import(const std::string& path) {
    ui_.queueFile(path, 1);
    Session::get().events().call("JobBridge.dll", "ImportVL2Tasks", 0, 0, 0);
  }
  void exportAll(const std::string& path) {
    kx::hostui::FormScript form{"TFormGetTIDs4Export", {}};
    form.actions.push_back({kx::hostui::FormAction::Type::Toggle, "lbTasks", "", 0});
    form.actions.push_back({kx::hostui::FormAction::Type::Click, "BtnOK", "", -1});
    ui_.queueForm(form);
    ui_.queueFile(path, 1);
    Session::get().events().call("JobBridge.dll", "ExportVL2Tasks", 0, 0, 0);
  }

 private:
  kx::test::TempDir dir_{"kxbench"};
  kx::hostui::ScriptedBackend ui_;
};

int32_t objectCount() { return static_cast<int32_t>(Session::get().project().objectIds().size()); }

void BM_Import(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchProject bench(n);
    const int32_t before = objectCount();
    state.ResumeTiming();
    const double start = cpuSeconds();
    bench.import(bench.document());
    g_seconds["import"] = cpuSeconds() - start;
    if (objectCount() - before != n) state.SkipWithError("not every object was imported");
    if (!bench.ui().messages().empty()) state.SkipWithError(bench.ui().messages().front().c_str());
  }
  state.counters["objects"] = n;
  // The floor ran first (registered first).
  if (g_seconds["floor"] > 0) state.counters["ratio"] = g_seconds["import"] / g_seconds["floor"];
}

// The same objects and values written by the host directly, after pugixml's parse.
void BM_ImportFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchProject bench(n);
    state.ResumeTiming();
    const double start = cpuSeconds();
    pugi::xml_document doc;
    if (!doc.load_file(bench.document().c_str())) state.SkipWithError("parse");
    for (int i = 0; i < n; ++i) {
      const BenchObject o = benchObject(i);
      const std::string gml =
          "<featureCollection xmlns=\"http://www.nordvik.de/xml/schemas/KARTIXFeatures\" "
          "xmlns:gml=\"http://www.opengis.net/gml\"><gml:featureMember><KartixFeature><gml:name>" +
          kennungOf(i) + "</gml:name><classid>" + std::to_string(o.hostClass) + "</classid>" + o.geometry +
          "</KartixFeature> </gml:featureMember> </featureCollection>";
      const int32_t id = kxCreateObjectGML(kennungOf(i).c_str(), gml.c_str(), o.hostClass);
      kxSetActiveObject(id);
      const char* columns[3][5] = {{"Name", "Bemerkung", "Kartiert", "Kartierdatum", "FLAECHE"},
                                   {"Name", "Bemerkung", "OBJBESCHR", "GK_RW", "GK_HW"},
                                   {"Name", "Bemerkung", "OBJBESCHR", "GK_RW", "GK_HW"}};
      for (int a = 0; a < 5; ++a)
        kxSetValueByName("LINFOS", columns[i % 3][a], hostValueOf(o.attributes[a], i).c_str());
      // The derived values every imported object gets.
      kxSetValueByName("LINFOS", "FLAECHE", std::to_string(kxGetObjectArea(id)).c_str());
      kxSetValueByName("LINFOS", "UTM_East", std::to_string(kxGetObjectRWert(id)).c_str());
      kxSetValueByName("LINFOS", "UTM_North", std::to_string(kxGetObjectHWert(id)).c_str());
      kxPostRecord("LINFOS");
      kxAppendRecord(o.childTable);
      kxSetValueByName(o.childTable, o.childAttribute == 13011 ? "Biotoptyp" : "Art",
                       o.childAttribute == 13011 ? "1002" : ("Art " + std::to_string(i)).c_str());
      kxPostRecord(o.childTable);
    }
    g_seconds["floor"] = cpuSeconds() - start;
  }
  state.counters["objects"] = n;
}

// Export of the objects of one imported transaction, every one marked changed.
void BM_Export(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchProject bench(n);
    bench.import(bench.document());
    {
      auto list = kx::dbase::Table::open(bench.projectDir() + "TA_LIST.dbf", kx::dbase::Access::ReadWrite);
      list.updateWhere({{"TID", int64_t{1}}}, {{"CHANGED", std::string("UPDATE")}, {"AttChng", int64_t{1}}});
    }
    state.ResumeTiming();
    const double start = cpuSeconds();
    bench.exportAll(bench.file("export.xml"));
    g_seconds["export " + std::to_string(n)] = cpuSeconds() - start;
    if (!fs::exists(bench.file("export.gz"))) state.SkipWithError("no export written");
  }
  state.counters["objects"] = n;
  state.counters["us_per_object"] = g_seconds["export " + std::to_string(n)] / n * 1e6;
}

BENCHMARK(BM_ImportFloor)->Arg(baseObjects())->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import)->Arg(baseObjects())->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Export)->Arg(baseObjects() / 10)->Arg(baseObjects())->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  kx::bench::runBenchmarks(argc, argv);
  const int n = baseObjects();
  const double floor = g_seconds["floor"], import = g_seconds["import"];
  const double small = g_seconds["export " + std::to_string(n / 10)], large = g_seconds["export " + std::to_string(n)];
  std::printf("\nCPU seconds: floor %.2f, import %.2f, export %d: %.2f, export %d: %.2f\n", floor, import, n / 10, small,
              n, large);
  if (floor > 0) std::printf("import against the floor at %d objects: %.2f (goal <= 2)\n", n, import / floor);
  if (small > 0)
    std::printf("export per object, %d against %d: %.2f (goal within 0.8 .. 1.2)\n", n, n / 10,
                (large / n) / (small / (n / 10)));
  return 0;
}
