#pragma once
// The task data module in the substitute host: the sample project open, the
// module made on first use and ended before the project closes, and short
// forms to write and read the project directory's transaction tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/platform/fs.h"
#include "foundation/storage/dbase/table.h"
#include "jobbridge/datamodule/datamodule.h"
#include "jobbridge/datamodule/task_log.h"
#include "tests/support/host_fixture.h"

namespace kx::testing {

namespace jb = kx::jobbridge;

class DataModuleTest : public HostFixture {
 protected:
  // The module alone: no plug-in answers the host's events.
  bool withSampleBindings() const override { return false; }
  void TearDown() override {
    jb::ReleaseDataModuleVl2Taskmanager();
    jb::TaskLog().Close();
    HostFixture::TearDown();
  }

  jb::TDataModuleVl2Taskmanager& module() { return jb::DataModuleVl2Taskmanager(); }
  // Ends the module; the next use opens everything again (a new start).
  void restart() { jb::ReleaseDataModuleVl2Taskmanager(); }

  std::string projectDir() { return dir() + "/Projekt/"; }
  std::string tablePath(const std::string& name) { return projectDir() + name + ".dbf"; }
  bool tableExists(const std::string& name) { return platform::fileExists(tablePath(name)); }
  dbase::Table openTable(const std::string& name) { return dbase::Table::open(tablePath(name)); }
  std::string fileBytes(const std::string& name) { return platform::readFile(tablePath(name)).value_or("(fehlt)"); }

  // A TA_LIST in the transaction plug-in's seven columns, in an order of its
  // own (names matter, not positions), with rows (TID, KARTIXID, KENNUNG).
  struct BaseRow {
    int tid;
    int id;
    std::string kennung;
  };
  void writeBaseList(const std::string& name, const std::vector<BaseRow>& rows) {
    using dbase::Field;
    auto t = dbase::Table::create(tablePath(name),
                                  {Field::character("KENNUNG", 50), Field::integer("TID"), Field::integer("KARTIXID"),
                                   Field::integer("VGNR"), Field::integer("SCHREIBEND"), Field::character("CHANGED", 15),
                                   Field::character("KENNUNGO", 50)},
                                  {.replace = true});
    for (const auto& r : rows)
      t.insert({{"KENNUNG", r.kennung}, {"TID", int64_t{r.tid}}, {"KARTIXID", int64_t{r.id}}, {"VGNR", int64_t{7}},
                {"SCHREIBEND", int64_t{1}}, {"CHANGED", std::string("IGNORED")}, {"KENNUNGO", r.kennung}});
  }

  // The live rows of TA_LIST as "TID/KARTIXID/KENNUNG/CHANGED/DomObjID/GeoChng/AttChng".
  std::vector<std::string> listRows() {
    std::vector<std::string> out;
    const auto table = openTable("TA_LIST");  // rows read through their table
    for (const auto& row : table.rows())
      out.push_back(row.text("TID") + "/" + row.text("KARTIXID") + "/" + row.text("KENNUNG") + "/" +
                    row.text("CHANGED") + "/" + row.text("DomObjID") + "/" + row.text("GeoChng") + "/" +
                    row.text("AttChng"));
    return out;
  }

  // Message boxes since the last clear, "Kind: text".
  std::vector<std::string> messages() { return ui().messages(); }
};

}  // namespace kx::testing
