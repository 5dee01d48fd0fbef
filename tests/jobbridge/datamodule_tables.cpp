// The table check of the task data module: creation, the upgrade of a
// seven-column TA_LIST (also cut short after each of its steps), leftovers of
// an upgrade, and damaged or foreign tables, which are reported and never
// written or made again.
#include <stdexcept>

#include "tests/jobbridge/datamodule_fixture.h"
#include "tests/support/temp_dir.h"

namespace kx::testing {
namespace {

constexpr const char* kCreated = "Information: Es wurden Tabellen für die künftige Verwaltung von Transaktionen angelegt!";
constexpr const char* kUpgraded =
    "Information: Die Struktur der Tabellen für die Verwaltung von Transaktionen wurde aktualisisert!";

// Gives the names in the order of the file, so a comparison checks the order of the columns as
// well as their presence.
std::vector<std::string> fieldNames(const dbase::Table& t) {
  std::vector<std::string> names;
  for (const auto& f : t.fields()) names.push_back(f.name);
  return names;
}

// The layout as the file stores it, in upper case. Other code here uses forms such as DomObjID for
// the same columns, so access by name does not depend on case.
const std::vector<std::string> kTenColumns{"TID",   "KARTIXID", "VGNR",     "SCHREIBEND", "KENNUNG",
                                           "CHANGED", "KENNUNGO", "DOMOBJID", "GEOCHNG",    "ATTCHNG"};

class TableCheck : public DataModuleTest {};

TEST_F(TableCheck, FreshProjectGetsTheThreeTablesOnce) {
  ASSERT_TRUE(module().EnsureTransactionTables());
  EXPECT_EQ(messages(), std::vector<std::string>{kCreated});
  EXPECT_EQ(fieldNames(openTable("TA_LIST")), kTenColumns);
  EXPECT_EQ(fieldNames(openTable("TA_ID")), (std::vector<std::string>{"TID", "NAME", "OWNER"}));
  const auto kl = openTable("TA_KL");
  EXPECT_EQ(fieldNames(kl), (std::vector<std::string>{"TID", "KENNUNG", "DOMOBJID"}));
  // KENNUNG is wider here than in TA_LIST, where 50 characters are the limit.
  EXPECT_EQ(kl.fields()[1].width, 75);

  ui().clearTranscript();
  // The new module finds the tables made by the first one. It must accept them without a message
  // and without making them again.
  restart();
  ASSERT_TRUE(module().EnsureTransactionTables());
  EXPECT_TRUE(messages().empty());
}

TEST_F(TableCheck, SevenColumnListIsUpgradedByColumnName) {
  // The base list has KENNUNG as its first column and TID as its second, so a copy by position
  // would put values into the wrong columns.
  writeBaseList("TA_LIST", {{1, 11, "BT-4011-0001"}, {1, 12, "Größe-ä"}, {2, 13, "NSG-MS-001"}});
  ASSERT_TRUE(module().EnsureTransactionTables());
  EXPECT_EQ(messages(), std::vector<std::string>{kUpgraded});
  EXPECT_EQ(fieldNames(openTable("TA_LIST")), kTenColumns);
  // The three added columns are empty after the upgrade, which leaves the slashes at the end;
  // CHANGED keeps the IGNORED it had before.
  EXPECT_EQ(listRows(), (std::vector<std::string>{"1/11/BT-4011-0001/IGNORED///", "1/12/Größe-ä/IGNORED///",
                                                  "2/13/NSG-MS-001/IGNORED///"}));
  const auto list = openTable("TA_LIST");
  // VGNR is not part of listRows(), so it is checked on its own; writeBaseList sets it to 7.
  EXPECT_EQ(list.rows()[0].text("VGNR"), "7");
  EXPECT_FALSE(tableExists("TA_LIST1"));
}

// A crash after any step of the upgrade loses no row: the next start finds
// the rows, in the full layout, and no leftover.
class UpgradeCutShort : public DataModuleTest, public ::testing::WithParamInterface<jb::UpgradeStep> {};

TEST_P(UpgradeCutShort, NextStartHasEveryRow) {
  writeBaseList("TA_LIST", {{1, 11, "A-1"}, {1, 12, "A-2"}, {3, 13, "A-3"}});
  // The exception stands for a crash right after the chosen step. The hook is set on this module,
  // so the one made after restart() runs to its end.
  module().SetUpgradeFaultHook([&](jb::UpgradeStep step) {
    if (step == GetParam()) throw std::runtime_error("Absturz");
  });
  // The exception does not leave the check: it becomes a false result and a message that ends with
  // its text. The tables are not examined at this point, since the promise concerns the next
  // start.
  EXPECT_FALSE(module().EnsureTransactionTables());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(), "Error: Fehler beim Ergänzen der Transaktionsliste!\rAbsturz");

  restart();
  ASSERT_TRUE(module().EnsureTransactionTables());
  EXPECT_EQ(fieldNames(openTable("TA_LIST")), kTenColumns);
  // The comparison is exact, so a second run that copied rows twice would fail just as one that
  // lost them.
  EXPECT_EQ(listRows(), (std::vector<std::string>{"1/11/A-1/IGNORED///", "1/12/A-2/IGNORED///", "3/13/A-3/IGNORED///"}));
  EXPECT_FALSE(tableExists("TA_LIST1"));
}

// Indexed by the numeric value of UpgradeStep, so the names must stand in the order of the enum. A
// new step needs its name at the same place here and its value in the list below.
constexpr const char* kUpgradeStepNames[] = {"Created", "Copied", "Compared", "Swapped", "Cleaned"};
INSTANTIATE_TEST_SUITE_P(AfterEachStep, UpgradeCutShort,
                         ::testing::Values(jb::UpgradeStep::Created, jb::UpgradeStep::Copied,
                                           jb::UpgradeStep::Compared, jb::UpgradeStep::Swapped,
                                           jb::UpgradeStep::Cleaned),
                         [](const auto& info) { return std::string(kUpgradeStepNames[static_cast<int>(info.param)]); });

TEST_F(TableCheck, LeftoverCopyWithoutListBecomesTheList) {
  // An upgrade that removed TA_LIST before its copy took its place.
  {
    // The copy already has the full layout, and the block ends the handle on it before the module
    // touches the file.
    auto copy = dbase::Table::create(tablePath("TA_LIST1"), jb::TransactionListLayout());
    copy.insert({{"TID", int64_t{4}}, {"KARTIXID", int64_t{40}}, {"KENNUNG", std::string("K-40")},
                 {"CHANGED", std::string("UPDATE")}, {"DomObjID", std::string("4711")}});
  }
  // Making a new, empty TA_LIST here would lose the row that now exists only in the copy.
  ASSERT_TRUE(module().EnsureTransactionTables());
  EXPECT_EQ(listRows(), std::vector<std::string>{"4/40/K-40/UPDATE/4711//"});
  EXPECT_FALSE(tableExists("TA_LIST1"));
  EXPECT_TRUE(messages().empty()) << "nothing was created";
}

// The leftover may hold the only copy of the rows. If it cannot be read, the check stops, makes no
// new TA_LIST beside it and leaves its bytes as they are.
TEST_F(TableCheck, UnreadableLeftoverWithoutListStopsTheCheck) {
  ASSERT_TRUE(platform::writeFileAtomic(tablePath("TA_LIST1"), "kein dBase"));
  EXPECT_FALSE(module().EnsureTransactionTables());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].rfind("Error: Fehler beim Öffnen der Transaktionsliste!\r", 0), 0u) << messages()[0];
  EXPECT_FALSE(tableExists("TA_LIST"));
  EXPECT_EQ(fileBytes("TA_LIST1"), "kein dBase");
}

// When TA_LIST already has the full layout, TA_LIST1 does not count as part of an upgrade to be
// finished. Its row is not merged into the list, and the file is not deleted.
TEST_F(TableCheck, LeftoverBesideAnUpgradedListIsKept) {
  ASSERT_TRUE(module().EnsureTransactionTables());
  writeBaseList("TA_LIST1", {{1, 11, "alt"}});
  const std::string before = fileBytes("TA_LIST1");
  restart();
  ASSERT_TRUE(module().EnsureTransactionTables());
  EXPECT_EQ(fileBytes("TA_LIST1"), before);
}

// Damaged tables and tables of a layout nobody knows: the check says so with
// its opening message and writes nothing, now or later.
struct BadTable {
  const char* name;
  const char* table;  // TA_LIST or TA_ID
  // Called when the test runs, with the fixture as argument, and not when the cases are listed.
  std::string (*bytes)(DataModuleTest&);
  const char* message;
};

std::string garbage(DataModuleTest&) { return std::string(200, 'x'); }

// The bytes of a table made by fill in a directory of its own, removed after.
template <class Fill>
std::string tableBytes(Fill fill) {
  const test::TempDir dir("jb-table");
  fill(dir.file("t.dbf"));
  // value() throws if the file cannot be read, so a failed preparation does not pass for an empty
  // table.
  return platform::readFile(dir.file("t.dbf")).value();
}

std::string foreignLayout(DataModuleTest&) {
  return tableBytes([](const std::string& path) {
    // The table object ends with this statement, before the bytes are read. It has a TID column,
    // so one familiar name must not be enough for a table to be accepted.
    dbase::Table::create(path, {dbase::Field::character("FOO", 10), dbase::Field::integer("TID")});
  });
}

std::string truncatedList(DataModuleTest&) {
  const std::string bytes = tableBytes([](const std::string& path) {
    auto t = dbase::Table::create(path, jb::TransactionListLayout());
    t.insert({{"TID", int64_t{1}}, {"KARTIXID", int64_t{5}}, {"KENNUNG", std::string("X")}});
    t.insert({{"TID", int64_t{1}}, {"KARTIXID", int64_t{6}}, {"KENNUNG", std::string("Y")}});
  });
  // KENNUNG alone takes 50 bytes, so cutting 20 tears the second record and leaves the first
  // complete, while the header was written for two.
  return bytes.substr(0, bytes.size() - 20);  // the last record torn
}

class BadTables : public DataModuleTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BadTables, AreReportedAndNeverWritten) {
  const BadTable& c = GetParam();
  if (std::string(c.table) == "TA_ID") {
    // A sound TA_LIST, so that the check reaches TA_ID.
    ASSERT_TRUE(module().EnsureTransactionList());
    // Ends the module that has made the list, so that the check below starts anew and opens the
    // files as they are then.
    restart();
    ui().clearTranscript();
  }
  const std::string bytes = c.bytes(*this);
  // Put in place before the next use of the module, which therefore meets the bad file at its
  // first check.
  ASSERT_TRUE(platform::writeFileAtomic(tablePath(c.table), bytes));

  EXPECT_FALSE(module().EnsureTransactionTables());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().rfind(std::string("Error: ") + c.message, 0), 0u) << messages().back();

  // Later writes find no table to write into.
  module().EnsureTransaction(9, "Aufgabe", "Bearbeiter");
  module().InsertObjectDataset(9, 42, 1, "K-42", "IGNORED", 1, false, false);
  EXPECT_EQ(fileBytes(c.table), bytes);
  // No upgrade may have been started on a table that was not recognised.
  EXPECT_FALSE(tableExists("TA_LIST1"));
}

// The expected text depends on the table and not on the kind of damage. It ends at the carriage
// return, so the detail that follows is not compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTables,
    ::testing::Values(BadTable{"ListGarbage", "TA_LIST", garbage, "Fehler beim Öffnen der Transaktionsliste!\r"},
                      BadTable{"ListForeign", "TA_LIST", foreignLayout, "Fehler beim Öffnen der Transaktionsliste!\r"},
                      BadTable{"ListTorn", "TA_LIST", truncatedList, "Fehler beim Öffnen der Transaktionsliste!\r"},
                      BadTable{"IdGarbage", "TA_ID", garbage,
                               "Fehler beim Öffnen der Tabelle der Transaktions-IDs!\r"},
                      BadTable{"IdForeign", "TA_ID", foreignLayout,
                               "Fehler beim Öffnen der Tabelle der Transaktions-IDs!\r"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::testing
