// Creating objects (outside and inside Brandenburg), assigning existing
// objects to a transaction, and deleting them, through the host.
#include <filesystem>

#include "foundation/platform/regional.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

using Creation = TransactionHost;

TEST_F(Creation, DialogOffersTransactionsAndTheClassesIdentifiers) {
  // Checks the lists while the dialog is open, then takes an identifier of transaction 8.
  ui().queueForm(FormScript{"TFormGetTIDAndKennung",
                            {choose("lbTransActions", 1), pick("lbKennungen", "DE-8-001"),
                             click("btnOK")}});
  // build() returns the new object's id, or 0 when the object was refused. The proposal FFH-NEU
  // gives way to the identifier picked in the dialog.
  const int32_t newId = build(kClassFFH, "FFH-NEU");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "DE-8-001");
  // The row starts with the transaction, followed by the state: 2 with NEW for a created object, 3
  // with DELETE for a deleted one. List index 1 is transaction 8.
  EXPECT_EQ(listRow("DE-8-001"), "8|2|DE-8-001|NEW|DE-8-001");
  const auto& t = ui().transcript();
  ASSERT_FALSE(t.empty());
  // The form is the last transcript entry, so no message followed it.
  EXPECT_EQ(t.back().text, "TFormGetTIDAndKennung \"Kennung für neues Objekt\" -> OK");
}

TEST_F(Creation, TransactionWithoutFittingIdentifiersWarnsInTheDialog) {
  // ND_GLB takes NDGLB-, transaction 8 has none; 7 has NDGLB-007.
  ui().queueForm(FormScript{"TFormGetTIDAndKennung",
                            {choose("lbTransActions", 1), choose("lbTransActions", 0),
                             pick("lbKennungen", "NDGLB-007"), click("btnOK")}});
  ASSERT_GT(build(kClassNDGLB, ""), 0);
  // A single warning is expected although two transactions are chosen: it comes for 8, and the
  // change to 7 brings none.
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es sind keine Kennungen für die Zieltransaktion und "
                                                 "die gewählte Objektklasse definiert!"});
  EXPECT_EQ(listRow("NDGLB-007"), "7|2|NDGLB-007|NEW|NDGLB-007");
}

TEST_F(Creation, TakeButtonNeedsASelectedIdentifier) {
  // The click on a disabled button does nothing; the form stays open and is cancelled.
  ui().queueForm(FormScript{"TFormGetTIDAndKennung", {choose("lbTransActions", 0), click("btnOK")}});
  EXPECT_EQ(build(kClassFFH, "FFH-NEU"), 0);
  EXPECT_EQ(project().idOfKennung("FFH-NEU"), 0);
}

TEST_F(Creation, CancelRefusesTheObject) {
  answerNewObject(0, "DE-4011-302", "btnAbbrechen");
  EXPECT_EQ(build(kClassFFH, "FFH-NEU"), 0);
  EXPECT_EQ(project().idOfKennung("FFH-NEU"), 0);
  EXPECT_EQ(project().idOfKennung("DE-4011-302"), 0);
  // The fixture starts with four rows, so this count means that nothing was entered. Other tests
  // here rely on the same number.
  EXPECT_EQ(listRows().size(), 4u);
  // A refused creation must not use up the identifier that was selected in the dialog.
  EXPECT_TRUE(inPool(7, "DE-4011-302"));
}

TEST_F(Creation, NoTidWithIdentifierBuildsOutsideAnyTransaction) {
  answerNewObject(0, "DE-4011-302", "btnKeineTID");
  const int32_t newId = build(kClassFFH, "FFH-NEU");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "DE-4011-302");
  // An empty string from listRow means that there is no row for the identifier.
  EXPECT_EQ(listRow("DE-4011-302"), "");
  // The object carries the identifier, yet it stays in the pool of transaction 7 because the
  // object was not entered in a transaction.
  EXPECT_TRUE(inPool(7, "DE-4011-302"));
}

TEST_F(Creation, NoTidWithoutIdentifierLeavesTheIdentifierToTheHost) {
  // Two forms are queued in the order they open: the transaction dialog is left without an
  // identifier, then the host asks for one itself.
  ui().queueForm(FormScript{"TFormGetTIDAndKennung", {click("btnKeineTID")}});
  ui().queueForm(FormScript{"TFormKennung", {type("EditKennung", "FFH-EIGEN"), click("btnOK")}});
  ASSERT_GT(build(kClassFFH, "FFH-NEU"), 0);
  EXPECT_GT(project().idOfKennung("FFH-EIGEN"), 0);
  EXPECT_EQ(listRows().size(), 4u);
}

TEST_F(Creation, MissingTablesWarnAndLetTheHostAsk) {
  // Removing one of the two tables is enough to skip the transaction dialog. The host's own form
  // is confirmed unchanged, so the proposal stays.
  std::filesystem::remove(tablePath("TA_KL"));
  ui().queueForm(FormScript{"TFormKennung", {click("btnOK")}});
  const int32_t newId = build(kClassFFH, "FFH-NEU");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "FFH-NEU");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Transaktions- oder Kennungsliste nicht gefunden!"});
  EXPECT_EQ(listRows().size(), 4u);
}

TEST_F(Creation, EmptyTransactionTableKeepsTheProposalWithoutDialog) {
  // The empty condition matches every row. The table file still exists, so this is a different
  // case from a missing table and gives no warning.
  dbase::Table::open(tablePath("TA_ID")).deleteWhere({});
  const int32_t newId = build(kClassFFH, "FFH-NEU");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "FFH-NEU");
  EXPECT_EQ(build(kClassFFH, ""), 0);  // an empty proposal refuses
  // No form script is queued, and the transcript is searched to make sure that no dialog opened at
  // all.
  for (const auto& e : ui().transcript()) EXPECT_NE(e.kind, "Form") << e.text;
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(listRows().size(), 4u);
}

TEST_F(Creation, VelanoIIModeOnlyRecordsASingleTransaction) {
  // Deleting transaction 8 leaves 7 as the sole choice, so it is taken without asking.
  dbase::Table::open(tablePath("TA_ID")).deleteWhere({{"TID", dbase::Value{int64_t{8}}}});
  std::ofstream(projectDir() + "Verfahren/applicat.ini") << "[Config]\nKartixVersion=51\n[VELANO II]\nVL2Transaktion=1\n";
  const int32_t newId = build(kClassFFH, "FFH-NEU");
  ASSERT_GT(newId, 0);
  // In this mode the proposed identifier is kept and merely recorded; no identifier from the pool
  // is needed.
  EXPECT_EQ(listRow("FFH-NEU"), "7|2|FFH-NEU|NEW|FFH-NEU");
  EXPECT_TRUE(messages().empty());
  for (const auto& e : ui().transcript()) EXPECT_NE(e.kind, "Form") << e.text;
}

TEST_F(Creation, VelanoIIModeAsksAmongSeveralTransactions) {
  std::ofstream(projectDir() + "Verfahren/applicat.ini") << "[Config]\nKartixVersion=51\n[VELANO II]\nVL2Transaktion=1\n";
  // With both transactions in place the choice cannot be made silently, so the small dialog opens.
  // Index 1 is transaction 8, and the identifier is still the proposal.
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 1), click("btnOK")}});
  ASSERT_GT(build(kClassFFH, "FFH-NEU"), 0);
  EXPECT_EQ(listRow("FFH-NEU"), "8|2|FFH-NEU|NEW|FFH-NEU");
}

// ---------------------------------------------------------------- Brandenburg

class Brandenburg : public TransactionHost {
 protected:
  void SetUp() override {
    TransactionHost::SetUp();
    // This setting selects the Brandenburg dialogs and the composed identifiers used by the tests
    // of this class.
    writeApplicatIni("Bundesland=BRB");
  }
  // The year is taken from the clock because composed identifiers contain it: 2024 gives "24".
  std::string yy() const { return std::to_string(platform::today().year % 100); }
  FormScript composed(std::vector<FormAction> steps) { return FormScript{"TFormGetKennungBB", std::move(steps)}; }
};

TEST_F(Brandenburg, PoolWithMapSheetFilterGivesIdentifierAndTransaction) {
  // Both identifiers belong to transaction 8 but to different map sheets, so the filter has one to
  // keep and one to drop.
  auto kl = dbase::Table::open(tablePath("TA_KL"));
  kl.append({int64_t{8}, std::string("AB24007-3548NO0005")});
  kl.append({int64_t{8}, std::string("AB24007-3549SW0001")});
  // The order matters: sheet and tick take effect with the refresh, and index 0 then means the
  // first entry of the filtered list.
  ui().queueForm(FormScript{"TFormGetTIDAndKennungNeu",
                            {choose("lbTransActions", 1),
                             type("EditTKBlatt", "3548NO0005"),
                             tick("cbTKFilter"),
                             click("btnAktualisieren"),
                             choose("lbKennungen", 0),
                             click("btnOK")}});
  const int32_t newId = build(kClassFFH, "");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "AB24007-3548NO0005");
  EXPECT_EQ(listRow("AB24007-3548NO0005"), "8|2|AB24007-3548NO0005|NEW|AB24007-3548NO0005");
  // The filter is remembered in the project file.
  std::ifstream kxp(projectDir() + "KXProjekt.kxp");
  std::string text((std::istreambuf_iterator<char>(kxp)), {});
  // The filter is read back from the project file itself, which shows that it was stored on disk
  // and not just held in the dialog.
  EXPECT_NE(text.find("TK-Blatt=3548NO0005"), std::string::npos) << text;
  EXPECT_NE(text.find("FilterAktiv=1"), std::string::npos) << text;
}

TEST_F(Brandenburg, EmptyPoolComposesIdentifierCountingUp) {
  // With no identifiers in the pool there is nothing to pick, so the transaction is asked for
  // first and the identifier is composed afterwards.
  dbase::Table::open(tablePath("TA_KL")).deleteWhere({});
  // The second round confirms the form untouched, which works only if the first round's inputs
  // were kept. The running number at the end must then go from 0001 to 0002.
  for (int round = 1; round <= 2; ++round) {
    ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
    if (round == 1)
      ui().queueForm(composed({type("EditAG", "AB"),
                               type("EditNummer", "7"),
                               type("EditKarte", "3548no"),
                               click("btnOK")}));
    else  // the inputs come back from the project file
      ui().queueForm(composed({click("btnOK")}));
    const int32_t newId = build(kClassFFH, "");
    ASSERT_GT(newId, 0);
    // The number is padded to three digits, the sheet is put in capitals and a four-digit counter
    // is added. In 2024 the inputs AB, 7 and 3548no give AB24007-3548NO0001.
    const std::string expected = "AB" + yy() + "007-3548NO000" + std::to_string(round);
    EXPECT_EQ(project().object(newId)->kennung, expected);
    EXPECT_EQ(listRow(expected), "7|2|" + expected + "|NEW|" + expected);
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(Brandenburg, CancelledCompositionRefusesTheObject) {
  std::filesystem::remove(tablePath("TA_KL"));
  // Declining a transaction does not refuse the object; the composition still follows. It is the
  // cancel there that refuses it.
  ui().queueForm(FormScript{"TFormGetTID", {click("btnKeineTID")}});
  ui().queueForm(composed({click("btnAbbruch")}));
  // The proposal "X" must not be used as a fallback after the cancel.
  EXPECT_EQ(build(kClassFFH, "X"), 0);
}

TEST_F(Brandenburg, NoIdentifierFromPoolFallsBackToComposition) {
  // The pool is filled here, so its dialog opens first. Cancelling it leads on to the composition,
  // whereas the same step outside Brandenburg refuses the object.
  ui().queueForm(FormScript{"TFormGetTIDAndKennungNeu", {click("btnAbbrechen")}});
  ui().queueForm(FormScript{"TFormGetTID", {click("btnKeineTID")}});
  ui().queueForm(composed({type("EditAG", "CD"),
                           type("EditNummer", "12"),
                           type("EditKarte", "4011sw"),
                           click("btnOK")}));
  const int32_t newId = build(kClassNSG, "");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "CD" + yy() + "012-4011SW0001");
  EXPECT_EQ(listRows().size(), 4u);  // no target transaction
}

TEST_F(Brandenburg, MissingTransactionTableWarnsAndStillComposes) {
  std::filesystem::remove(tablePath("TA_ID"));
  std::filesystem::remove(tablePath("TA_KL"));
  // No transaction dialog is queued, since without the table there is nothing to choose from.
  ui().queueForm(composed({type("EditAG", "AB"),
                           type("EditNummer", "7"),
                           type("EditKarte", "3548no"),
                           click("btnOK")}));
  ASSERT_GT(build(kClassFFH, ""), 0);
  // Although both tables are gone, the warning names the transaction list alone.
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Transaktionsliste nicht gefunden!"});
}

// ---------------------------------------------------------------- assignment

using Assignment = TransactionHost;

TEST_F(Assignment, WithoutSelectionTellsSo) {
  project().deselectAll();
  session().runCommand("Zuweisen");
  EXPECT_EQ(messages(), std::vector<std::string>{"Information: Keine Objekte selektiert!"});
}

TEST_F(Assignment, NoAtTheConfirmationChangesNothing) {
  project().select(id("ND-001"));
  ui().queueMessageAnswer(ui::mrNo);
  session().runCommand("Zuweisen");
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Confirmation: 1 Objekte sollen einer Transaktion zugewiesen werden. Weiter?"});
  EXPECT_EQ(listRows().size(), 4u);
}

TEST_F(Assignment, CancelInTheSecondDialogStopsAfterTheFirst) {
  // Three objects are selected so that the cancel falls on the second, with a third behind it that
  // must not be reached.
  for (const char* k : {"ND-001", "ND-002", "GLB-001"}) project().select(id(k));
  ui().queueMessageAnswer(ui::mrYes);
  // The transaction is asked for once for the whole selection; the identifier dialogs then follow
  // object by object.
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  ui().queueForm(FormScript{"TformGetKennung", {pick("lbKennungen", "ND-005"), click("btnUebernehmen")}});
  ui().queueForm(FormScript{"TformGetKennung", {click("Button1")}});
  session().runCommand("Zuweisen");
  // The identifier ND-001 no longer exists because its object was renamed to ND-005. What was done
  // before the cancel is kept.
  EXPECT_EQ(project().idOfKennung("ND-001"), 0);
  EXPECT_GT(project().idOfKennung("ND-005"), 0);
  EXPECT_EQ(listRow("ND-005"), "7|2|ND-005|NEW|ND-005");
  // An identifier that has been assigned leaves the pool, so it cannot be offered a second time.
  EXPECT_EQ(poolCount("ND-005"), 0);
  EXPECT_GT(project().idOfKennung("ND-002"), 0);
  EXPECT_GT(project().idOfKennung("GLB-001"), 0);
  EXPECT_EQ(listRows().size(), 5u);
  // No leftover answers means that the dialogs opened as often as expected.
  EXPECT_EQ(ui().pendingAnswers(), 0u);
  EXPECT_EQ(messages().size(), 1u);  // the confirmation only: no guard warning
}

TEST_F(Assignment, SkippedObjectAndValidIdentifierKeptAsItIs) {
  // GLB-001 is skipped ("nicht übernehmen"); an object carrying a free identifier keeps it.
  session().createObject("NDGLB-007", kClassNDGLB, square(404100, 5758100, 20));
  for (const char* k : {"GLB-001", "NDGLB-007"}) project().select(id(k));
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  // One identifier dialog is queued for two objects: it belongs to GLB-001, as the other object
  // needs none.
  ui().queueForm(FormScript{"TformGetKennung", {click("btnNichtUebernehmen")}});
  session().runCommand("Zuweisen");
  EXPECT_EQ(listRow("GLB-001"), "");
  EXPECT_EQ(listRow("NDGLB-007"), "7|2|NDGLB-007|NEW|NDGLB-007");
  EXPECT_EQ(poolCount("NDGLB-007"), 0);
}

TEST_F(Assignment, ObjectsOfOtherStatesAreLeftWhereTheyAre) {
  for (const char* k : {"NSG-MS-001", "NSG-MS-002", "VSG-4011-401"}) project().select(id(k));
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 1), click("btnOK")}});
  // The rows are copied before the command, so the comparison covers the whole list and not just
  // the three selected objects.
  const auto before = listRows();
  session().runCommand("Zuweisen");
  EXPECT_EQ(listRows(), before);
}

TEST_F(Assignment, NewObjectOfAnotherTransactionMovesWithItsRow) {
  // This sets the start: a new object in transaction 8, which is then moved to 7.
  answerNewObject(1, "DE-8-001");
  ASSERT_GT(build(kClassFFH, ""), 0);
  // Clearing the selection first makes sure that the assignment deals with this one object,
  // whatever building it left selected.
  project().deselectAll();
  project().select(id("DE-8-001"));
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  ui().queueForm(FormScript{"TformGetKennung",
                            {pick("lbKennungen", "DE-4011-302"), click("btnUebernehmen")}});
  session().runCommand("Zuweisen");
  EXPECT_GT(project().idOfKennung("DE-4011-302"), 0);
  EXPECT_EQ(listRow("DE-4011-302"), "7|2|DE-4011-302|NEW|DE-4011-302");
  // The move must not leave a second row behind, and the old identifier goes back to the pool of
  // the transaction it came from.
  EXPECT_EQ(listRow("DE-8-001"), "");
  EXPECT_TRUE(inPool(8, "DE-8-001"));
  EXPECT_EQ(poolCount("DE-4011-302"), 0);
}

TEST_F(Assignment, DeletedDeliveredObjectBuiltOutsideComesBackAsNew) {
  // Deleting a delivered object keeps its row with state 3. The object is then built again under
  // the same identifier but outside any transaction.
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-002")));
  answerNewObject(0, "NSG-MS-002", "btnKeineTID");
  ASSERT_GT(build(kClassNSG, ""), 0);
  // The precondition is asserted: building outside a transaction has not touched the DELETE row,
  // so any later change comes from the assignment.
  ASSERT_EQ(listRow("NSG-MS-002"), "7|3|NSG-MS-002|DELETE|NSG-MS-002");
  project().deselectAll();
  project().select(id("NSG-MS-002"));
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  session().runCommand("Zuweisen");
  // The row changes from 3/DELETE to 2/NEW under the same identifier, and no identifier dialog is
  // needed for it.
  EXPECT_EQ(listRow("NSG-MS-002"), "7|2|NSG-MS-002|NEW|NSG-MS-002");
  EXPECT_EQ(poolCount("NSG-MS-002"), 0);
}

TEST_F(Assignment, EmptyPoolStopsWithWarning) {
  for (const char* k : {"GEW-001", "ND-001"}) project().select(id(k));
  ui().queueMessageAnswer(ui::mrYes);
  // Index 1 is transaction 8, whose pool holds nothing that fits these two classes, so no
  // identifier dialog is queued.
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 1), click("btnOK")}});
  session().runCommand("Zuweisen");
  // The last message is checked because the confirmation question comes before it.
  EXPECT_EQ(messages().back(), "Warning: Es sind keine gültigen Kennungen für die Zieltransaktion definiert!");
  EXPECT_EQ(listRows().size(), 4u);
  EXPECT_EQ(ui().pendingAnswers(), 0u);
}

}  // namespace
}  // namespace kx::testing
