// The three editions of the transaction plug-in on a TA_LIST of 100,000 rows
// (one transaction, delivered objects writable) with a pool of free
// identifiers: InsertInTransActionList of N new objects, then
// DeleteFromTransActionList of the same objects (their rows go, their
// identifiers return to the pool; Metro keeps them out), and CheckStatus on N
// delivered objects, a lookup of one row by KENNUNG. Each edition works on
// its own copy of the same project in the same run; EditLedgerClassic keeps
// its index files in step with every write and finds rows through them (it
// builds them when the project loads, before the timing). The floor is
// EditLedger. The table at the end, timed around the exports alone in CPU
// time, gives microseconds per call and the ratios of the goals: Metro at
// most 1.1 times the floor, Classic at most 1.5 times for inserting and
// deleting and at most 1.0 times for the lookup.
//
//   build/bin/bench_editions        (KX_BENCH_ROWS: rows of TA_LIST, KX_BENCH_OPS: N)
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/storage/dbase/table.h"
#include "foundation/ui/backend.h"
#include "host/api/session.h"
#include "host/model/geometry.h"
#include "host/model/project.h"
#include "host/scenario/sample_project.h"
#include "host/ui/scripted_backend.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kx::dbase::Field;
using kx::dbase::Table;
using kx::dbase::Value;
using kx::host::Geometry;
using kx::host::Session;
using kx::hostui::FormAction;
using kx::hostui::FormScript;

constexpr int32_t kClassFFH = 7600100;
constexpr int32_t kClassNSG = 7600200;
constexpr int64_t kTid = 7;

int rows() { return kx::bench::sizeFromEnv("KX_BENCH_ROWS", 100000, 100); }
int ops() { return kx::bench::sizeFromEnv("KX_BENCH_OPS", 100, 2); }

std::string delivered(int i) { return "NSG-B-" + std::to_string(i); }
std::string fresh(int j) { return "DE-9-" + std::to_string(j); }

using kx::bench::cpuSeconds;
kx::bench::CpuTimes g_seconds;

const char* const kEditions[] = {"EditLedger", "EditLedgerMetro", "EditLedgerClassic"};

// The transaction tables as the import leaves them, written by the dBase module.
void writeTables(const std::string& dir, int n, int poolSize) {
  Table ids = Table::create(dir + "/TA_ID.dbf", {Field::integer("TID"), Field::character("NAME", 75),
                                                 Field::character("OWNER", 75)});
  ids.append({int64_t{kTid}, std::string("Davert"), std::string("Bench")});
  Table list = Table::create(dir + "/TA_LIST.dbf",
                             {Field::integer("TID"), Field::integer("KARTIXID"), Field::integer("VGNR"),
                              Field::integer("SCHREIBEND"), Field::character("KENNUNG", 50),
                              Field::character("CHANGED", 15), Field::character("KENNUNGO", 50)});
  std::vector<std::vector<Value>> batch;
  for (int i = 0; i < n; ++i)
    batch.push_back({kTid, int64_t{100000 + i}, int64_t{i}, int64_t{1}, delivered(i), std::string("IGNORED"),
                     delivered(i)});
  list.appendAll(batch);
  Table pool = Table::create(dir + "/TA_KL.dbf", {Field::integer("TID"), Field::character("KENNUNG", 50)});
  batch.clear();
  for (int j = 0; j < poolSize; ++j) batch.push_back({kTid, fresh(j)});
  pool.appendAll(batch);
}

size_t liveRows(const std::string& path) { return Table::open(path, kx::dbase::Access::ReadOnly).count(); }

void BM_Edition(benchmark::State& state) {
  const std::string edition = kEditions[state.range(0)];
  const std::string library = edition + ".dll";
  const int n = rows();
  const int k = ops();
  for (auto _ : state) {
    state.PauseTiming();
    kx::test::TempDir tmp("kxbench");
    ::setenv("KX_SETTINGS_ROOT", tmp.file("Benutzer").c_str(), 1);
    kx::hostui::ScriptedBackend ui;
    auto& s = Session::get();
    s.setUiBackend(&ui);
    const std::string dir = tmp.file("Projekt");
    kx::host::buildProject(dir, false);
    fs::remove_all(dir + "/Verfahren/KXEvents.d");
    writeTables(dir, n, k + 1);
    s.openProject(dir);
    s.events().call(library, "AfterLoadProject");
    // One object built by the user chooses the target transaction (and is the first new row).
    s.bindings().appendManifest(s.plugins(), library);
    ui.queueForm(FormScript{"TFormGetTIDAndKennung",
                            {{FormAction::Type::Select, "lbTransActions", "", 0},
                             {FormAction::Type::SelectItem, "lbKennungen", fresh(0), -1},
                             {FormAction::Type::Click, "btnOK", "", -1}}});
    const bool built = s.buildObject(kClassFFH, "", Geometry::rectangle(400000, 5700000, 40, 40)) > 0;
    s.bindings().clear();
    std::vector<int32_t> created, known;
    for (int j = 1; j <= k; ++j) created.push_back(s.createObject(fresh(j), kClassFFH, Geometry::rectangle(400000 + 50.0 * j, 5700000, 40, 40)));
    for (int j = 0; j < k; ++j)
      known.push_back(s.createObject(delivered(j * (n / k)), kClassNSG, Geometry::rectangle(400000 + 50.0 * j, 5710000, 40, 40)));
    const std::string list = dir + "/TA_LIST.dbf";
    if (!built || liveRows(list) != size_t(n) + 1) state.SkipWithError("the first object got no row");
    state.ResumeTiming();

    double start = cpuSeconds();
    for (int32_t id : created) s.events().call(library, "InsertInTransActionList", 0, id, 0);
    g_seconds[{edition + " insert", k}] = cpuSeconds() - start;
    state.PauseTiming();
    if (liveRows(list) != size_t(n) + 1 + size_t(k)) state.SkipWithError("not every object got its row");
    state.ResumeTiming();

    start = cpuSeconds();
    int refused = 0;
    for (int32_t id : known) refused += s.events().call(library, "CheckStatus", 0, id, 0) == 0;
    g_seconds[{edition + " lookup", k}] = cpuSeconds() - start;
    if (refused != 0) state.SkipWithError("a writable object was refused");

    start = cpuSeconds();
    for (int32_t id : created) s.events().call(library, "DeleteFromTransActionList", id, 0, 0);
    g_seconds[{edition + " delete", k}] = cpuSeconds() - start;
    state.PauseTiming();
    if (liveRows(list) != size_t(n) + 1) state.SkipWithError("not every row went");
    s.closeProject();
    s.setUiBackend(nullptr);
    state.ResumeTiming();
  }
  state.SetLabel(edition);
}

BENCHMARK(BM_Edition)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  kx::bench::runBenchmarks(argc, argv);
  const int k = ops();
  std::printf("\nCPU µs per call, TA_LIST of %d rows, %d calls each\n", rows(), k);
  std::printf("%-10s %14s %14s %14s\n", "", "EditLedger", "Metro", "Classic");
  for (const char* op : {"insert", "delete", "lookup"}) {
    std::printf("%-10s", op);
    for (const char* e : kEditions) std::printf(" %14.1f", g_seconds.perUnit(std::string(e) + " " + op, k));
    std::printf("\n");
  }
  auto ratio = [&](const char* edition, const char* op) {
    const double floor = g_seconds.perUnit(std::string("EditLedger ") + op, k);
    return floor > 0 ? g_seconds.perUnit(std::string(edition) + " " + op, k) / floor : 0.0;
  };
  std::printf("\nagainst EditLedger:        insert   delete   lookup\n");
  std::printf("EditLedgerMetro        %8.2f %8.2f %8.2f   (goal <= 1.1)\n", ratio("EditLedgerMetro", "insert"),
              ratio("EditLedgerMetro", "delete"), ratio("EditLedgerMetro", "lookup"));
  std::printf("EditLedgerClassic      %8.2f %8.2f %8.2f   (goal <= 1.5; lookup <= 1.0)\n",
              ratio("EditLedgerClassic", "insert"), ratio("EditLedgerClassic", "delete"),
              ratio("EditLedgerClassic", "lookup"));
  return 0;
}
