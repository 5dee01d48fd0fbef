// The life of a TA_LIST row, each move made by host events, with TA_LIST and
// TA_KL read back afterwards.
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

using StateModel = TransactionHost;

TEST_F(StateModel, NewObjectInTargetTransactionGetsNewRowAndLeavesPool) {
  // The answer is queued first because build() asks for the identifier while it runs.
  answerNewObject(0, "DE-4011-302");
  const int32_t newId = build(kClassFFH, "");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "DE-4011-302");
  // The parts are the transaction, SCHREIBEND, the current identifier, CHANGED and the identifier
  // before a switch. The last one equals the third until KennungTauschen is used.
  EXPECT_EQ(listRow("DE-4011-302"), "7|2|DE-4011-302|NEW|DE-4011-302");
  // A new object has -1 here, while the imported NSG-MS-002 carries 101.
  EXPECT_EQ(listField("DE-4011-302", "VGNR"), "-1");
  EXPECT_EQ(listField("DE-4011-302", "KARTIXID"), std::to_string(newId));
  EXPECT_EQ(poolCount("DE-4011-302"), 0);
  EXPECT_TRUE(messages().empty());
}

// A project folder whose name is not plain ASCII: the host opens it and its
// Verfahren, reads the bindings there, and EditLedger keeps its tables in it.
class StateModelInFolderMuenster : public StateModel {
 protected:
  std::string projectFolder() const override { return "Projekt Münster"; }
};

TEST_F(StateModelInFolderMuenster, NewObjectGetsItsRowAndLeavesPool) {
  answerNewObject(0, "DE-4011-302");
  const int32_t newId = build(kClassFFH, "");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(listRow("DE-4011-302"), "7|2|DE-4011-302|NEW|DE-4011-302");
  EXPECT_EQ(poolCount("DE-4011-302"), 0);
  EXPECT_TRUE(messages().empty());
}

// One edit of one row, with the listRow text expected before and after it.
struct EditCase {
  const char* name;
  const char* kennung;
  const char* before;
  const char* after;
  enum { Geometry, Post, EndOfEdit } event;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface rather than TestWithParam, because the fixture already brings in
// testing::Test and a second copy of that base would be ambiguous.
class EditMarksChanged : public StateModel, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditMarksChanged, IgnoredBecomesUpdate) {
  const EditCase& c = GetParam();
  // Makes sure the row really starts as IGNORED; otherwise a row already marked UPDATE would pass
  // without the event doing anything.
  ASSERT_EQ(listRow(c.kennung), c.before);
  switch (c.event) {
    case EditCase::Geometry:
      ASSERT_TRUE(session().changeGeometry(id(c.kennung), square(404200, 5757200, 90)));
      break;
    case EditCase::Post:
      // Posting and ending an edit work on the active object, so it is activated first;
      // changeGeometry takes the id instead.
      activate(c.kennung);
      ASSERT_TRUE(session().userSetValue("LINFOS", "Name", "Heideweiher"));
      break;
    case EditCase::EndOfEdit:
      activate(c.kennung);
      // No value is changed here: the event alone is enough to mark the row.
      session().events().raise("AfterEditObject");
      break;
  }
  EXPECT_EQ(listRow(c.kennung), c.after);
  EXPECT_TRUE(messages().empty());
}

// The read-only rows take the UPDATE marker too, but keep SCHREIBEND 0. There is no geometry case
// for them because the host refuses that edit. The lambda turns the case names into test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditMarksChanged,
    ::testing::Values(
        EditCase{"GeometryOfWritable", "NSG-MS-002", "7|1|NSG-MS-002|IGNORED|NSG-MS-002",
                 "7|1|NSG-MS-002|UPDATE|NSG-MS-002", EditCase::Geometry},
        EditCase{"PostOfWritable", "FFH-4011-301", "7|1|FFH-4011-301|IGNORED|FFH-4011-301",
                 "7|1|FFH-4011-301|UPDATE|FFH-4011-301", EditCase::Post},
        EditCase{"PostOfReadOnly", "NSG-MS-001", "7|0|NSG-MS-001|IGNORED|NSG-MS-001",
                 "7|0|NSG-MS-001|UPDATE|NSG-MS-001", EditCase::Post},
        EditCase{"EndOfEditOfReadOnly", "NSG-MS-001", "7|0|NSG-MS-001|IGNORED|NSG-MS-001",
                 "7|0|NSG-MS-001|UPDATE|NSG-MS-001", EditCase::EndOfEdit}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateModel, MarkersOtherThanIgnoredStayAfterEdits) {
  answerNewObject(0, "DE-4011-302");
  const int32_t newId = build(kClassFFH, "");
  ASSERT_TRUE(session().changeGeometry(newId, square(404000, 5750000, 80)));
  session().postRecord("LINFOS");
  EXPECT_EQ(listRow("DE-4011-302"), "7|2|DE-4011-302|NEW|DE-4011-302");

  // Two different sizes, 90 and 95, make the second call a real change that meets a row already at
  // UPDATE.
  ASSERT_TRUE(session().changeGeometry(id("NSG-MS-002"), square(404200, 5757200, 90)));
  ASSERT_TRUE(session().changeGeometry(id("NSG-MS-002"), square(404200, 5757200, 95)));
  EXPECT_EQ(listRow("NSG-MS-002"), "7|1|NSG-MS-002|UPDATE|NSG-MS-002");
}

TEST_F(StateModel, DeletingWritableObjectMarksRowDeletedAndFreesIdentifier) {
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-002")));
  // The row stays, with SCHREIBEND going from 1 to 3, and keeps its VGNR 101, while the identifier
  // becomes available again in transaction 7.
  EXPECT_EQ(listRow("NSG-MS-002"), "7|3|NSG-MS-002|DELETE|NSG-MS-002");
  EXPECT_EQ(listField("NSG-MS-002", "VGNR"), "101");
  EXPECT_TRUE(inPool(7, "NSG-MS-002"));
}

TEST_F(StateModel, DeletingNewObjectRemovesRowAndFreesIdentifier) {
  answerNewObject(0, "DE-4011-303");
  const int32_t newId = build(kClassFFH, "");
  ASSERT_FALSE(inPool(7, "DE-4011-303"));
  ASSERT_TRUE(session().deleteObject(newId));
  // Unlike an imported object, a new one leaves no DELETE row behind, so the list is back to the
  // four rows it started with.
  EXPECT_EQ(listRow("DE-4011-303"), "");
  EXPECT_TRUE(inPool(7, "DE-4011-303"));
  EXPECT_EQ(listRows().size(), 4u);
}

TEST_F(StateModel, DeletedObjectCreatedAgainRevivesRowAsUpdate) {
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-002")));
  answerNewObject(0, "NSG-MS-002");
  const int32_t newId = build(kClassNSG, "");
  ASSERT_GT(newId, 0);
  // The row returns from 3 to 1, not to 2, so an object that was imported does not turn into a new
  // one. Its KARTIXID moves to the rebuilt object, and no fifth row is added.
  EXPECT_EQ(listRow("NSG-MS-002"), "7|1|NSG-MS-002|UPDATE|NSG-MS-002");
  EXPECT_EQ(listField("NSG-MS-002", "KARTIXID"), std::to_string(newId));
  EXPECT_EQ(poolCount("NSG-MS-002"), 0);
  EXPECT_EQ(listRows().size(), 4u);
}

struct SwitchCase {
  const char* name;
  bool newObject;
  const char* changedAfter;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchMovesIdentifier : public StateModel, public ::testing::WithParamInterface<SwitchCase> {};

// For the writable case 7|1|NSG-MS-002|IGNORED|NSG-MS-002 becomes
// 7|1|NSG-MS-003|UPDATE|NSG-MS-002. The new object keeps its state and ends as
// 7|2|ND-006|NEW|NSG-MS-003.
TEST_P(SwitchMovesIdentifier, RowTakesNewIdentifierAndPoolsExchange) {
  const SwitchCase& c = GetParam();
  std::string kennung = "NSG-MS-002";
  if (c.newObject) {
    answerNewObject(0, "NSG-MS-003");
    ASSERT_GT(build(kClassNSG, ""), 0);
    kennung = "NSG-MS-003";
  }
  // The new object already occupies NSG-MS-003, so that case needs another free identifier to
  // switch to.
  const std::string target = c.newObject ? "ND-006" : "NSG-MS-003";
  activate(kennung);
  ui().queueForm(FormScript{"TformGetKennung", {pick("lbKennungen", target), click("btnUebernehmen")}});
  ASSERT_TRUE(session().runCommand("KennungTauschen"));
  // An id of 0 means that no object carries the identifier any more.
  EXPECT_EQ(project().idOfKennung(kennung), 0);
  ASSERT_GT(project().idOfKennung(target), 0);
  EXPECT_EQ(listRow(target), "7|" + std::string(c.newObject ? "2" : "1") + "|" + target + "|" + c.changedAfter +
                                 "|" + kennung);
  EXPECT_EQ(listRow(kennung), "");
  EXPECT_TRUE(inPool(7, kennung));
  EXPECT_EQ(poolCount(target), 0);
  EXPECT_EQ(project().selection(), std::vector<int32_t>{project().idOfKennung(target)});
  // The streamed front() is evaluated only when the check fails, and then the list has at least
  // one entry.
  EXPECT_TRUE(messages().empty()) << messages().front();
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchMovesIdentifier,
                         ::testing::Values(SwitchCase{"Writable", false, "UPDATE"},
                                           SwitchCase{"New", true, "NEW"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers geometry and deletion; a post does change the marker of this row, as EditMarksChanged
// shows.
TEST_F(StateModel, ReadOnlyObjectStaysAsItIsWhateverHappens) {
  const std::string before = listRow("NSG-MS-001");
  EXPECT_FALSE(session().changeGeometry(id("NSG-MS-001"), square(404200, 5757200, 10)));
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Warning: Das Objekt ist lesend gesperrt. Seine Geometrie darf nicht verändert werden!"});
  // Deletion succeeds, unlike the geometry change, yet it neither marks the row as deleted nor
  // puts the identifier into the pool.
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-001")));
  EXPECT_EQ(listRow("NSG-MS-001"), before);
  EXPECT_EQ(poolCount("NSG-MS-001"), 0);
}

}  // namespace
}  // namespace kx::testing
