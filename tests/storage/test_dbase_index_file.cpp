// Index files of the dBase module: a table with its production index (.mdx)
// kept in step with every write, rows found as first match in index order,
// an index that is missing, damaged or older than its table rebuilt before
// use, and the files read back by an independent reader (Perl's
// XBase::Index) with the same keys in the same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "foundation/storage/dbase/index_file.h"
#include "foundation/storage/dbase/index_order.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace kx::dbase {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

const std::string kDump = std::string(KX_STORAGE_TEST_DIR) + "/mdx_dump.pl";
// Perl with XBase::Index, the independent reader; empty in a build that has
// none (Windows), where only our own reading is checked.
const std::string kXBaseReader = KX_XBASE_READER;

const std::vector<IndexTag> kListTags = {
    {"idxKennung", "KENNUNG"}, {"idxTID", "TID"}, {"idxSchreib", "SCHREIBEND"}, {"idxOKenn", "KENNUNGO"}};

std::vector<Field> listFields() {
  return {Field::integer("TID"),        Field::integer("KARTIXID"),      Field::integer("VGNR"),
          Field::integer("SCHREIBEND"), Field::character("KENNUNG", 50), Field::character("CHANGED", 15),
          Field::character("KENNUNGO", 50)};
}

FieldValues row(int tid, int status, const std::string& kennung, const std::string& kennungO = "") {
  return {{"TID", int64_t(tid)},
          {"KARTIXID", int64_t(100 + tid)},
          {"VGNR", int64_t(-1)},
          {"SCHREIBEND", int64_t(status)},
          {"KENNUNG", kennung},
          {"CHANGED", std::string("IGNORED")},
          {"KENNUNGO", kennungO.empty() ? kennung : kennungO}};
}

std::string runDump(const std::string& mdx, const std::vector<IndexTag>& tags) {
  std::vector<std::string> args = {kDump, mdx};
  for (const auto& t : tags) args.push_back(t.name);
  const test::ProgramRun run = test::runProgram(kXBaseReader, args);
  std::string out = run.out + run.err;
  if (run.status != 0) out += "\n(exit " + std::to_string(run.status) + ")";
  return out;
}

// The listing the dump script prints, from our side.
std::string ourListing(const IndexedTable& t, const std::vector<IndexTag>& tags) {
  std::string out;
  for (const auto& tag : tags) {
    out += "TAG " + tag.name + "\n";
    for (uint32_t recno : t.order(tag.name)) {
      const Row r = t.table().read(recno);
      out += std::to_string(recno + 1) + "|" + r.text(tag.field) + "\n";
    }
  }
  return out;
}

// The independent reader lists the same keys in the same order as we do.
void expectXBaseReadsTheSame(const IndexedTable& t, const std::string& what = "") {
  if (kXBaseReader.empty()) return;
  EXPECT_EQ(runDump(t.indexPath(), kListTags), ourListing(t, kListTags)) << what;
}

// Every tag lists the live rows in the order the key rule gives (IndexOrder
// computes it from the rows).
void expectInStep(const IndexedTable& t, const std::vector<IndexTag>& tags, const std::string& what) {
  for (const auto& tag : tags)
    EXPECT_EQ(t.order(tag.name), IndexOrder(t.table(), tag.name, tag.field).recnos()) << what << ": " << tag.name;
}

class IndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    IndexedTable::forgetAll();
    path = dir.file("TA_LIST.dbf");
    auto t = IndexedTable::create(path, listFields(), kListTags);
    t.insert(row(7, 1, "B-2"));
    t.insert(row(3, 0, "A-1"));
    t.insert(row(7, 2, "B-2", "X-9"));
    t.insert(row(5, 1, ""));
    t.insert(row(-1, 3, "C 3"));
    t.insert(row(7, 1, "A-1"));
  }
  IndexedTable open() { return IndexedTable::open(path, kListTags); }

  TempDir dir;
  std::string path;
};

TEST_F(IndexFile, CreatedBesideTheTableAndReadByXBase) {
  auto t = open();
  EXPECT_EQ(t.indexPath(), dir.file("TA_LIST.mdx"));
  EXPECT_TRUE(std::filesystem::exists(t.indexPath()));
  EXPECT_EQ(t.rebuildReason(), "");
  expectInStep(t, kListTags, "created");
  expectXBaseReadsTheSame(t);
  // The table header's production-index flag stays off (other writers do not keep the index).
  EXPECT_EQ(readBytes(path)[28], '\0');
}

TEST_F(IndexFile, EveryKindOfWriteKeepsTheFileInStep) {
  struct Case {
    const char* name;
    std::function<void(IndexedTable&)> write;
  };
  const std::vector<Case> cases = {
      {"append with a duplicate key", [](IndexedTable& t) { t.insert(row(2, 2, "A-1")); }},
      {"update of a key", [](IndexedTable& t) { t.update(0, {{"KENNUNG", std::string("Z-0")}}); }},
      {"update of no key", [](IndexedTable& t) { t.update(1, {{"CHANGED", std::string("UPDATE")}}); }},
      {"update where", [](IndexedTable& t) {
         EXPECT_EQ(t.updateWhere({{"KENNUNG", std::string("B-2")}}, {{"SCHREIBEND", int64_t(3)}, {"TID", int64_t(1)}}),
                   1u);  // the other B-2 became Z-0 above
       }},
      {"mark deleted", [](IndexedTable& t) { t.markDeleted(1); }},
      {"recall", [](IndexedTable& t) { t.markDeleted(1, false); }},
      {"delete where", [](IndexedTable& t) { EXPECT_EQ(t.deleteWhere({{"TID", int64_t(7)}}), 2u); }},
      {"append into an emptied region", [](IndexedTable& t) { t.insert(row(7, 1, "B-2")); }},
  };
  // The writes follow one another on the same table.
  for (const auto& c : cases) {
    {
      auto t = open();
      c.write(t);
      expectInStep(t, kListTags, c.name);
    }
    // Read back from the file as a new process would: current, no rebuild.
    IndexedTable::forgetAll();
    auto again = open();
    EXPECT_EQ(again.rebuildReason(), "") << c.name;
    expectInStep(again, kListTags, c.name);
    expectXBaseReadsTheSame(again, c.name);
  }
}

TEST_F(IndexFile, ManyRowsInRandomOrderSplitNodesAndStayReadable) {
  std::mt19937 rng(18);
  {
    auto t = open();
    for (int i = 0; i < 3000; ++i) {
      const int n = static_cast<int>(rng() % 900);
      t.insert(row(static_cast<int>(rng() % 40), static_cast<int>(rng() % 4), "K-" + std::to_string(n)));
      if (i % 7 == 3) t.markDeleted(static_cast<uint32_t>(rng() % t.table().recordCount()));
      if (i % 11 == 5) t.updateWhere({{"KENNUNG", "K-" + std::to_string(n)}}, {{"KENNUNG", std::string("N-1")}});
    }
    expectInStep(t, kListTags, "in memory");
  }
  IndexedTable::forgetAll();
  auto t = open();
  EXPECT_EQ(t.rebuildReason(), "");
  expectInStep(t, kListTags, "read back");
  expectXBaseReadsTheSame(t);
}

TEST_F(IndexFile, RowsAreFoundAsFirstMatchInIndexOrder) {
  auto t = open();
  // A-1 is in rows 1 and 5: the first in index order is the first in file order.
  ASSERT_TRUE(t.findFirst({{"KENNUNG", std::string("A-1")}}));
  EXPECT_EQ(t.findFirst({{"KENNUNG", std::string("A-1")}})->recno(), 1u);
  // A further condition is checked row by row.
  EXPECT_EQ(t.findFirst({{"KENNUNG", std::string("A-1")}, {"TID", int64_t(7)}})->recno(), 5u);
  EXPECT_EQ(t.count({{"TID", int64_t(7)}}), 3u);
  EXPECT_EQ(t.findFirst({{"KENNUNGO", std::string("X-9")}})->recno(), 2u);
  EXPECT_EQ(t.findFirst({{"KENNUNG", std::string("")}})->recno(), 3u);  // the blank key
  EXPECT_FALSE(t.findFirst({{"KENNUNG", std::string("A-")}}));
  EXPECT_FALSE(t.findFirst({{"TID", std::string("sieben")}}));
  // A condition on no indexed field scans the table.
  EXPECT_EQ(t.findFirst({{"CHANGED", std::string("IGNORED")}, {"VGNR", int64_t(-1)}})->recno(), 0u);
  t.markDeleted(1);
  EXPECT_EQ(t.findFirst({{"KENNUNG", std::string("A-1")}})->recno(), 5u);
  EXPECT_EQ(t.findAll({{"KENNUNG", std::string("B-2")}}).size(), 2u);
}

TEST_F(IndexFile, MissingDamagedOrStaleIndexIsRebuiltBeforeUse) {
  const std::string mdx = dir.file("TA_LIST.mdx");
  struct Case {
    const char* name;
    bool forget;  // as a new process: the index is read from its file
    std::function<void()> spoil;
  };
  auto poke = [&](size_t at, const std::string& bytes) {
    std::string b = readBytes(mdx);
    b.replace(at, bytes.size(), bytes);
    writeBytes(mdx, b);
  };
  const std::vector<Case> cases = {
      {"missing", true, [&] { std::filesystem::remove(mdx); }},
      {"cut short", true, [&] { std::filesystem::resize_file(mdx, 1000); }},
      {"a key in a leaf changed", true, [&] { poke(12 * 512 + 12, "ZZZ"); }},
      {"an unfinished write", true, [&] { poke(52, "W"); }},
      {"a record number out of range", true, [&] { poke(12 * 512 + 8, std::string("\x50\x00\x00\x00", 4)); }},
      // Another edition changes a row in place: same size, same count, same day.
      {"a row changed by another writer (index in memory)", false,
       [&] { Table::open(path).update(0, {{"KENNUNG", std::string("NEU-1")}}); }},
      {"a row changed by another writer (index from the file)", true,
       [&] { Table::open(path).update(0, {{"KENNUNG", std::string("NEU-1")}}); }},
      {"a row appended by another writer", false, [&] { Table::open(path).insert(row(9, 2, "NEU-1")); }},
      {"a row deleted by another writer", true, [&] { Table::open(path).markDeleted(0); }},
  };
  for (const auto& c : cases) {
    // Each case starts from a current index of the fixture's rows plus NEU-1's old spelling.
    open();
    c.spoil();
    if (c.forget) IndexedTable::forgetAll();
    auto t = open();
    if (c.forget) {
      EXPECT_NE(t.rebuildReason(), "") << c.name;
    }
    expectInStep(t, kListTags, c.name);
    const auto expected = t.table().findFirst({{"KENNUNG", std::string("NEU-1")}});
    const auto found = t.findFirst({{"KENNUNG", std::string("NEU-1")}});
    ASSERT_EQ(found.has_value(), expected.has_value()) << c.name;
    if (found) {
      EXPECT_EQ(found->recno(), expected->recno()) << c.name;
    }
    EXPECT_EQ(t.findFirst({{"KENNUNG", std::string("A-1")}})->recno(), t.table().findFirst({{"KENNUNG", std::string("A-1")}})->recno())
        << c.name;
    expectXBaseReadsTheSame(t, c.name);
  }
}

TEST(IndexFileNames, IndexPathFollowsTheTablesCase) {
  TempDir dir;
  EXPECT_EQ(IndexedTable::indexPathOf(dir.file("TA_KL.dbf")), dir.file("TA_KL.mdx"));
  EXPECT_EQ(IndexedTable::indexPathOf(dir.file("TA_KL.DBF")), dir.file("TA_KL.MDX"));
  // An index present in the other case is the one found (on Windows any
  // spelling names it).
  writeBytes(dir.file("TA_KL.MDX"), "x");
  EXPECT_EQ(readBytes(IndexedTable::indexPathOf(dir.file("TA_KL.dbf"))), "x");
}

TEST(IndexFileErrors, MemoKeysAndLongTagNamesAreRefused) {
  TempDir dir;
  EXPECT_THROW(IndexedTable::create(dir.file("M.dbf"), {Field::memo("TEXT")}, {{"idxText", "TEXT"}}), Error);
  EXPECT_THROW(IndexedTable::create(dir.file("N.dbf"), {Field::integer("TID")}, {{"idxVielZuLang", "TID"}}), Error);
  EXPECT_THROW(IndexedTable::create(dir.file("O.dbf"), {Field::integer("TID")}, {{"idxTID", "FEHLT"}}), Error);
}

}  // namespace
}  // namespace kx::dbase
