// ReportLocal's report of N objects (100 and 1,000) into one common file, in
// the substitute host. Each object has its master record with a memo of 2,000
// characters and three records in each of two child tables (coded values
// among them). The floor, measured in the same run: the host reads of the
// same values alone (the object made current, kxGetValueByName and
// kxGetValueByNameEX per attribute, the walks of the child tables). The table
// at the end, timed around the work alone, gives the time per object and the
// two ratios that matter: 1,000 against 100 objects (linear: at most 1.2) and
// the report against the floor (at most 3).
//
//   build/bin/bench_reports        (KX_BENCH_OBJECTS=N: N and 10 N objects)
//
// Both sides run on a project database held in the page cache; the table
// counts CPU time.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/hostapi/kxapi.h"
#include "foundation/hostapi/records.h"
#include "foundation/storage/sql/database.h"
#include "host/api/session.h"
#include "host/model/geometry.h"
#include "host/scenario/sample_project.h"
#include "host/ui/form_steps.h"
#include "host/ui/scripted_backend.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kx::host::Session;

constexpr int32_t kBenchClass = 9000;  // a class of the benchmark: LINFOS with BTypHTyp and Pflanzenliste
constexpr int kRecordsPerChild = 3;
constexpr size_t kMemoLength = 2000;

int baseObjects() { return kx::bench::sizeFromEnv("KX_BENCH_OBJECTS", 100, 1); }

// What the report of the benchmark's class reads: the tables and their
// attributes as the class's view lists them (K: coded value).
struct Attr {
  const char* name;
  bool coded;
};
struct Table {
  const char* name;
  std::vector<Attr> attributes;
};
const Table kMaster{"LINFOS", {{"KENNUNG", false}, {"Name", false}, {"FLAECHE", false}, {"Bemerkung", false}}};
const Table kChildren[] = {
    {"BTypHTyp", {{"Biotoptyp", true}, {"Oekotyp", true}, {"ist_P62_typ", false}}},
    {"Pflanzenliste", {{"Art", false}, {"Status", false}}},
};
constexpr int kViewAttributes[] = {109, 107, 101, 108, 201, 202, 204, 501, 502};

// A memo of 2,000 characters: words, line breaks now and then, umlauts.
std::string memo(int seed) {
  std::string text;
  for (int w = 0; text.size() < kMemoLength; ++w) {
    text += (w % 17 == 16) ? "\r\n" : " ";
    text += (w + seed) % 5 ? "Feuchtwiese" : "Gewässerrand";
  }
  text.resize(kMemoLength);
  return text;
}

using kx::bench::cpuSeconds;

// A project on the sample's application definition with the benchmark's
// class and N objects of it, all selected; the scripted UI; no plug-in bound.
class BenchProject {
 public:
  explicit BenchProject(int objects) {
    ::setenv("KX_SETTINGS_ROOT", dir_.file("Benutzer").c_str(), 1);
    const std::string project = dir_.file("Projekt");
    kx::host::buildProject(project, false);
    fs::remove_all(project + "/Verfahren/KXEvents.d");
    {
      kx::sql::Database verfahren(project + "/Verfahren/Verfahren.mdb", kx::sql::OpenMode::ReadWrite);
      verfahren.execute("INSERT INTO ObjectClass (OKL_ID, Shortname, Longname, MasterTable, GeoType) VALUES "
                        "(?, 'BENCH', 'Benchmark', 1, 6)",
                        {int64_t{kBenchClass}});
      for (int a : kViewAttributes)
        verfahren.execute("INSERT INTO views (OKL_ID, Attribute_ID) VALUES (?, ?)", {int64_t{kBenchClass}, int64_t{a}});
    }
    Session::get().setUiBackend(&ui_);
    Session::get().openProject(project);
    auto& db = Session::get().project().db();
    db.exec("PRAGMA synchronous = OFF");
    db.exec("PRAGMA journal_mode = MEMORY");
    db.exec("PRAGMA cache_size = -65536");
    const auto atom = [&](int list) {
      kx::sql::Database verfahren(project + "/Verfahren/Verfahren.mdb", kx::sql::OpenMode::ReadOnly);
      return kx::sql::toInteger(*verfahren.scalar("SELECT min(atom_ID) FROM CodeList WHERE List_ID = ?",
                                                  {int64_t{list}}))
          .value_or(0);
    };
    const int64_t biotoptyp = atom(1), oekotyp = atom(2);
    kx::host::Geometry point;
    point.points = {{404000, 5757000}};
    for (int i = 0; i < objects; ++i) {
      const std::string kennung = "BENCH-" + std::to_string(i + 1);
      const int32_t id = Session::get().createObject(kennung, kBenchClass, point);
      Session::get().project().select(id);
      ids_.push_back(id);
    }
    kx::sql::Database::Transaction tx(db);
    for (size_t i = 0; i < ids_.size(); ++i) {
      const int64_t id = ids_[i];
      const int64_t master =
          kx::sql::toInteger(*db.scalar("SELECT PKEY FROM LINFOS WHERE KARTIXID = ?", {id})).value_or(0);
      db.execute("UPDATE LINFOS SET KENNUNG = ?, Name = ?, FLAECHE = ?, Bemerkung = ? WHERE PKEY = ?",
                 {"BENCH-" + std::to_string(i + 1), "Fläche " + std::to_string(i), int64_t{1000 + static_cast<int64_t>(i)},
                  memo(static_cast<int>(i)), master});
      for (int r = 0; r < kRecordsPerChild; ++r) {
        db.execute("INSERT INTO BTypHTyp (FKEY, KARTIXID, Biotoptyp, Oekotyp, ist_P62_typ) VALUES (?, ?, ?, ?, ?)",
                   {master, id, biotoptyp, oekotyp, r % 2 ? "Wahr" : "Falsch"});
        db.execute("INSERT INTO Pflanzenliste (FKEY, KARTIXID, Art, Status) VALUES (?, ?, ?, ?)",
                   {master, id, "Art " + std::to_string(r), "häufig"});
      }
    }
    tx.commit();
  }
  ~BenchProject() {
    Session::get().closeProject();
    Session::get().setUiBackend(nullptr);
  }
  const std::vector<int32_t>& ids() const { return ids_; }
  kx::hostui::ScriptedBackend& ui() { return ui_; }
  std::string outputDir() const { return dir_.path(); }

 private:
  kx::test::TempDir dir_{"kxbench"};
  kx::hostui::ScriptedBackend ui_;
  std::vector<int32_t> ids_;
};

kx::bench::CpuTimes g_seconds;

template <class Work>
void runSide(benchmark::State& state, const char* side, Work&& work) {
  const int objects = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    BenchProject bench(objects);
    state.ResumeTiming();
    const double start = cpuSeconds();
    work(bench);
    g_seconds[{side, objects}] = cpuSeconds() - start;
  }
  state.counters["objects"] = objects;
}

void BM_Report(benchmark::State& state) {
  runSide(state, "Report", [&](BenchProject& bench) {
    kx::hostui::FormScript script{"TfrmObjektreport", {}};
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"select", "rgReporttyp", "0"},
             {"set", "EditLineLength", "80"},
             {"set", "editOutputDir", bench.outputDir()},
             {"uncheck", "cbSeperateFiles"},
             {"click", "btnWeiter"},
             {"set", "editOutputFile", "alle.txt"},
             {"click", "btnWeiter"}})
      script.actions.push_back(kx::hostui::parseFormStep(step));
    bench.ui().queueForm(std::move(script));
    Session::get().events().call("ReportLocal.dll", "KXObjektReport", 0, 0, 0);
    const auto messages = bench.ui().messages();
    if (messages.empty() || messages.back().find("erfolgreich") == std::string::npos)
      state.SkipWithError("the report was not written");
  });
}

// The reads of the same values, table by table, without the report.
void readTable(const Table& t, bool walk, char* buffer, TKXValueData& coded) {
  auto readRecord = [&] {
    for (const auto& a : t.attributes) {
      kxGetValueByName(t.name, a.name, buffer, 4095);
      if (a.coded && buffer[0]) kxGetValueByNameEX(t.name, a.name, &coded);
    }
  };
  if (!walk) return readRecord();
  kxTableFirst(t.name);
  while (!kxTableEOF(t.name)) {
    readRecord();
    kxTableNext(t.name);
  }
}

void BM_Floor(benchmark::State& state) {
  runSide(state, "Floor", [](BenchProject& bench) {
    std::vector<char> buffer(4096);
    TKXValueData coded{};
    for (int32_t id : bench.ids()) {
      kxSetActiveObject(id);
      TKXObjectData data{};
      data.Id = id;
      if (kxGetObjectData(&data)) kxSynchronize(&data);
      readTable(kMaster, false, buffer.data(), coded);
      for (const auto& child : kChildren) readTable(child, true, buffer.data(), coded);
    }
  });
}

BENCHMARK(BM_Report)->Arg(baseObjects())->Arg(10 * baseObjects())->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Floor)->Arg(baseObjects())->Arg(10 * baseObjects())->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  kx::bench::runBenchmarks(argc, argv);
  const int small = baseObjects();
  const int large = 10 * small;
  g_seconds.printTable("CPU µs/obj.", {"Report", "Floor"}, {small, large});
  std::printf("\n");
  g_seconds.printScaling("report", "Report", "object", small, large, "<= 1.2");
  g_seconds.printAgainstFloor("report", "Report", "object", large, "<= 3");
  return 0;
}
