// OffsetBank's aggregation of a whole area whose two partial areas carry N
// records (1,000 and 10,000): chains Kreise > Gemeinde > Gemarkung >
// Flurstueck and a SchGeb record, five records a chain, the chains of the
// two partial areas pairwise equal in Kreis and Gemeinde, so that half of the
// Kreise and Gemeinde rows are duplicates. The floor, measured in the same
// run: appending the same records and writing their fields directly through
// the kx* calls. Google Benchmark's own times include tearing the project
// down; the table at the end, timed around the work alone, gives the time
// per record and the two ratios that matter: 10,000 against 1,000 (linear:
// at most 1.25) and aggregation against the floor (at most 4).
//
//   build/bin/bench_offsetbank        (KX_BENCH_RECORDS=N: N and 10 N records)
//
// The project database is written without a sync and a journal file per
// statement and with a page cache that holds it, for both sides alike: the
// disk's time would hide what the code costs. The table counts CPU time.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/hostapi/kxapi.h"
#include "foundation/storage/sql/database.h"
#include "host/api/session.h"
#include "host/model/geometry.h"
#include "host/scenario/sample_project.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kx::host::Geometry;
using kx::host::Session;

constexpr int kRecordsPerChain = 5;
constexpr int32_t kWholeArea = 10000000;
constexpr int32_t kPartialArea = 10000001;
constexpr int64_t kFirstKreis = 700000;     // codes the benchmark adds to the Kreis list
constexpr int64_t kFirstGemeinde = 800000;  // and to the Gemeinde list

int baseRecords() { return kx::bench::sizeFromEnv("KX_BENCH_RECORDS", 1000, kRecordsPerChain); }

// A project with the sample's application definition, enough Kreis and
// Gemeinde codes for every pair of chains, and no plug-in bound.
class BenchProject {
 public:
  explicit BenchProject(int chains) {
    const std::string project = dir_.file("Projekt");
    kx::host::buildProject(project, false);
    fs::remove_all(project + "/Verfahren/KXEvents.d");
    {
      kx::sql::Database verfahren(project + "/Verfahren/Verfahren.mdb", kx::sql::OpenMode::ReadWrite);
      kx::sql::Database::Transaction tx(verfahren);
      for (int i = 0; i < chains / 2 + 1; ++i) {
        verfahren.execute("INSERT INTO CodeList VALUES (?, 7, ?, ?, ?)",
                          {kFirstKreis + i, "K" + std::to_string(i), "Kreis " + std::to_string(i), int64_t{i}});
        verfahren.execute("INSERT INTO CodeList VALUES (?, 8, ?, ?, ?)",
                          {kFirstGemeinde + i, "G" + std::to_string(i), "Gemeinde " + std::to_string(i), int64_t{i}});
      }
      tx.commit();
    }
    Session::get().openProject(project);
    db().exec("PRAGMA synchronous = OFF");
    db().exec("PRAGMA journal_mode = MEMORY");
    db().exec("PRAGMA cache_size = -65536");  // 64 MiB: the project stays in memory at either size
  }
  ~BenchProject() { Session::get().closeProject(); }
  kx::sql::Database& db() { return Session::get().project().db(); }

 private:
  kx::test::TempDir dir_{"kxbench"};
};

int64_t insert(kx::sql::Database& db, const std::string& sql, std::initializer_list<kx::sql::Value> values) {
  db.execute(sql, values);
  return db.lastInsertId();
}

// The process's CPU time: on a machine shared with other work the wall clock
// measures the neighbours as much as this code.
using kx::bench::cpuSeconds;

// CPU seconds of the last run per side and record count.
kx::bench::CpuTimes g_seconds;

// One side of the comparison: prepare(project, chains) builds the data and
// returns the whole area, made active; work(whole area, chains) is timed.
template <class Prepare, class Work>
void runSide(benchmark::State& state, const char* side, Prepare&& prepare, Work&& work) {
  const int records = static_cast<int>(state.range(0));
  const int chains = records / kRecordsPerChain;
  for (auto _ : state) {
    state.PauseTiming();
    BenchProject bench(chains);
    const int32_t w = prepare(bench, chains);
    kxSetActiveObject(w);
    state.ResumeTiming();
    const double start = cpuSeconds();
    work(w, chains);
    g_seconds[{side, records}] = cpuSeconds() - start;
  }
  state.counters["records"] = records;
}

int32_t wholeArea() { return Session::get().createObject("GF-B", kWholeArea, Geometry::rectangle(0, 0, 1000, 1000)); }

// The chains of both partial areas, written straight into the database.
int32_t partialAreasWithChains(BenchProject& bench, int chains) {
  auto& s = Session::get();
  const int32_t w = wholeArea();
  const int32_t parts[2] = {s.createObject("TF-B1", kPartialArea, Geometry::rectangle(100, 100, 200, 200)),
                            s.createObject("TF-B2", kPartialArea, Geometry::rectangle(500, 500, 200, 200))};
  auto& db = bench.db();
  kx::sql::Database::Transaction tx(db);
  for (int c = 0; c < chains; ++c) {
    const int64_t part = parts[c % 2];
    const auto linfos = db.scalar("SELECT PKEY FROM LINFOS WHERE KARTIXID = ?", {part});
    const int64_t l = kx::sql::toInteger(*linfos).value_or(0);
    const int64_t k =
        insert(db, "INSERT INTO Kreise (FKEY, KARTIXID, KREIS) VALUES (?, ?, ?)", {l, part, kFirstKreis + c / 2});
    const int64_t g = insert(db, "INSERT INTO Gemeinde (FKEY, KARTIXID, Gemeinde) VALUES (?, ?, ?)",
                             {k, part, kFirstGemeinde + c / 2});
    const int64_t m = insert(db, "INSERT INTO Gemarkung (FKEY, KARTIXID, Gemarkung) VALUES (?, ?, ?)",
                             {g, part, int64_t{c % 2 ? 9002 : 9001}});
    insert(db,
           "INSERT INTO Flurstueck (FKEY, KARTIXID, Flur, Flurstueck, vollst, schnitt, nachweis) "
           "VALUES (?, ?, ?, ?, 'Wahr', '12,5', 'Falsch')",
           {m, part, std::to_string(c % 40), std::to_string(c) + "/1"});
    insert(db, "INSERT INTO SchGeb (FKEY, KARTIXID, Name, Flaeche) VALUES (?, ?, ?, '8,5')",
           {l, part, "LSG " + std::to_string(c)});
  }
  tx.commit();
  return w;
}

void BM_Aggregation(benchmark::State& state) {
  runSide(state, "Aggregation", partialAreasWithChains, [&](int32_t w, int chains) {
    Session::get().events().call("OffsetBank.dll", "aggregateData", 0, 0, 0);
    const auto kreise = Session::get().project().db().scalar("SELECT count(*) FROM Kreise WHERE KARTIXID = ?",
                                                             {int64_t{w}});
    if (kx::sql::toInteger(*kreise).value_or(0) != chains / 2 + chains % 2)
      state.SkipWithError("the duplicates were not merged");
  });
}

// The same records appended to the whole area and written field by field.
void BM_Floor(benchmark::State& state) {
  runSide(state, "Floor", [](BenchProject&, int) { return wholeArea(); }, [](int32_t, int chains) {
    // Each appended record becomes current: the next level hangs off it.
    auto append = [](const char* table) { return kxAppendRecord(table); };
    for (int c = 0; c < chains; ++c) {
      const std::string kreis = "K" + std::to_string(c / 2);
      const std::string gemeinde = "G" + std::to_string(c / 2);
      kxSetValueByPKEY(append("Kreise"), "Kreise", "KREIS", kreis.c_str());
      kxSetValueByPKEY(append("Gemeinde"), "Gemeinde", "Gemeinde", gemeinde.c_str());
      kxSetValueByPKEY(append("Gemarkung"), "Gemarkung", "Gemarkung", c % 2 ? "4102" : "4101");
      const int32_t f = append("Flurstueck");
      kxSetValueByPKEY(f, "Flurstueck", "Flur", std::to_string(c % 40).c_str());
      kxSetValueByPKEY(f, "Flurstueck", "Flurstueck", (std::to_string(c) + "/1").c_str());
      kxSetValueByPKEY(f, "Flurstueck", "vollst", "true");
      kxSetValueByPKEY(f, "Flurstueck", "schnitt", "12.5");
      kxSetValueByPKEY(f, "Flurstueck", "nachweis", "false");
      const int32_t o = append("OEKSchutz");
      kxSetValueByPKEY(o, "OEKSchutz", "Name", ("LSG " + std::to_string(c)).c_str());
      kxSetValueByPKEY(o, "OEKSchutz", "Flaeche", "8.5");
    }
  });
}

BENCHMARK(BM_Aggregation)->Arg(baseRecords())->Arg(10 * baseRecords())->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Floor)->Arg(baseRecords())->Arg(10 * baseRecords())->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  kx::bench::runBenchmarks(argc, argv);
  const int small = baseRecords();
  const int large = 10 * small;
  g_seconds.printTable("CPU µs/rec.", {"Aggregation", "Floor"}, {small, large});
  std::printf("\n");
  g_seconds.printScaling("aggregation", "Aggregation", "record", small, large, "<= 1.25");
  g_seconds.printAgainstFloor("aggregation", "Aggregation", "record", large, "<= 4");
  return 0;
}
