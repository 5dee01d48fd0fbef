// The dBase module against shapelib's DBF functions on a transaction list
// (TA_LIST layout) of 100,000 rows: write all rows, find the first row by
// KENNUNG, update one field in every row, read all rows. Then the cost of
// appending one row to a short and to a long table. A table at the end puts
// the two libraries side by side.
//
//   build/bin/bench_dbf                      (KX_BENCH_ROWS=N for another size)
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "bench/bench_support.h"
#include "foundation/storage/dbase/table.h"

namespace {

namespace fs = std::filesystem;
using kx::dbase::Field;
using kx::dbase::Table;
using kx::dbase::Value;

// Benchmarks and the closing table both ask here, so the heading names the size the runs used.
int rowCount() { return kx::bench::sizeFromEnv("KX_BENCH_ROWS", 100000, 1); }

// The directory is made on the first call and the path is then kept. The process id in the name
// keeps runs at the same time apart; main removes the directory at the end.
const fs::path& workDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kx_bench_dbf_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Unique for each index: 0 gives BT-4711000 and 99999 gives BT-4810999. The search benchmarks need
// this, since only the last row may match.
std::string kennung(int i) { return "BT-" + std::to_string(4711000 + i); }

struct TaRow {
  int tid, kartixid, vgnr, schreibend;
  std::string kennung, changed, kennungo;
};

// Built from the index alone, so both libraries store the same contents. Row 8 gets TID 2,
// KARTIXID 100008, SCHREIBEND 2, CHANGED "UPDATE" and KENNUNG BT-4711008.
TaRow taRow(int i) { return {1 + i % 7, 100000 + i, -1, i % 3, kennung(i), i % 2 ? "IGNORED" : "UPDATE", kennung(i)}; }

// ---------------------------------------------------------------- dBase module

std::vector<Field> taListFields() {
  // The order is shared by values(), by the column numbers 0 to 6 in the shapelib code and by the
  // reading loops, which take 0 to 3 as integers and 4 to 6 as text. A change here must be made
  // there too.
  return {Field::integer("TID"),           Field::integer("KARTIXID"),      Field::integer("VGNR"),
          Field::integer("SCHREIBEND"),    Field::character("KENNUNG", 50), Field::character("CHANGED", 15),
          Field::character("KENNUNGO", 50)};
}

std::vector<Value> values(const TaRow& r) {
  return {int64_t(r.tid), int64_t(r.kartixid), int64_t(r.vgnr), int64_t(r.schreibend), r.kennung, r.changed, r.kennungo};
}

std::string oursPath() { return (workDir() / "ours.dbf").string(); }
std::string theirsPath() { return (workDir() / "theirs.dbf").string(); }

void writeOurs(const std::string& path, int rows) {
  Table t = Table::create(path, taListFields(), {kx::dbase::Version::DBase3, kx::cp::CodePage::Windows1252, true});
  for (int i = 0; i < rows; ++i) t.append(values(taRow(i)));
}

void writeOursInBatches(const std::string& path, int rows) {
  Table t = Table::create(path, taListFields(), {kx::dbase::Version::DBase3, kx::cp::CodePage::Windows1252, true});
  std::vector<std::vector<Value>> batch;
  for (int i = 0; i < rows; ++i) {
    batch.push_back(values(taRow(i)));
    // The second condition flushes the remainder: 2,500 rows go out as 1,000, 1,000 and 500.
    // Without it the rows after the last full thousand would be missing.
    if (batch.size() == 1000 || i + 1 == rows) {
      t.appendAll(batch);
      batch.clear();
    }
  }
}

// ---------------------------------------------------------------- shapelib

void writeTheirs(const std::string& path, int rows) {
  DBFHandle h = DBFCreateEx(path.c_str(), "LDID/87");
  // The order of these calls fixes the column numbers used below. Width 11 holds any 32-bit
  // integer, sign included.
  DBFAddField(h, "TID", FTInteger, 11, 0);
  DBFAddField(h, "KARTIXID", FTInteger, 11, 0);
  DBFAddField(h, "VGNR", FTInteger, 11, 0);
  DBFAddField(h, "SCHREIBEND", FTInteger, 11, 0);
  DBFAddField(h, "KENNUNG", FTString, 50, 0);
  DBFAddField(h, "CHANGED", FTString, 15, 0);
  DBFAddField(h, "KENNUNGO", FTString, 50, 0);
  for (int i = 0; i < rows; ++i) {
    const TaRow r = taRow(i);
    // Writing to the record number just past the end makes shapelib add a record, so this call
    // creates row i and the next six fill it. Rows must therefore be written in ascending order.
    DBFWriteIntegerAttribute(h, i, 0, r.tid);
    DBFWriteIntegerAttribute(h, i, 1, r.kartixid);
    DBFWriteIntegerAttribute(h, i, 2, r.vgnr);
    DBFWriteIntegerAttribute(h, i, 3, r.schreibend);
    DBFWriteStringAttribute(h, i, 4, r.kennung.c_str());
    DBFWriteStringAttribute(h, i, 5, r.changed.c_str());
    DBFWriteStringAttribute(h, i, 6, r.kennungo.c_str());
  }
  // Closing writes out the record still held in memory and brings the header up to date, so it
  // belongs to the timed work.
  DBFClose(h);
}

// ---------------------------------------------------------------- benchmarks

void Write_dbase(benchmark::State& state) {
  for (auto _ : state) writeOurs(oursPath(), rowCount());
}
void Write_dbase_batches(benchmark::State& state) {
  for (auto _ : state) writeOursInBatches(oursPath(), rowCount());
}
void Write_shapelib(benchmark::State& state) {
  for (auto _ : state) writeTheirs(theirsPath(), rowCount());
}

void FindFirst_dbase(benchmark::State& state) {
  // Written before the loop, so it is not timed, and the benchmark does not depend on another one
  // having run first.
  writeOursInBatches(oursPath(), rowCount());
  const std::string wanted = kennung(rowCount() - 1);  // the last row: a full scan
  for (auto _ : state) {
    Table t = Table::open(oursPath(), kx::dbase::Access::ReadOnly);
    auto row = t.findFirst({{"KENNUNG", wanted}});
    if (!row) state.SkipWithError("not found");
    benchmark::DoNotOptimize(row);
  }
}
void FindFirst_shapelib(benchmark::State& state) {
  writeTheirs(theirsPath(), rowCount());
  const std::string wanted = kennung(rowCount() - 1);
  for (auto _ : state) {
    DBFHandle h = DBFOpen(theirsPath().c_str(), "rb");
    const int field = DBFGetFieldIndex(h, "KENNUNG");
    int found = -1;
    for (int i = 0; i < DBFGetRecordCount(h) && found < 0; ++i) {
      if (DBFIsRecordDeleted(h, i)) continue;
      // The returned pointer refers to a buffer shapelib reuses on the next read, so the text is
      // compared at once. Equality relies on shapelib trimming the blanks that pad the field.
      if (wanted == DBFReadStringAttribute(h, i, field)) found = i;
    }
    // SkipWithError does not leave the loop body, so the handle is still closed below; the loop
    // ends at its next test.
    if (found < 0) state.SkipWithError("not found");
    benchmark::DoNotOptimize(found);
    DBFClose(h);
  }
}

void UpdateEveryRow_dbase(benchmark::State& state) {
  writeOursInBatches(oursPath(), rowCount());
  int64_t round = 0;
  for (auto _ : state) {
    Table t = Table::open(oursPath());
    // The value written changes with each pass: 1, 2, 0, 1 and so on. After the first pass all
    // rows hold the same number, so each later pass really changes every row.
    ++round;
    for (uint32_t i = 0, n = t.recordCount(); i < n; ++i) t.update(i, {{"SCHREIBEND", round % 3}});
  }
}
void UpdateEveryRow_shapelib(benchmark::State& state) {
  writeTheirs(theirsPath(), rowCount());
  int round = 0;
  for (auto _ : state) {
    DBFHandle h = DBFOpen(theirsPath().c_str(), "rb+");
    ++round;
    // Column 3 is SCHREIBEND, the field the dBase variant updates by name.
    for (int i = 0, n = DBFGetRecordCount(h); i < n; ++i) DBFWriteIntegerAttribute(h, i, 3, round % 3);
    DBFClose(h);
  }
}

void ReadAll_dbase(benchmark::State& state) {
  writeOursInBatches(oursPath(), rowCount());
  for (auto _ : state) {
    Table t = Table::open(oursPath(), kx::dbase::Access::ReadOnly);
    int64_t sum = 0;
    size_t chars = 0;
    t.scan([&](const kx::dbase::Row& row) {
      // Summing the integers and the text lengths makes each pass fetch all seven fields; an
      // integer without a value counts as 0.
      for (int f = 0; f < 4; ++f) sum += row.integer(f).value_or(0);
      for (int f = 4; f < 7; ++f) chars += row.text(f).size();
      return true;
    });
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
  }
}
void ReadAll_shapelib(benchmark::State& state) {
  writeTheirs(theirsPath(), rowCount());
  for (auto _ : state) {
    DBFHandle h = DBFOpen(theirsPath().c_str(), "rb");
    int64_t sum = 0;
    size_t chars = 0;
    for (int i = 0, n = DBFGetRecordCount(h); i < n; ++i) {
      if (DBFIsRecordDeleted(h, i)) continue;
      for (int f = 0; f < 4; ++f) sum += DBFReadIntegerAttribute(h, i, f);
      for (int f = 4; f < 7; ++f) chars += std::string(DBFReadStringAttribute(h, i, f)).size();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    DBFClose(h);
  }
}

// One row appended to a table of state.range(0) rows: the same cost whatever the length.
void AppendOneRow_dbase(benchmark::State& state) {
  // The starting length is part of the file name, so the two sizes do not share a table.
  const std::string path = (workDir() / ("append_" + std::to_string(state.range(0)) + ".dbf")).string();
  writeOursInBatches(path, static_cast<int>(state.range(0)));
  // Opened once outside the loop, so only the append and the building of its row are timed. The
  // table grows as the loop runs: the argument is its starting length. The index restarts at 0, so
  // appended rows repeat KENNUNG values already present.
  Table t = Table::open(path);
  int i = 0;
  for (auto _ : state) t.append(values(taRow(i++)));
}

// Finalize looks the results up by these function names, as work plus "_dbase" or "_shapelib". A
// renamed benchmark would show as 0 in the table.
BENCHMARK(Write_dbase)->Unit(benchmark::kMillisecond);
BENCHMARK(Write_dbase_batches)->Unit(benchmark::kMillisecond);
BENCHMARK(Write_shapelib)->Unit(benchmark::kMillisecond);
BENCHMARK(FindFirst_dbase)->Unit(benchmark::kMillisecond);
BENCHMARK(FindFirst_shapelib)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateEveryRow_dbase)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateEveryRow_shapelib)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_dbase)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAll_shapelib)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendOneRow_dbase)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Console output as usual, then the two libraries side by side.
class SideBySide : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      // Failed runs leave no entry. With repetitions the single runs are stored first and the
      // mean, reported after them, overwrites them; median and deviation are passed over.
      if (r.error_occurred || (!r.aggregate_name.empty() && r.aggregate_name != "mean")) continue;
      // Arguments become part of the key, as in AppendOneRow_dbase/1000.
      const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
      // The multipliers are units per second, so 5 µs becomes 5 * 1,000 / 1,000,000 = 0.005 ms.
      // This puts benchmarks registered with different units on one scale.
      const double ms = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
      times_[name] = ms;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%d rows (TA_LIST layout), milliseconds per run\n", rowCount());
    std::printf("%-16s %14s %14s %10s\n", "work", "dbase", "shapelib", "ratio");
    for (const char* work : {"Write", "FindFirst", "UpdateEveryRow", "ReadAll"}) {
      const std::string w = work;
      // Testing with count first keeps operator[] from inserting an empty entry for a benchmark
      // that was filtered out or failed; it shows as 0.
      const double ours = times_.count(w + "_dbase") ? times_[w + "_dbase"] : 0;
      const double theirs = times_.count(w + "_shapelib") ? times_[w + "_shapelib"] : 0;
      // 40 ms against 100 ms prints 2.50x. The ratio is 0 when either time is missing.
      std::printf("%-16s %14.2f %14.2f %9.2fx\n", work, ours, theirs, ours > 0 ? theirs / ours : 0.0);
      if (w == "Write" && times_.count("Write_dbase_batches"))
        std::printf("%-16s %14.2f %14s %9.2fx\n", "  in batches", times_["Write_dbase_batches"], "",
                    theirs / times_["Write_dbase_batches"]);
    }
    std::printf("(ratio: shapelib time / dbase time; above 1 means the dBase module is faster)\n");
    // These must match the arguments given when AppendOneRow_dbase is registered; a length without
    // a result prints no line. The factor 1000 turns the stored milliseconds back into
    // microseconds.
    for (const char* rows : {"1000", "100000"}) {
      const std::string key = std::string("AppendOneRow_dbase/") + rows;
      if (times_.count(key)) std::printf("append one row to %6s rows: %8.2f us\n", rows, times_[key] * 1000.0);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so whatever is left is an error and ends the
  // program before any table is written.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SideBySide reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  // The overload with an error code does not throw, so a failed cleanup does not alter the exit
  // status.
  fs::remove_all(workDir(), ec);
  return 0;
}
