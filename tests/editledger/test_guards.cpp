// Edit guards, status display and selection, project events.
#include <algorithm>
#include <array>
#include <cstdio>

#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

// ---------------------------------------------------------------- identifier-change guard

class KennungGuard : public TransactionHost, public ::testing::WithParamInterface<GuardBinding> {
 protected:
  GuardBinding guardBinding() const override { return GetParam(); }
};

// GoogleTest appends this text to the test name and demands non-empty, unique names of letters,
// digits and underscores. Whatever is not SingleExports becomes "Correction", so a third value in
// the list below would need its own branch, or two tests would get the same name.
std::string bindingName(const ::testing::TestParamInfo<GuardBinding>& info) {
  return info.param == GuardBinding::SingleExports ? "SingleExports" : "Correction";
}

// setKennung reports true even though the identifier ends up unchanged: the guard undoes the edit
// and warns once. The list row keeps status 1 and the marker IGNORED, so the refused rename does
// not count as an edit of the object.
TEST_P(KennungGuard, DeliveredIdentifierIsRestored) {
  const int32_t objectId = id("NSG-MS-002");
  ASSERT_TRUE(session().setKennung(objectId, "NSG-MS-099"));
  EXPECT_EQ(project().object(objectId)->kennung, "NSG-MS-002");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Das Objekt NSG-MS-002 ist bereits einer Transaktion "
                                                 "zugewiesen. Seine Kennung darf daher nicht geändert werden."});
  EXPECT_EQ(listRow("NSG-MS-002"), "7|1|NSG-MS-002|IGNORED|NSG-MS-002");
}

TEST_P(KennungGuard, NewObjectOfTheFieldIsProtectedTheSameWay) {
  answerNewObject(0, "DE-4011-302");
  const int32_t newId = build(kClassFFH, "");
  ASSERT_TRUE(session().setKennung(newId, "DE-EIGEN"));
  EXPECT_EQ(project().object(newId)->kennung, "DE-4011-302");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(listRow("DE-4011-302"), "7|2|DE-4011-302|NEW|DE-4011-302");
}

// GEW-001 has no row in the transaction list, so the new name stays and no message appears. This
// counterpart shows that the guard goes by the list and does not block renaming as such.
TEST_P(KennungGuard, ObjectOutsideTransactionsMayBeRenamed) {
  const int32_t objectId = id("GEW-001");
  ASSERT_TRUE(session().setKennung(objectId, "GEW-001a"));
  EXPECT_EQ(project().object(objectId)->kennung, "GEW-001a");
  EXPECT_TRUE(messages().empty());
  // ...and the rename posted no change marker anywhere.
  EXPECT_EQ(listRows()[1], "7|1|NSG-MS-002|IGNORED|NSG-MS-002");
}

TEST_P(KennungGuard, SwitchedIdentifierIsProtectedToo) {
  activate("NSG-MS-002");
  // The form script has to be queued before the command runs, because the command opens the dialog
  // and works it from the queue. Afterwards the object carries NSG-MS-003, and the guard must
  // treat that name like the delivered one: renaming to NSG-MS-777 leaves no object of that name.
  ui().queueForm(FormScript{"TformGetKennung", {pick("lbKennungen", "NSG-MS-003"), click("btnUebernehmen")}});
  session().runCommand("KennungTauschen");
  ASSERT_EQ(project().object(id("NSG-MS-003"))->kennung, "NSG-MS-003");
  ASSERT_TRUE(session().setKennung(id("NSG-MS-003"), "NSG-MS-777"));
  EXPECT_EQ(project().idOfKennung("NSG-MS-777"), 0);
  EXPECT_EQ(messages().size(), 1u);
}

TEST_P(KennungGuard, GuardWorksAgainAfterARevert) {
  const int32_t objectId = id("FFH-4011-301");
  // Putting the old identifier back is a change of identifier too. Two rounds show that the guard
  // copes with its own restoring and does not stay switched off: FFH-X0 and FFH-X1 are both
  // undone, with one message each.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(session().setKennung(objectId, "FFH-X" + std::to_string(i)));
    EXPECT_EQ(project().object(objectId)->kennung, "FFH-4011-301");
  }
  EXPECT_EQ(messages().size(), 2u);
  // A post after the change marks the object again.
  activate("FFH-4011-301");
  // Marking has to work after the two reverts as well: posting a LINFOS record gives the row the
  // marker UPDATE, while status 1 stays.
  session().postRecord("LINFOS");
  EXPECT_EQ(listRow("FFH-4011-301"), "7|1|FFH-4011-301|UPDATE|FFH-4011-301");
}

INSTANTIATE_TEST_SUITE_P(Bindings, KennungGuard,
                         ::testing::Values(GuardBinding::SingleExports, GuardBinding::Correction), bindingName);

// ---------------------------------------------------------------- switch

using Switch = TransactionHost;

TEST_F(Switch, RefusedWithoutActiveObject) {
  project().setActiveObject(0);
  session().runCommand("KennungTauschen");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Kein aktives Objekt gefunden!"});
}

TEST_F(Switch, RefusedOutsideTransactions) {
  activate("GEW-001");
  session().runCommand("KennungTauschen");
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Warning: Es konnte keine Transaktion für das Objekt ermittelt werden!"});
}

// NSG-MS-001 is held read-only, and the second object has a row left from a deletion. Both
// refusals give the same text, and the transcript is not cleared in between, so two equal messages
// are expected.
TEST_F(Switch, RefusedForReadOnlyAndDeletedRows) {
  activate("NSG-MS-001");
  session().runCommand("KennungTauschen");
  // A status-3 row whose identifier an object carries again.
  ASSERT_TRUE(session().deleteObject(id("FFH-4011-301")));
  session().createObject("FFH-4011-301", kClassFFH, square(404000, 5757000, 30));
  activate("FFH-4011-301");
  session().runCommand("KennungTauschen");
  EXPECT_EQ(messages(), (std::vector<std::string>{"Warning: Das Objekt muss schreibend gesperrt oder neu sein!",
                                                  "Warning: Das Objekt muss schreibend gesperrt oder neu sein!"}));
}

TEST_F(Switch, NotTakenChangesNothing) {
  activate("NSG-MS-002");
  const auto list = listRows();
  const auto pool = poolRows();
  ui().queueForm(FormScript{"TformGetKennung", {click("btnNichtUebernehmen")}});
  session().runCommand("KennungTauschen");
  EXPECT_EQ(listRows(), list);
  EXPECT_EQ(poolRows(), pool);
  EXPECT_GT(project().idOfKennung("NSG-MS-002"), 0);
}

TEST_F(Switch, AbbrechenChangesNothing) {
  activate("FFH-4011-301");
  ui().queueForm(FormScript{"TformGetKennung", {click("Button1")}});
  session().runCommand("KennungTauschen");
  EXPECT_GT(project().idOfKennung("FFH-4011-301"), 0);
  EXPECT_EQ(listRow("FFH-4011-301"), "7|1|FFH-4011-301|IGNORED|FFH-4011-301");
  EXPECT_TRUE(messages().empty());
}

// Removing the pool rows of transaction 8 is enough for the warning, since the choice of
// identifiers depends on the transaction of the active object. No form is queued: the command has
// to stop before its dialog.
TEST_F(Switch, EmptyPoolWarns) {
  activate("VSG-4011-401");
  dbase::Table::open(tablePath("TA_KL")).deleteWhere({{"TID", dbase::Value{int64_t{8}}}});
  session().runCommand("KennungTauschen");
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Warning: Es sind keine gültigen Kennungen für die Zieltransaktion definiert!"});
}

// ---------------------------------------------------------------- geometry guard and markers

using Guards = TransactionHost;

TEST_F(Guards, GeometryOfObjectOutsideTransactionsMayChange) {
  EXPECT_TRUE(session().changeGeometry(id("GEW-001"), point(404000, 5757000)));
  EXPECT_TRUE(messages().empty());
}

// Without the list file there is nothing to check against: even NSG-MS-001, read-only otherwise,
// may change its geometry. Posting and deleting must not bring the file back, which is why its
// absence is checked after them.
TEST_F(Guards, WithoutTransactionListEverythingIsAllowedAndNothingRecorded) {
  std::filesystem::remove(tablePath("TA_LIST"));
  EXPECT_TRUE(session().changeGeometry(id("NSG-MS-001"), square(404200, 5757200, 10)));
  activate("NSG-MS-001");
  session().postRecord("LINFOS");
  EXPECT_TRUE(session().deleteObject(id("NSG-MS-002")));
  EXPECT_FALSE(std::filesystem::exists(tablePath("TA_LIST")));
  EXPECT_TRUE(messages().empty());
}

// Losing a row of LINFOS is a change to the object, not its deletion: the marker becomes UPDATE
// and status 1 stays.
TEST_F(Guards, RecordDeletedInAnotherTableOnlyMarksTheObject) {
  activate("NSG-MS-002");
  const int64_t pkey = project().currentRecord(project().table("LINFOS"));
  ASSERT_GT(pkey, 0);
  ASSERT_TRUE(session().deleteRecord("LINFOS", pkey));
  EXPECT_EQ(listRow("NSG-MS-002"), "7|1|NSG-MS-002|UPDATE|NSG-MS-002");
}

// ---------------------------------------------------------------- status

using Status = TransactionHost;

TEST_F(Status, ShowObjStatusTellsEachCase) {
  struct Case {
    const char* kennung;
    const char* text;
  };
  const Case cases[] = {
      {"NSG-MS-001",
       "Information: Das Objekt NSG-MS-001 ist in der Transaktion 7\n\rmit dem Status 'lesend' für die Bearbeitung "
       "gesperrt."},
      {"NSG-MS-002",
       "Information: Das Objekt NSG-MS-002 ist in der Transaktion 7\n\rmit dem Status 'schreibend' zur Bearbeitung "
       "freigegeben."},
      {"GEW-001", "Information: Das Objekt GEW-001 ist nicht in der Transaktionsliste eingetragen!"},
  };
  // The transcript collects messages, so it is cleared before each command; otherwise the
  // comparison with a single text would fail from the second case on.
  for (const Case& c : cases) {
    ui().clearTranscript();
    activate(c.kennung);
    session().runCommand("ObjektStatus");
    EXPECT_EQ(messages(), std::vector<std::string>{c.text}) << c.kennung;
  }
  ui().clearTranscript();
  answerNewObject(0, "DE-4011-302");
  build(kClassFFH, "");
  activate("DE-4011-302");
  session().runCommand("ObjektStatus");
  EXPECT_EQ(messages(), std::vector<std::string>{"Information: Das Objekt DE-4011-302 ist in der Transaktion 7\n\r"
                                                 "mit dem Status 'neu' aufgenomen."});
  ui().clearTranscript();
  project().setActiveObject(0);
  session().runCommand("ObjektStatus");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es konnte kein aktives Objekt ermittelt werden!"});
  ui().clearTranscript();
  // Comes last because the cases above need the list.
  std::filesystem::remove(tablePath("TA_LIST"));
  activate("NSG-MS-001");
  session().runCommand("ObjektStatus");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es konnte keine Transaktionsliste gefunden werden!"});
}

TEST_F(Status, SelectByStatusSelectsInRowOrderAndRemembersTheStatus) {
  ui().queueForm(FormScript{"TformGetStatus", {choose("rgStatus", 1), click("btnWeiter")}});
  session().runCommand("StatusSelektion");
  EXPECT_EQ(project().selection(), (std::vector<int32_t>{id("NSG-MS-002"), id("FFH-4011-301"), id("VSG-4011-401")}));
  EXPECT_TRUE(messages().empty());
  // The next dialog starts with "schreibend".
  ui().queueForm(FormScript{"TformGetStatus", {click("btnWeiter")}});
  // Clears the first result, so that the three objects can only come from the second run, whose
  // form script picks no status.
  project().deselectAll();
  session().runCommand("StatusSelektion");
  EXPECT_EQ(project().selection().size(), 3u);
}

TEST_F(Status, SelectByStatusWithoutObjectsOfTheStatusWarns) {
  ui().queueForm(FormScript{"TformGetStatus", {choose("rgStatus", 2), click("btnWeiter")}});
  session().runCommand("StatusSelektion");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es gibt keine Objekte mit dem Status neu."});
}

TEST_F(Status, SelectByStatusCancelledDoesNothing) {
  // An existing selection must survive the cancelled dialog, so it may not be cleared before the
  // user confirms.
  project().select(id("GEW-001"));
  ui().queueForm(FormScript{"TformGetStatus", {click("btnAbbrechen")}});
  session().runCommand("StatusSelektion");
  EXPECT_EQ(project().selection(), std::vector<int32_t>{id("GEW-001")});
}

// ---------------------------------------------------------------- identifiers of any kind

TEST_F(Status, QuotesAndUmlautsAreStoredAndFoundLikeAnyOtherIdentifier) {
  auto kl = dbase::Table::open(tablePath("TA_KL"));
  // Both names must be in the pool of transaction 7 before they can be chosen for a new object.
  // The apostrophe tests quoting in lookups, the umlauts the conversion between the program's text
  // and the table's Windows-1252.
  for (const char* k : {"NSG-D'Arc-1", "NSG-Mühlenbach-Ä2"}) kl.append({int64_t{7}, std::string(k)});
  for (const std::string k : {"NSG-D'Arc-1", "NSG-Mühlenbach-Ä2"}) {
    answerNewObject(0, k);
    const int32_t newId = build(kClassNSG, "");
    ASSERT_GT(newId, 0) << k;
    EXPECT_EQ(project().object(newId)->kennung, k);
    EXPECT_EQ(listRow(k), "7|2|" + k + "|NEW|" + k);
    EXPECT_EQ(poolCount(k), 0) << k;
    // Found again: status, guard, deletion.
    ui().clearTranscript();
    activate(k);
    session().runCommand("ObjektStatus");
    EXPECT_EQ(messages(), std::vector<std::string>{"Information: Das Objekt " + k + " ist in der Transaktion 7\n\r"
                                                   "mit dem Status 'neu' aufgenomen."});
    ASSERT_TRUE(session().deleteObject(newId));
    // Deleting a new object removes its list row and returns the identifier to the pool, unlike a
    // delivered object, whose row stays with status 3.
    EXPECT_EQ(listRow(k), "");
    EXPECT_TRUE(inPool(7, k));
  }
  // The file holds Windows-1252 bytes.
  std::ifstream in(tablePath("TA_KL"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // In Windows-1252 ü is FC and Ä is C4. The literal is split because a hex escape takes in all
  // hex digits that follow, and the 2 would otherwise be read as part of the escape.
  EXPECT_NE(bytes.find("NSG-M\xFChlenbach-\xC4" "2"), std::string::npos);
}

// ---------------------------------------------------------------- project

TEST_F(Status, LoadingTheProjectMakesSureOfTheLifecycleTable) {
  EXPECT_EQ(rows("SELECT name FROM sqlite_master WHERE name = 'KX_SYS_LIFECYCLE'"),
            std::vector<std::string>{"KX_SYS_LIFECYCLE"});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM KX_SYS_LIFECYCLE"), std::vector<std::string>{"0"});
  // Loading again leaves the table alone.
  project().db().execute("INSERT INTO KX_SYS_LIFECYCLE (KENNUNG, OKL) VALUES ('X', 1)");
  // The path is copied before closing, while the project can still be asked for it. After
  // reopening, the inserted row must still be there, so loading may create the table but not empty
  // or replace it.
  const std::string projectPath = project().projectDir();
  session().closeProject();
  session().openProject(projectPath);
  EXPECT_EQ(rows("SELECT KENNUNG, OKL FROM KX_SYS_LIFECYCLE"), std::vector<std::string>{"X\t1"});
}

}  // namespace
}  // namespace kx::testing
