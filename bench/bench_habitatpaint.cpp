// HabitatPaint's symbol requests: 100,000 objects of mixed classes (biotope
// areas, VB areas, others), each classification list 5,000 codes, a scheme of
// 100 entries. The host calls of a request (kxSynchronize, kxGetValueByName)
// and the two paths are answered in memory by the stand-ins below, so that
// only the plug-in's own work is timed. The floor, in the same run, is an
// empty export through the same export shell.
//
// Counters: ns_per_object_over_floor (request CPU time minus floor, per object)
// and statements_during_requests (database statements run while answering);
// objects_drawn counts the symbols written (four in five objects).
//
//   build/bin/bench_habitatpaint            (KX_BENCH_OBJECTS=N for another size)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "bench/bench_support.h"
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/records.h"
#include "foundation/storage/sql/database.h"
#include "habitatpaint/vis_instance.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kClassBT = 7660130;
constexpr int32_t kClassVB = 7690510;
constexpr int kCodes = 5000;
constexpr int kSchemeEntries = 100;

int objectCount() { return kx::bench::sizeFromEnv("KX_BENCH_OBJECTS", 100000, 1); }

std::string code(const char* prefix, int i) { return prefix + std::to_string(i); }

// The objects the stand-in host holds: class and the texts of its attributes.
struct Object {
  int32_t klasse;
  std::string code;
  const char* p62;
};

struct World {
  std::string dir;
  std::vector<Object> objects;
  int current = -1;
};

World& world() {
  static World w;
  return w;
}

void setUpWorld() {
  World& w = world();
  if (!w.dir.empty()) return;
  w.dir = (fs::temp_directory_path() / ("kxbench-habitatpaint-" + std::to_string(::getpid()))).string();
  fs::create_directories(w.dir);
  std::ofstream(w.dir + "/KXProjekt.kxp") << "[Visualisierung]\nColorScheme=1\nFillstyle=0\nBTContent=0\n";
  kx::sql::Database db(w.dir + "/Velano2Mapping.mdb");
  db.exec(
      "CREATE TABLE visFarbschema (ID INTEGER, FSName TEXT, LineColorP62 INTEGER, LineColorNotP62 INTEGER);"
      "CREATE TABLE visFarbschemaColors (Schema INTEGER, Klasse INTEGER, ColorBT INTEGER, ColorOE INTEGER,"
      " ColorBW INTEGER, ColorVB INTEGER);"
      "INSERT INTO visFarbschema VALUES (1, 'Standard', 255, 8421504);");
  kx::sql::Database::Transaction tx(db);
  for (int k = 1; k <= kSchemeEntries; ++k)
    db.execute("INSERT INTO visFarbschemaColors VALUES (1, ?, ?, ?, ?, ?)",
               {int64_t{k}, int64_t{k * 10}, int64_t{k * 20}, int64_t{k * 30}, int64_t{k * 40}});
  for (const char* table : {"visBiotoptypListe", "visOekotypListe", "visErhaltungszustandListe", "visVBBewertung"}) {
    db.exec(std::string("CREATE TABLE ") + table + " (ShortName TEXT, Klasse INTEGER)");
    for (int i = 0; i < kCodes; ++i)
      db.execute(std::string("INSERT INTO ") + table + " VALUES (?, ?)",
                 {code("C", i), int64_t{i % kSchemeEntries + 1}});
  }
  tx.commit();
  // Every fifth object is of another class; every seventh code is unlisted.
  const int n = objectCount();
  w.objects.reserve(n);
  for (int i = 0; i < n; ++i) {
    const int32_t klasse = i % 5 == 4 ? 7600200 : (i % 2 ? kClassVB : kClassBT);
    w.objects.push_back({klasse, code(i % 7 ? "C" : "X", (i * 7919) % kCodes), i % 3 ? "FALSCH" : "WAHR"});
  }
}

bool copyOut(char* buffer, int32_t capacity, const std::string& text) {
  if (!buffer || capacity < 0) return false;
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return true;
}

}  // namespace

// ---- the host calls of a request, answered in memory ----
extern "C" {
KxBool KX_CALL kxSynchronize(TKXObjectData* data) {
  if (!data) return 0;
  world().current = data->Id;
  return -1;
}

KxBool KX_CALL kxGetValueByName(const char*, const char* attribute, char* buffer, int32_t capacity) {
  const World& w = world();
  if (w.current < 0 || w.current >= static_cast<int>(w.objects.size())) return 0;
  const Object& o = w.objects[static_cast<size_t>(w.current)];
  return copyOut(buffer, capacity, std::strcmp(attribute, "ist_P62_typ") == 0 ? std::string(o.p62) : o.code) ? -1 : 0;
}

KxBool KX_CALL kxGetProjectDir(char* buffer, int32_t capacity) { return copyOut(buffer, capacity, world().dir) ? -1 : 0; }
KxBool KX_CALL kxGetVerfahrenDir(char* buffer, int32_t capacity) {
  return copyOut(buffer, capacity, world().dir) ? -1 : 0;
}
}  // extern "C"

namespace {
kx::BusyFlag g_floorBusy;
}  // namespace

// The floor: nothing inside the same shell and busy flag.
KX_EXPORT EmptyExport(kx::KxArg, kx::KxArg, kx::KxArg) { return KX_SHELL(g_floorBusy, kx::kTrue, [] {}); }
KX_EXPORT OnGetSymbolData(kx::KxArg, kx::KxArg, kx::KxArg);

namespace {

struct Requests {
  std::vector<TKXObjectData> data;
  std::vector<TSymbolParams> params;
  std::vector<TSymbolDataStruct> symbols;
  char kennung[16] = "X";
};

Requests makeRequests() {
  const World& w = world();
  Requests r;
  const size_t n = w.objects.size();
  r.data.resize(n);
  r.params.resize(n);
  r.symbols.resize(n);
  for (size_t i = 0; i < n; ++i) {
    r.data[i] = TKXObjectData{dtArea, 0, 0, 0, r.kennung, w.objects[i].klasse, static_cast<int32_t>(i)};
    r.symbols[i] = TSymbolDataStruct{1, 0, 0, &r.params[i]};
  }
  return r;
}

// CPU time of this thread: the machine may be shared while the benchmark runs.
double threadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

template <class Fn>
double nsPerCall(size_t calls, Fn&& fn) {
  const double start = threadNs();
  fn();
  return (threadNs() - start) / static_cast<double>(calls);
}

void BM_SymbolRequests(benchmark::State& state) {
  setUpWorld();
  Requests r = makeRequests();
  const size_t n = r.data.size();
  // The first request creates the visualizer and reads the database.
  OnGetSymbolData(reinterpret_cast<kx::KxArg>(&r.data[0]), reinterpret_cast<kx::KxArg>(&r.symbols[0]), 0);
  const int64_t statementsBefore = kx::habitatpaint::MappingStatementCount();
  double requestNs = 0, floorNs = 0;
  int rounds = 0;
  for (auto _ : state) {
    requestNs += nsPerCall(n, [&] {
      for (size_t i = 0; i < n; ++i)
        OnGetSymbolData(reinterpret_cast<kx::KxArg>(&r.data[i]), reinterpret_cast<kx::KxArg>(&r.symbols[i]), 0);
    });
    floorNs += nsPerCall(n, [&] {
      for (size_t i = 0; i < n; ++i)
        benchmark::DoNotOptimize(
            EmptyExport(reinterpret_cast<kx::KxArg>(&r.data[i]), reinterpret_cast<kx::KxArg>(&r.symbols[i]), 0));
    });
    ++rounds;
  }
  // The work was done: biotope and VB areas got a symbol, the others not.
  state.counters["objects_drawn"] = static_cast<double>(
      std::count_if(r.symbols.begin(), r.symbols.end(), [](const TSymbolDataStruct& s) { return s.UseSymbol == 0; }));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  state.counters["ns_per_object_over_floor"] = (requestNs - floorNs) / rounds;
  state.counters["floor_ns_per_call"] = floorNs / rounds;
  state.counters["statements_during_requests"] =
      static_cast<double>(kx::habitatpaint::MappingStatementCount() - statementsBefore);
}
BENCHMARK(BM_SymbolRequests)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!world().dir.empty()) fs::remove_all(world().dir, ec);
  return 0;
}
