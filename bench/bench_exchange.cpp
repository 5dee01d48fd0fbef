// EditLedger's exchange set with N objects in one transaction (1,000 and
// 10,000): a third changed, a third new, a third deleted, a local photo on
// every tenth. One run exports the set from a project that holds them and
// imports it into an empty one (the back office's t.dbf lists the exported
// objects, kl.dbf a tenth as many free identifiers). The floor of the
// import, measured in the same run: reading the same files raw (the dBase
// module over t.dbf, kl.dbf and pc.dbf, pugixml over the XML, shapelib over
// the geodata) plus the host's own kxImportGeodaten and kxImportDataXML on
// them in another empty project. The table at the end, timed around the
// work alone in CPU time, gives the time per object and the ratios that
// matter: 10,000 against 1,000 (linear: at most 1.3) and the import against
// its floor (at most 2).
//
//   build/bin/bench_exchange        (KX_BENCH_OBJECTS=N: N and 10 N objects)
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <shapefil.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/storage/dbase/table.h"
#include "foundation/storage/sql/database.h"
#include "foundation/storage/sql/project_schema.h"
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

constexpr int32_t kClassNSG = 7600200;
constexpr int32_t kTid = 815;

int baseObjects() { return kx::bench::sizeFromEnv("KX_BENCH_OBJECTS", 1000, 30); }

using kx::bench::cpuSeconds;

std::string kennung(int i) { return "NSG-B-" + std::to_string(i); }

// A project of the sample's application definition with EditLedger bound
// (or nothing bound), its database kept in memory pages without syncs.
class BenchProject {
 public:
  BenchProject(const std::string& dir, bool withEditLedger) {
    kx::host::buildProject(dir, false);
    fs::remove_all(dir + "/Verfahren/KXEvents.d");
    if (withEditLedger) std::ofstream(dir + "/Verfahren/" + kx::host::kEventBindingFile, std::ios::app) << "plugin EditLedger.dll\n";
    fs::create_directories(dir + "/KXPhotos");
    Session::get().openProject(dir);
    db().exec("PRAGMA synchronous = OFF");
    db().exec("PRAGMA journal_mode = MEMORY");
    db().exec("PRAGMA cache_size = -131072");
  }
  ~BenchProject() { Session::get().closeProject(); }
  static kx::sql::Database& db() { return Session::get().project().db(); }
};

// The transaction of N objects in project A, with photos and transaction tables.
void fieldWork(const std::string& dir, int n) {
  auto& s = Session::get();
  auto& db = BenchProject::db();
  if (!db.hasTable("Fotos")) {  // EditLedger makes it when the project is loaded
    db.exec(kx::sql::schema::kCreateFotos);
    db.exec(kx::sql::schema::kCreateFotosPrimaryKey);
  }
  Table ids = Table::create(dir + "/TA_ID.dbf", {Field::integer("TID"), Field::character("NAME", 75),
                                                 Field::character("OWNER", 75)});
  ids.append({int64_t{kTid}, std::string("Davert"), std::string("Bench")});
  Table list = Table::create(dir + "/TA_LIST.dbf",
                             {Field::integer("TID"), Field::integer("KARTIXID"), Field::integer("VGNR"),
                              Field::integer("SCHREIBEND"), Field::character("KENNUNG", 50),
                              Field::character("CHANGED", 15), Field::character("KENNUNGO", 50)});
  Table::create(dir + "/TA_KL.dbf", {Field::integer("TID"), Field::character("KENNUNG", 50)});
  std::vector<std::vector<Value>> rows;
  kx::sql::Database::Transaction tx(db);
  for (int i = 0; i < n; ++i) {
    const int kind = i % 3;  // 0 changed, 1 new, 2 deleted
    int32_t id = 0;
    if (kind != 2) id = s.createObject(kennung(i), kClassNSG, Geometry::rectangle(400000 + 50.0 * (i % 200), 5700000 + 50.0 * (i / 200), 40, 40));
    rows.push_back({int64_t{kTid}, int64_t{id}, int64_t{i}, int64_t{kind == 0 ? 1 : kind == 1 ? 2 : 3}, kennung(i),
                    std::string(kind == 0 ? "UPDATE" : kind == 1 ? "NEW" : "DELETE"), kennung(i)});
    if (i % 10 == 0 && kind != 2) {
      const std::string file = "KXFoto" + std::to_string(i + 1) + ".jpg";
      db.execute("INSERT INTO Fotos (FotoID, Kurzname, IsNew, PicFileName, Bildbeschreibung) VALUES (?, ?, 3, ?, ?)",
                 {int64_t{-(i + 1)}, "Foto " + std::to_string(i), file, std::string("Blick über die Fläche")});
      const auto master = db.scalar("SELECT PKEY FROM LINFOS WHERE KARTIXID = ?", {int64_t{id}});
      db.execute("INSERT INTO Objektphotos (FKEY, KARTIXID, PhotoID) VALUES (?, ?, ?)",
                 {master ? *master : kx::sql::Value{int64_t{0}}, int64_t{id}, int64_t{-(i + 1)}});
      std::ofstream(dir + "/KXPhotos/" + file, std::ios::binary) << std::string(2048, 'J');
    }
  }
  tx.commit();
  list.appendAll(rows);
}

// The back office's members of the set: the exported objects writable, and free identifiers.
void backOfficeMembers(const std::string& set, int n) {
  Table t = Table::create(set + "/benchmt.dbf", {Field::character("KENNUNG", 50), Field::integer("TID"),
                                                 Field::integer("KARTIXID"), Field::integer("VGNR"),
                                                 Field::integer("SCHREIBEND")});
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < n; ++i)
    if (i % 3 != 2) rows.push_back({kennung(i), int64_t{kTid}, int64_t{i}, int64_t{i}, int64_t{1}});
  t.appendAll(rows);
  Table kl = Table::create(set + "/benchmkl.dbf", {Field::integer("TID"), Field::character("KENNUNG", 50)});
  rows.clear();
  for (int i = 0; i < n / 10; ++i) rows.push_back({int64_t{kTid}, "NSG-FREI-" + std::to_string(i)});
  kl.appendAll(rows);
}

// The raw reading of the set's files.
size_t parseRaw(const std::string& set) {
  size_t seen = 0;
  for (const char* member : {"/benchmt.dbf", "/benchmkl.dbf", "/benchmpc.dbf"}) {
    Table t = Table::open(set + member, kx::dbase::Access::ReadOnly);
    t.scan([&](const kx::dbase::Row& row) {
      for (size_t f = 0; f < t.fields().size(); ++f) seen += kx::dbase::toText(row.value(static_cast<int>(f))).size();
      return true;
    });
  }
  pugi::xml_document doc;
  if (doc.load_file((set + "/benchm.xml").c_str())) seen += 1;
  SHPHandle shp = SHPOpen((set + "/benchmdf.shp").c_str(), "rb");
  DBFHandle dbf = DBFOpen((set + "/benchmdf.dbf").c_str(), "rb");
  if (shp && dbf) {
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      SHPObject* o = SHPReadObject(shp, i);
      seen += o ? static_cast<size_t>(o->nVertices) : 0;
      SHPDestroyObject(o);
      seen += std::string(DBFReadStringAttribute(dbf, i, 0)).size();
    }
  }
  if (shp) SHPClose(shp);
  if (dbf) DBFClose(dbf);
  return seen;
}

kx::bench::CpuTimes g_seconds;

void BM_ExportImport(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    kx::test::TempDir tmp("kxbench");
    ::setenv("KX_SETTINGS_ROOT", tmp.file("Benutzer").c_str(), 1);
    kx::hostui::ScriptedBackend ui;
    Session::get().setUiBackend(&ui);
    const std::string set = tmp.file("Austausch");
    fs::create_directories(set);
    {
      BenchProject a(tmp.file("A"), true);
      fieldWork(tmp.file("A"), n);
      ui.queueMessageAnswer(kx::ui::mrYes);
      ui.queueFile(set + "/benchmark.xml");
      state.ResumeTiming();
      double start = cpuSeconds();
      const int16_t ok = Session::get().events().call("EditLedger.dll", "VL1CustomExport", 0, 0, 0);
      g_seconds[{"Export", n}] = cpuSeconds() - start;
      state.PauseTiming();
      if (ok != -1 || ui.messages().size() != 1) state.SkipWithError("the export failed");
    }
    backOfficeMembers(set, n);
    {
      BenchProject b(tmp.file("B"), true);
      ui.clearTranscript();
      ui.queueFile(set + "/benchm.tid");
      state.ResumeTiming();
      const double start = cpuSeconds();
      const int16_t ok = Session::get().events().call("EditLedger.dll", "VL1CustomImport", 0, 0, 0);
      g_seconds[{"Import", n}] = cpuSeconds() - start;
      state.PauseTiming();
      if (ok != -1 || !ui.messages().empty()) state.SkipWithError("the import failed");
      if (Session::get().project().objectIds().size() != static_cast<size_t>(n - n / 3))
        state.SkipWithError("the import did not bring every object");
    }
    {
      BenchProject c(tmp.file("C"), false);
      state.ResumeTiming();
      const double start = cpuSeconds();
      benchmark::DoNotOptimize(parseRaw(set));
      const bool ok = kxImportGeodaten(kx::cp::ansi(set + "/benchm").c_str(), 10, -1) &&
                      kxImportDataXML(kx::cp::ansi(set + "/benchm.xml").c_str(), -1);
      g_seconds[{"Floor", n}] = cpuSeconds() - start;
      state.PauseTiming();
      if (!ok) state.SkipWithError("the host's import failed");
    }
    Session::get().setUiBackend(nullptr);
    state.ResumeTiming();
  }
  state.counters["objects"] = n;
}

BENCHMARK(BM_ExportImport)->Arg(baseObjects())->Arg(10 * baseObjects())->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  kx::bench::runBenchmarks(argc, argv);
  const int small = baseObjects();
  const int large = 10 * small;
  g_seconds.printTable("CPU µs/obj.", {"Export", "Import", "Floor"}, {small, large});
  std::printf("\n");
  g_seconds.printScaling("export", "Export", "object", small, large, "<= 1.3");
  g_seconds.printScaling("import", "Import", "object", small, large, "<= 1.3");
  g_seconds.printAgainstFloor("import", "Import", "object", large, "<= 2");
  return 0;
}
