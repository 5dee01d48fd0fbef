// EditLedgerClassic's index files beside TA_ID, TA_LIST and TA_KL: created
// with the tables, current after the plug-in used them, and rows still found
// right when another edition or a tool wrote a table afterwards or the index
// file is damaged. EditLedger creates none.
#include <filesystem>
#include <fstream>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/storage/dbase/index_file.h"
#include "foundation/storage/dbase/index_order.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

namespace fs = std::filesystem;
using dbase::Field;
using dbase::Table;
using dbase::Value;

struct TableTags {
  const char* table;
  std::vector<dbase::IndexTag> tags;
};

const std::vector<TableTags> kIndexes = {
    {"TA_ID", {{"idxTID", "TID"}}},
    {"TA_LIST", {{"idxKennung", "KENNUNG"}, {"idxTID", "TID"}, {"idxSchreib", "SCHREIBEND"}, {"idxOKenn", "KENNUNGO"}}},
    {"TA_KL", {{"idxKennung", "KENNUNG"}, {"idxTID", "TID"}}},
};

template <const char* Library>
class EditionWithTables : public TransactionHost {
 protected:
  std::vector<std::string> plugins() const override { return {Library}; }
  bool withSampleBindings() const override { return false; }
  int16_t callEdition(const std::string& exportName, intptr_t a1 = 0) { return call(Library, exportName, a1); }

  std::string mdx(const char* table) const { return projectDir() + table + ".mdx"; }

  // Each index file is current (read fresh from its file, it needs no
  // rebuild) and lists the rows in the order of the key rule.
  void expectIndexesCurrent() {
    dbase::IndexedTable::forgetAll();
    for (const auto& [table, tags] : kIndexes) {
      SCOPED_TRACE(table);
      ASSERT_TRUE(fs::exists(mdx(table)));
      auto t = dbase::IndexedTable::open(tablePath(table), tags, dbase::Access::ReadOnly);
      EXPECT_EQ(t.rebuildReason(), "");
      for (const auto& tag : tags)
        EXPECT_EQ(t.order(tag.name), dbase::IndexOrder(t.table(), tag.name, tag.field).recnos()) << tag.name;
    }
  }

  // A transaction set as the back office writes it (prefix TA0815).
  std::string writeSet() {
    const std::string exportDir = dir() + "/Export/";
    writeBackOfficeSet(exportDir, "TA0815", {{"NSG-MS-001", 5001, 900, 1}}, {"NSG-9-001", "NSG-9-002"});
    return exportDir;
  }
};

constexpr char kClassicLibrary[] = "EditLedgerClassic.dll";
constexpr char kFullLibrary[] = "EditLedger.dll";

class ClassicIndexes : public EditionWithTables<kClassicLibrary> {};

class ClassicWithoutTables : public EditionWithTables<kClassicLibrary> {
 protected:
  bool withTransactions() const override { return false; }
};

class FullWithoutTables : public EditionWithTables<kFullLibrary> {
 protected:
  bool withTransactions() const override { return false; }
};

TEST_F(ClassicWithoutTables, ImportCreatesTheIndexFilesWithTheTables) {
  const std::string set = writeSet();
  ui().queueFile(set + "TA0815.xml");
  ASSERT_EQ(callEdition("VL1CustomImport"), -1);
  EXPECT_EQ(listRow("NSG-MS-001"), "9|1|NSG-MS-001|IGNORED|NSG-MS-001");
  expectIndexesCurrent();
}

TEST_F(FullWithoutTables, OtherEditionsCreateNoIndexFiles) {
  const std::string set = writeSet();
  ui().queueFile(set + "TA0815.xml");
  ASSERT_EQ(callEdition("VL1CustomImport"), -1);
  ASSERT_TRUE(fs::exists(tablePath("TA_LIST")));
  for (const auto& [table, tags] : kIndexes) EXPECT_FALSE(fs::exists(mdx(table))) << table;
}

TEST_F(ClassicIndexes, TablesWrittenElsewhereGetTheirIndexFilesWhenTheProjectLoads) {
  for (const auto& [table, tags] : kIndexes) ASSERT_FALSE(fs::exists(mdx(table)));
  callEdition("AfterLoadProject");
  for (const auto& [table, tags] : kIndexes) EXPECT_TRUE(fs::exists(mdx(table))) << table;
  // Deleting a writable object changes TA_LIST and gives its identifier back to TA_KL.
  callEdition("DeleteFromTransActionList", id("NSG-MS-002"));
  EXPECT_EQ(listRow("NSG-MS-002"), "7|3|NSG-MS-002|DELETE|NSG-MS-002");
  EXPECT_TRUE(inPool(7, "NSG-MS-002"));
  expectIndexesCurrent();
}

TEST_F(ClassicIndexes, RowsStayRightAfterOthersWroteTheTableOrTheIndexBroke) {
  callEdition("AfterLoadProject");
  // CheckStatus finds the object's row by its identifier: a read-only row refuses.
  auto allowed = [&](const char* kennung) { return call(kClassicLibrary, "CheckStatus", 0, id(kennung), 0) != 0; };
  EXPECT_FALSE(allowed("NSG-MS-001"));
  EXPECT_TRUE(allowed("NSG-MS-002"));
  ASSERT_TRUE(fs::exists(mdx("TA_LIST")));
  auto spoilIndex = [&](size_t at, const std::string& bytes) {
    std::string file = platform::readFile(mdx("TA_LIST")).value_or("");
    ASSERT_GT(file.size(), at + bytes.size());
    file.replace(at, bytes.size(), bytes);
    std::ofstream(mdx("TA_LIST"), std::ios::binary | std::ios::trunc) << file;
  };
  struct Case {
    const char* name;
    std::function<void()> spoil;
  };
  // The cases follow one another; after the first, NSG-MS-001 is the writable row.
  const std::vector<Case> cases = {
      // As EditLedger writes rows: in place, the table keeps its size, row count and day.
      {"identifiers swapped in place by another edition",
       [&] {
         Table list = Table::open(tablePath("TA_LIST"));
         list.update(0, {{"KENNUNG", Value{std::string("NSG-MS-002")}}});
         list.update(1, {{"KENNUNG", Value{std::string("NSG-MS-001")}}});
       }},
      {"index file damaged", [&] { spoilIndex(12 * 512, std::string(1024, 'x')); }},
      {"index file with an unfinished write", [&] { spoilIndex(52, "W"); }},
      {"index file cut short", [&] { fs::resize_file(mdx("TA_LIST"), 3000); }},
      {"index file missing", [&] { fs::remove(mdx("TA_LIST")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    EXPECT_TRUE(allowed("NSG-MS-001"));
    EXPECT_FALSE(allowed("NSG-MS-002"));
    expectIndexesCurrent();
  }
  // Writes after all that keep the index current.
  callEdition("DeleteFromTransActionList", id("NSG-MS-001"));
  EXPECT_EQ(listRow("NSG-MS-001"), "7|3|NSG-MS-001|DELETE|NSG-MS-002");
  expectIndexesCurrent();
}

}  // namespace
}  // namespace kx::testing
