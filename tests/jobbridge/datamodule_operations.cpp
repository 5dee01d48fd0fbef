// The operations of the task data module end to end in the substitute host:
// transactions in TA_ID, object rows in TA_LIST, the object info an export
// reads, the checks against the project, the day log, and the index over
// TA_LIST staying right while another writer (the transaction plug-in)
// changes the file.
#include <filesystem>
#include <fstream>

#include "foundation/platform/regional.h"
#include "foundation/storage/sql/database.h"
#include "foundation/ui/form.h"
#include "tests/jobbridge/datamodule_fixture.h"

namespace kx::testing {
namespace {

class Operations : public DataModuleTest {
 protected:
  // The base SetUp has to run first, as module() works on the host it prepares. Making the tables
  // in a fresh project puts up an information message; it is cleared here so that a test sees just
  // the messages it causes itself.
  void SetUp() override {
    DataModuleTest::SetUp();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
    // without the tables.
    ASSERT_TRUE(module().EnsureTransactionTables());
    ui().clearTranscript();
  }
  std::vector<std::string> idsOf(const std::vector<int32_t>& ids) {
    std::vector<std::string> out;
    for (int32_t i : ids) out.push_back(std::to_string(i));
    return out;
  }
  // Finds today's log through the same FileName function that the log offers. If there is no file
  // the result is (kein Log), which the test of the closed log compares with.
  std::string logText() {
    const auto today = platform::now().date;
    return platform::readFile(projectDir() + jb::TTaskLog::FileName(today.year, today.month, today.day))
        .value_or("(kein Log)");
  }
};

TEST_F(Operations, TransactionIdsAndTheTaskList) {
  EXPECT_EQ(module().GetNewTransactionID(), 1);
  ASSERT_TRUE(module().EnsureTransaction(7, "Kartierung Süd", "Büro Meier"));
  ASSERT_TRUE(module().EnsureTransaction(3, "Nachkartierung", "VELANO II"));
  // The new id is one above the highest in TA_ID, not one above the last entered: after 7 and then
  // 3 it is 8. With an empty table it was 1.
  EXPECT_EQ(module().GetNewTransactionID(), 8);
  const auto list = module().GetLocalTaskList();
  ASSERT_EQ(list.size(), 2u);
  // The list keeps the order of entry, so 7 stands before 3. The text is put together as id, name
  // and owner in brackets.
  EXPECT_EQ(list[0].text, "7 - Kartierung Süd (Büro Meier)");
  EXPECT_EQ(list[0].TID, 7);
  EXPECT_EQ(list[1].text, "3 - Nachkartierung (VELANO II)");
  EXPECT_EQ(module().GetVl1TransactionName(3), "Nachkartierung");
  EXPECT_EQ(module().GetVl1TransactionName(99), "");
  EXPECT_TRUE(messages().empty());
}

// Answering No leaves the rows and the project objects as they are and makes EnsureTransaction
// return false. Answering Yes removes the old transaction, its rows in TA_LIST and its objects in
// the project, and then enters the new one.
TEST_F(Operations, KnownNameIsReplacedOnlyAfterYes) {
  const int32_t bt1 = id("BT-4011-0001");
  const int32_t bt2 = id("BT-4011-0002");
  ASSERT_TRUE(module().EnsureTransaction(1, "Aufgabe", "A"));
  // The rows point to real objects of the sample, so that the removal can be checked in the
  // project and not just in the table.
  ASSERT_TRUE(module().InsertObjectDataset(1, bt1, 1, "BT-4011-0001", "IGNORED", 130001, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(1, bt2, 1, "BT-4011-0002", "IGNORED", 130002, false, false));
  const std::string question = "Warning: Transaktion Aufgabe ist bereits im Projekt vorhanden! Überschreiben?";

  // The answer has to be queued before the call, since the question is asked inside
  // EnsureTransaction.
  ui().queueMessageAnswer(ui::mrNo);
  EXPECT_FALSE(module().EnsureTransaction(2, "Aufgabe", "B"));
  EXPECT_EQ(messages(), std::vector<std::string>{question});
  EXPECT_EQ(listRows().size(), 2u);
  EXPECT_TRUE(project().exists(bt1));

  ui().clearTranscript();
  ui().queueMessageAnswer(ui::mrYes);
  EXPECT_TRUE(module().EnsureTransaction(2, "Aufgabe", "B"));
  EXPECT_EQ(messages(), std::vector<std::string>{question});
  EXPECT_TRUE(listRows().empty());
  EXPECT_FALSE(project().exists(bt1));
  EXPECT_FALSE(project().exists(bt2));
  const auto list = module().GetLocalTaskList();
  // One entry, not two: transaction 1 has given way to transaction 2 of the same name.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "2 - Aufgabe (B)");
}

// A row with TID 0 does not count as a known transaction. The second call therefore asks nothing,
// and both rows with the same name stay side by side.
TEST_F(Operations, NameWithTransactionIdZeroIsNoKnownTransaction) {
  ASSERT_TRUE(module().EnsureTransaction(0, "Aufgabe", "A"));
  EXPECT_TRUE(module().EnsureTransaction(4, "Aufgabe", "A"));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(module().GetLocalTaskList().size(), 2u);
}

TEST_F(Operations, RowsAsInserted) {
  ASSERT_TRUE(module().InsertObjectDataset(5, 100, 1, "K-100", "IGNORED", 4711, true, false));
  ASSERT_TRUE(module().InsertObjectDataset(5, 101, 2, "K-101", "NEW", -1, false, true));
  ASSERT_TRUE(module().InsertObjectDataset(5, 102, 1, "K-102", "UPDATE", 0, false, false));
  // A domain object id of -1 is stored as empty text, while 0 is stored as 0. A flag is 1 when set
  // and empty when not, so K-101, with id -1 and changed attributes, ends in NEW///1.
  EXPECT_EQ(listRows(), (std::vector<std::string>{"5/100/K-100/IGNORED/4711/1/", "5/101/K-101/NEW///1",
                                                  "5/102/K-102/UPDATE/0//"}));
  const auto table = openTable("TA_LIST");
  // Row 1 is K-101. Its VGNR is -1, the third argument of the insert went to SCHREIBEND, and
  // KENNUNGO starts out equal to KENNUNG.
  const auto row = table.rows()[1];
  EXPECT_EQ(row.text("VGNR"), "-1");
  EXPECT_EQ(row.text("SCHREIBEND"), "2");
  EXPECT_EQ(row.text("KENNUNGO"), "K-101");
}

// Texts too long for their column, or not storable in the table's code page,
// are reported and not written: never cut, never turned into "?".
struct RefusedText {
  const char* name;
  std::string kennung;  // for InsertObjectDataset; empty: use transactionName
  std::string transactionName;
  // Just the start of the message is compared, after the word Error; the wording that follows is
  // left open.
  const char* messageStart;
};

class RefusedTexts : public DataModuleTest, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(RefusedTexts, AreReportedNeverCut) {
  // This suite does not derive from Operations, so it makes the tables and clears the message
  // about them itself.
  ASSERT_TRUE(module().EnsureTransactionTables());
  ui().clearTranscript();
  const RefusedText& c = GetParam();
  const bool written = c.kennung.empty() ? module().EnsureTransaction(3, c.transactionName, "Owner")
                                         : module().InsertObjectDataset(3, 1, 1, c.kennung, "NEW", -1, false, false);
  EXPECT_FALSE(written);
  ASSERT_EQ(messages().size(), 1u);
  // With start position 0, rfind can match only at the very beginning, which makes this a test for
  // a prefix.
  EXPECT_EQ(messages()[0].rfind(std::string("Error: ") + c.messageStart, 0), 0u) << messages()[0];
  // Both tables are checked in each case, so a refused text may not leave a partial row in either
  // of them.
  EXPECT_TRUE(listRows().empty());
  EXPECT_TRUE(module().GetLocalTaskList().empty());
}

// 51 and 76 characters are one more than KENNUNG and the transaction name can hold; the test after
// this one writes 50 and 75. Ω and ≠ are short enough and are refused for the code page alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTexts,
    ::testing::Values(RefusedText{"KennungTooLong", std::string(51, 'K'), "", "Die Kennung „KKKK"},
                      RefusedText{"KennungNotAnsi", "Ω-1", "", "Die Kennung „Ω-1“ enthält Zeichen"},
                      RefusedText{"NameTooLong", "", std::string(76, 'N'), "Der Name der Transaktion „NNN"},
                      RefusedText{"NameNotAnsi", "", "Aufgabe ≠ 2", "Der Name der Transaktion „Aufgabe ≠ 2“"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Operations, LongestTextsAndUmlautsFit) {
  // One Ä, 48 times k and one € make 50 characters but 53 bytes in UTF-8, where Ä takes two and €
  // three. The limit must therefore not be applied to the UTF-8 length.
  const std::string kennung = "Ä" + std::string(48, 'k') + "€";  // 50 characters
  ASSERT_TRUE(module().InsertObjectDataset(1, 9, 1, kennung, "IGNORED", 1, false, false));
  EXPECT_EQ(module().GetKennungOfListEntry(9), kennung);
  ASSERT_TRUE(module().EnsureTransaction(1, std::string(75, 'n'), "Ö"));
}

TEST_F(Operations, MarkersAndFlagsChangeEveryRowOfTheObject) {
  // One object can stand in several transactions. Object 50 gets a row in 1 and in 2, and both
  // have to change; object 51 is there to show that other objects stay as they are.
  for (int tid : {1, 2}) ASSERT_TRUE(module().InsertObjectDataset(tid, 50, 1, "K-50", "IGNORED", 5, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(1, 51, 1, "K-51", "IGNORED", 6, false, false));

  module().SetObjectTransactionChangedValue(50, "UPDATE");
  module().WriteGeometryChangedFlag(50);
  EXPECT_EQ(listRows(), (std::vector<std::string>{"1/50/K-50/UPDATE/5/1/", "2/50/K-50/UPDATE/5/1/",
                                                  "1/51/K-51/IGNORED/6//"}));
  // Turns the row into that of a new object: CHANGED goes from IGNORED to NEW and SCHREIBEND from
  // 1 to 2.
  module().NewKXObjectCorrection(51);
  {
    // The block ends this view of the table before the module deletes rows from the file.
    const auto table = openTable("TA_LIST");
    EXPECT_EQ(table.rows()[2].text("SCHREIBEND"), "2");
    EXPECT_EQ(table.rows()[2].text("CHANGED"), "NEW");
  }
  // Takes the object out of both transactions, as the function is given no transaction id.
  module().DeleteObjectFromTransactionList(50);
  EXPECT_EQ(listRows(), std::vector<std::string>{"1/51/K-51/NEW/6//"});
  EXPECT_FALSE(module().ObjectDatasetExists(50, "TA_LIST"));
  EXPECT_TRUE(module().ObjectDatasetExists(51, "TA_LIST"));
  EXPECT_TRUE(messages().empty());
}

// With two rows for one object, GetKennungOfListEntry gives that of the first row.
// GetKennungFromTAList takes the first argument and the state together, so NEW leads to the second
// row, and a state without a row gives an empty text.
TEST_F(Operations, KennungLookups) {
  ASSERT_TRUE(module().InsertObjectDataset(1, 60, 1, "Erst", "UPDATE", 1, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(2, 60, 2, "Zweit", "NEW", 1, false, false));
  EXPECT_EQ(module().GetKennungOfListEntry(60), "Erst");
  EXPECT_EQ(module().GetKennungFromTAList(60, "NEW"), "Zweit");
  EXPECT_EQ(module().GetKennungFromTAList(60, "DELETE"), "");
  EXPECT_EQ(module().GetKennungOfListEntry(61), "");
}

TEST_F(Operations, PlaceholdersSkipIdsInUse) {
  ASSERT_TRUE(module().InsertObjectDataset(1, -1001, 3, "weg-1", "DELETE", 1, false, false));
  // The search counts down from the number below the given id and passes over ids found in
  // TA_LIST: from -1000 it meets -1001, which is taken, and returns -1002. The given id itself is
  // not returned, even when it is free, as -2000 shows.
  EXPECT_EQ(module().NextFreePlaceholderId(-1000), -1002);
  EXPECT_EQ(module().NextFreePlaceholderId(-1002), -1003);
  EXPECT_EQ(module().NextFreePlaceholderId(-2000), -2001);
}

TEST_F(Operations, ObjectsOfATransaction) {
  const int32_t bt1 = id("BT-4011-0001");
  ASSERT_TRUE(module().InsertObjectDataset(1, bt1, 2, "BT-4011-0001", "NEW", -1, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(1, 99901, 2, "Verschwunden", "NEW", -1, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(1, 99902, 1, "Geändert", "UPDATE", 8, true, false));
  ASSERT_TRUE(module().InsertObjectDataset(1, 99903, 1, "Unverändert", "UPDATE", 9, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(2, 99904, 1, "Andere", "UPDATE", 9, false, true));

  // The log must be open before the query, because a line written to a closed log is lost.
  jb::TaskLog().Open(projectDir());
  // For NEW the objects are checked against the project: 99901 is left out and named in the log.
  // The UPDATE rows below come back although their ids are made up.
  EXPECT_EQ(idsOf(module().GetObjectIDsOfTransaction(1, "NEW")), std::vector<std::string>{std::to_string(bt1)});
  EXPECT_NE(logText().find(": Objekt Verschwunden ist nicht im Projekt enthalten!"), std::string::npos) << logText();
  EXPECT_EQ(idsOf(module().GetObjectIDsOfTransaction(1, "UPDATE")), (std::vector<std::string>{"99902", "99903"}));
  // An empty state stands for no restriction. It gives four ids, with 99901 among them.
  EXPECT_EQ(module().GetObjectIDsOfTransaction(1, "").size(), 4u);
  // Either flag is enough: 99902 has the geometry flag, 99904 the attribute flag. 99903 has
  // neither and is left out.
  EXPECT_EQ(idsOf(module().GetObjectIDsOfTransactionWithChangeFlag(1, "UPDATE")), std::vector<std::string>{"99902"});
  EXPECT_EQ(idsOf(module().GetObjectIDsOfTransactionWithChangeFlag(2, "UPDATE")), std::vector<std::string>{"99904"});
}

TEST_F(Operations, ObjectInfo) {
  ASSERT_TRUE(module().InsertObjectDataset(4, 70, 1, "K-70", "UPDATE", 4711, true, false));
  ASSERT_TRUE(module().InsertObjectDataset(4, 71, 2, "K-71", "NEW", 4712, false, true));
  // The counter of negative ids does not belong to the module object. Without the reset, ids
  // handed out earlier in the same process would shift the -1 and -2 expected below.
  jb::ResetNegativeDomainObjectIds();
  jb::TaskLog().Open(projectDir());

  jb::TObjectInfo info;
  ASSERT_TRUE(module().GetObjectInfo(70, "K-70", info));
  EXPECT_EQ(info.TID, 4);
  EXPECT_EQ(info.Changed, "UPDATE");
  EXPECT_EQ(info.DomainObjectId, 4711);
  EXPECT_TRUE(info.GeometryChanged);
  EXPECT_FALSE(info.AttributesChanged);

  // A new object gets a new negative id even with a domain object id stored.
  ASSERT_TRUE(module().GetObjectInfo(71, "K-71", info));
  EXPECT_EQ(info.DomainObjectId, -1);
  EXPECT_TRUE(info.AttributesChanged);

  // No row of that id and Kennung: the next negative id, and the log says so.
  jb::TObjectInfo missing;
  // Set beforehand to show that a miss leaves the caller's TID alone, although it fills in the
  // domain object id.
  missing.TID = 12;
  // Object 70 has a row, but under the Kennung K-70. Id and Kennung must both match.
  EXPECT_FALSE(module().GetObjectInfo(70, "anders", missing));
  EXPECT_EQ(missing.DomainObjectId, -2);
  EXPECT_EQ(missing.TID, 12);
  EXPECT_NE(logText().find("Objekt anders (70) ist nicht in der Transaktionsliste eingetragen; vorläufige "
                           "Domain-Objekt-ID -2"),
            std::string::npos)
      << logText();
}

TEST_F(Operations, VanishedUpdatedObjectsBecomeDeleted) {
  const int32_t bt1 = id("BT-4011-0001");
  ASSERT_TRUE(module().InsertObjectDataset(1, bt1, 1, "BT-4011-0001", "UPDATE", 1, false, false));
  ASSERT_TRUE(module().InsertObjectDataset(1, 99990, 1, "Weg", "UPDATE", 2, false, false));
  jb::TaskLog().Open(projectDir());

  // Of the two UPDATE rows just the one whose object is gone from the project changes; the row of
  // the sample object keeps its state and causes no message.
  module().CorrectUpdatedObjectsInTransactionList(1);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{
                "Information: Das Objekt Weg ist nicht im Projekt vorhanden. Es wird als gelöscht gekennzeichnet!"}));
  const auto rows = listRows();
  EXPECT_EQ(rows[0], "1/" + std::to_string(bt1) + "/BT-4011-0001/UPDATE/1//");
  EXPECT_EQ(rows[1], "1/99990/Weg/DELETE/2//");
  // The log says DELETED, while the column holds DELETE. Code that looks for the state in the
  // table has to use the second form.
  EXPECT_NE(logText().find("Status von Objekt Weg in DELETED geändert"), std::string::npos);
}

TEST_F(Operations, ObjectChecksAgainstTheProject) {
  const int32_t bt1 = id("BT-4011-0001");
  EXPECT_TRUE(module().ObjectExistsInProject(bt1));
  EXPECT_FALSE(module().ObjectExistsInProject(987654));
  EXPECT_TRUE(module().ObjectIDInObjMaster(bt1, "BT-4011-0001"));
  // Both values occur in the sample, but not on the same object, so the id alone is not enough.
  EXPECT_FALSE(module().ObjectIDInObjMaster(bt1, "BT-4011-0002"));
}

// The index over TA_LIST: built once, kept by the module's own writes, built
// again when the transaction plug-in has written the file meanwhile.
TEST_F(Operations, ListIndexFollowsAnotherWriter) {
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(module().InsertObjectDataset(1, 1000 + i, 1, "K-" + std::to_string(i), "IGNORED", i, false, false));
  for (int i = 0; i < 200; ++i) {
    module().SetObjectTransactionChangedValue(1000 + i, "UPDATE");
    ASSERT_TRUE(module().ObjectDatasetExists(1000 + i, "TA_LIST"));
  }
  // 600 calls on the list have led to a single scan. If the module's own writes discarded the
  // index, the count would grow with the number of calls.
  EXPECT_EQ(module().TransactionListScans(), 1);

  {
    // A second handle on the same file, unknown to the module. Insert, delete and update are made
    // in one go, and the lookups below must see all three without a restart.
    auto other = openTable("TA_LIST");
    other.insert({{"TID", int64_t{1}}, {"KARTIXID", int64_t{5000}}, {"KENNUNG", std::string("fremd")}});
    other.deleteWhere({{"KARTIXID", int64_t{1000}}});
    other.updateWhere({{"KARTIXID", int64_t{1001}}}, {{"KENNUNG", std::string("umbenannt")}});
  }
  EXPECT_TRUE(module().ObjectDatasetExists(5000, "TA_LIST"));
  EXPECT_FALSE(module().ObjectDatasetExists(1000, "TA_LIST"));
  EXPECT_EQ(module().GetKennungOfListEntry(1001), "umbenannt");
  // 5000 has been taken by the other writer, so counting down from 5001 passes over it and ends at
  // 4999.
  EXPECT_EQ(module().NextFreePlaceholderId(5001), 4999);

  // A row deleted in place by the other writer, the file's size unchanged.
  { openTable("TA_LIST").deleteWhere({{"KARTIXID", int64_t{1002}}}); }
  // dBase marks a deleted record and leaves it in place, so a comparison of file sizes would miss
  // this change.
  EXPECT_EQ(module().GetKennungOfListEntry(1002), "");
  // The object has no live row any more. The write must find nothing to change and must not reach
  // a row that belongs to another object.
  module().SetObjectTransactionChangedValue(1002, "DELETE");
  const auto rows = listRows();
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.find("/DELETE/") != std::string::npos; }),
            0);
}

TEST_F(Operations, LogLinesOnlyWhileOpen) {
  // A line written before Open is dropped and does not even create the file.
  jb::TaskLog().Write("verloren");
  EXPECT_EQ(logText(), "(kein Log)");
  jb::TaskLog().Open(projectDir());
  jb::TaskLog().Write("Import von 2 Transaktionen");
  jb::TaskLog().Close();
  jb::TaskLog().Write("danach");
  const std::string text = logText();
  // The text follows a colon and a space, and the line ends with carriage return and line feed.
  EXPECT_NE(text.find(": Import von 2 Transaktionen\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("verloren"), std::string::npos);
  EXPECT_EQ(text.find("danach"), std::string::npos);
  // Month and day are written without leading zeros: 5 March 2012 gives 2012_3_5.
  EXPECT_EQ(jb::TTaskLog::FileName(2012, 3, 5), "VelanoLog_2012_3_5.log");
}

}  // namespace
}  // namespace kx::testing
