// The editions EditLedgerMetro and EditLedgerClassic in the substitute host:
// where each behaves differently from EditLedger, with the sample's
// transaction tables. EditLedger itself is the reference in a few tables.
#include <filesystem>
#include <fstream>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

// A transaction host with one edition of the plug-in bound alone.
class EditionHost : public TransactionHost {
 protected:
  virtual std::string library() const = 0;
  std::vector<std::string> plugins() const override { return {library()}; }
  bool withSampleBindings() const override { return false; }

  int16_t callEdition(const std::string& exportName, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return call(library(), exportName, a1, a2, a3);
  }
  // Selects exactly these objects.
  void selectOnly(std::initializer_list<const char*> kennungen) {
    project().deselectAll();
    for (const char* k : kennungen) project().select(id(k));
  }
  // With TA_KL empty: a new object finds no identifier; then NSG-MS-002
  // (status 1) is deleted and leaves this many rows in the pool.
  void emptyPool(int poolAfterDeletion) {
    dbase::Table::open(tablePath("TA_KL")).deleteWhere({});
    ui().queueForm(FormScript{"TFormGetTIDAndKennung", {choose("lbTransActions", 0), click("btnAbbrechen")}});
    EXPECT_EQ(build(kClassFFH, ""), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es sind keine Kennungen für die Zieltransaktion und "
                                                   "die gewählte Objektklasse definiert!"});
    callEdition("DeleteFromTransActionList", id("NSG-MS-002"));
    EXPECT_EQ(poolCount("NSG-MS-002"), poolAfterDeletion);
  }
  bool sawForm(const std::string& name) {
    for (const auto& e : ui().transcript())
      if (e.kind == "Form" && e.text.rfind(name + " ", 0) == 0) return true;
    return false;
  }
};

class Metro : public EditionHost {
 protected:
  std::string library() const override { return "EditLedgerMetro.dll"; }
};

class Classic : public EditionHost {
 protected:
  std::string library() const override { return "EditLedgerClassic.dll"; }
};

// ---------------------------------------------------------------- Metro

TEST_F(Metro, BrandenburgCreatesThroughTheCommonDialog) {
  writeApplicatIni("Bundesland=BRB");
  answerNewObject(0, "DE-4011-302");
  const int32_t newId = build(kClassFFH, "");
  ASSERT_GT(newId, 0);
  EXPECT_EQ(project().object(newId)->kennung, "DE-4011-302");
  EXPECT_EQ(listRow("DE-4011-302"), "7|2|DE-4011-302|NEW|DE-4011-302");
  EXPECT_FALSE(sawForm("TFormGetTIDAndKennungNeu"));
  EXPECT_TRUE(sawForm("TFormGetTIDAndKennung \"Kennung für neues Objekt\""));
  EXPECT_FALSE(sawForm("TFormGetKennungBB"));
  expectNoUiViolations(ui());
}

TEST_F(Metro, VelanoIIModeAsksEvenForASingleTransaction) {
  dbase::Table::open(tablePath("TA_ID")).deleteWhere({{"TID", dbase::Value{int64_t{8}}}});
  std::ofstream(projectDir() + "Verfahren/applicat.ini") << "[Config]\nKartixVersion=51\n[VELANO II]\nVL2Transaktion=1\n";
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  ASSERT_GT(build(kClassFFH, "FFH-NEU"), 0);
  EXPECT_TRUE(sawForm("TFormGetTID"));
  EXPECT_EQ(listRow("FFH-NEU"), "7|2|FFH-NEU|NEW|FFH-NEU");
}

TEST_F(Metro, AssignmentKeepsTheIdentifierWithoutCheckOrDialog) {
  // ND-001 is no identifier of transaction 8's pool.
  const auto pool = poolRows();
  selectOnly({"ND-001", "GLB-001"});
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 1), click("btnOK")}});
  session().runCommand("Zuweisen");
  EXPECT_EQ(listRow("ND-001"), "8|2|ND-001|NEW|ND-001");
  EXPECT_EQ(listRow("GLB-001"), "8|2|GLB-001|NEW|GLB-001");
  EXPECT_EQ(poolRows(), pool);
  EXPECT_FALSE(sawForm("TformGetKennung"));
  EXPECT_EQ(ui().pendingAnswers(), 0u);
}

TEST_F(Metro, DeletionLeavesThePoolAlone) {
  const auto pool = poolRows();
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-002")));
  EXPECT_EQ(listRow("NSG-MS-002"), "7|3|NSG-MS-002|DELETE|NSG-MS-002");
  EXPECT_EQ(poolRows(), pool);
}

// The tables as the task exchange makes them: TA_LIST with the back office's
// DomObjID and the change flags, TA_KL with 75 characters for identifiers.
class MetroOnTaskTables : public Metro {
 protected:
  static constexpr const char* kLongKennung = "DE-8-0123456789-0123456789-0123456789-0123456789-0123456789";
  void SetUp() override {
    Metro::SetUp();
    using dbase::Field;
    std::filesystem::remove(tablePath("TA_LIST"));
    std::filesystem::remove(tablePath("TA_KL"));
    auto list = dbase::Table::create(
        tablePath("TA_LIST"), {Field::integer("TID"), Field::integer("KARTIXID"), Field::integer("VGNR"),
                               Field::integer("SCHREIBEND"), Field::character("KENNUNG", 50),
                               Field::character("CHANGED", 15), Field::character("KENNUNGO", 50),
                               Field::character("DomObjID", 50), Field::integer("GeoChng"), Field::integer("AttChng")});
    list.append({int64_t{8}, int64_t{id("VSG-4011-401")}, int64_t{200}, int64_t{1}, std::string("VSG-4011-401"),
                 std::string("IGNORED"), std::string("VSG-4011-401"), std::string("4711"), int64_t{1}, int64_t{0}});
    auto kl = dbase::Table::create(tablePath("TA_KL"), {Field::integer("TID"), Field::character("KENNUNG", 75),
                                                        Field::character("DomObjID", 50)});
    for (const char* k : {"DE-8-001", kLongKennung}) kl.append({int64_t{8}, std::string(k), std::string()});
  }
};

TEST_F(MetroOnTaskTables, RowsKeepTheTaskExchangesColumns) {
  // A delivered object deleted and built again: its row is updated in place.
  ASSERT_TRUE(session().deleteObject(id("VSG-4011-401")));
  answerNewObject(1, "DE-8-001");
  ASSERT_GT(build(kClassVSG, ""), 0);
  EXPECT_EQ(rowsOf("TA_LIST", {"KENNUNG", "SCHREIBEND", "CHANGED", "DomObjID", "GeoChng", "AttChng"}),
            (std::vector<std::string>{"VSG-4011-401|3|DELETE|4711|1|0", "DE-8-001|2|NEW|||"}));
}

TEST_F(MetroOnTaskTables, IdentifierLongerThanTheListIsRefusedNotCut) {
  answerNewObject(1, kLongKennung);
  build(kClassFFH, "");
  // (Transaction 7, chosen first in the dialog, has no identifiers.)
  const auto shown = messages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().rfind("Error: Die Kennung " + std::string(kLongKennung) + " ist länger als 50 Zeichen", 0), 0u)
      << shown.back();
  EXPECT_EQ(listRows().size(), 1u);
  EXPECT_EQ(poolCount(kLongKennung), 1);
}

// ---------------------------------------------------------------- Classic

TEST_F(Classic, CreationNeedsOnlyTheTransactionTable) {
  struct Case {
    const char* removed;
    bool dialog;          // "Kennung für neues Objekt"
    const char* warning;  // "" for none
  };
  // Without TA_KL the dialog opens and finds no identifiers for the class.
  const char* noIdentifiers =
      "Warning: Es sind keine Kennungen für die Zieltransaktion und die gewählte Objektklasse definiert!";
  for (const Case& c :
       {Case{"TA_KL", true, noIdentifiers}, Case{"TA_ID", false, "Warning: Transaktionsliste nicht gefunden!"}}) {
    SCOPED_TRACE(c.removed);
    std::filesystem::remove(tablePath(c.removed));
    ui().clearTranscript();
    if (c.dialog)
      ui().queueForm(FormScript{"TFormGetTIDAndKennung", {click("btnKeineTID")}});
    ui().queueForm(FormScript{"TFormKennung", {click("btnOK")}});
    const int32_t newId = build(kClassFFH, std::string("FFH-OHNE-") + c.removed);
    ASSERT_GT(newId, 0);
    EXPECT_EQ(sawForm("TFormGetTIDAndKennung"), c.dialog);
    EXPECT_TRUE(sawForm("TFormKennung"));
    const std::vector<std::string> expected = *c.warning ? std::vector<std::string>{c.warning}
                                                         : std::vector<std::string>{};
    EXPECT_EQ(messages(), expected);
  }
}

TEST_F(Classic, VelanoIIModeDoesNotExist) {
  std::ofstream(projectDir() + "Verfahren/applicat.ini") << "[Config]\nKartixVersion=51\n[VELANO II]\nVL2Transaktion=1\n";
  answerNewObject(1, "DE-8-001");
  ASSERT_GT(build(kClassFFH, ""), 0);
  EXPECT_TRUE(sawForm("TFormGetTIDAndKennung"));
  EXPECT_EQ(listRow("DE-8-001"), "8|2|DE-8-001|NEW|");
}

TEST_F(Classic, TransactionsWithoutNameAreUnknownAndAlwaysChosen) {
  std::filesystem::remove(tablePath("TA_ID"));
  auto ta = dbase::Table::create(tablePath("TA_ID"), {dbase::Field::integer("TID")});
  ta.append({int64_t{7}});
  session().createObject("NDGLB-007", kClassNDGLB, square(404100, 5758100, 20));
  selectOnly({"NDGLB-007"});
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {pick("lbTID", "7 - unbekannt"), click("btnOK")}});
  session().runCommand("Zuweisen");
  expectNoUiViolations(ui());
  EXPECT_EQ(listRow("NDGLB-007"), "7|2|NDGLB-007|NEW|");
}

TEST_F(Classic, RowsAreFoundByIdentifierNotByTheBackOfficesOne) {
  // VSG-4011-401 was switched in the field: its row carries the new identifier
  // in KENNUNG, the back office's in KENNUNGO.
  dbase::Table::open(tablePath("TA_LIST"))
      .updateWhere({{"KENNUNG", dbase::Value{std::string("VSG-4011-401")}}},
                   {{"KENNUNG", dbase::Value{std::string("DE-8-009")}}});
  // A new object under the back office's identifier is no longer the row's object.
  answerNewObject(1, "DE-8-001");
  ASSERT_GT(build(kClassVSG, ""), 0);
  EXPECT_EQ(listRow("DE-8-001"), "8|2|DE-8-001|NEW|");
  // The old identifier is no longer protected; the switched-to one is.
  session().createObject("VSG-4011-401", kClassVSG, square(404300, 5758300, 20));
  EXPECT_TRUE(session().setKennung(id("VSG-4011-401"), "VSG-FREI"));
  EXPECT_GT(project().idOfKennung("VSG-FREI"), 0);
  session().createObject("DE-8-009", kClassVSG, square(404400, 5758400, 20));
  EXPECT_TRUE(session().setKennung(id("DE-8-009"), "VSG-ANDERS"));
  EXPECT_GT(project().idOfKennung("DE-8-009"), 0);
  EXPECT_EQ(project().idOfKennung("VSG-ANDERS"), 0);
}

TEST_F(Classic, DeletionReleasesOnlyEditableIdentifiersOnce) {
  struct Case {
    const char* kennung;
    int poolCountAfter;
  };
  // Status 1 twice (the second time it is 3), status 0 never.
  for (const Case& c : {Case{"NSG-MS-002", 1}, Case{"NSG-MS-001", 0}}) {
    SCOPED_TRACE(c.kennung);
    const int32_t objectId = id(c.kennung);
    callEdition("DeleteFromTransActionList", objectId);
    callEdition("DeleteFromTransActionList", objectId);
    EXPECT_EQ(poolCount(c.kennung), c.poolCountAfter);
  }
}

TEST_F(Classic, AssignmentKeepsTheRowsOwnFields) {
  const std::string deliveredId = listField("NSG-MS-002", "KARTIXID");
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-002")));
  answerNewObject(0, "NSG-MS-002", "btnKeineTID");
  ASSERT_GT(build(kClassNSG, ""), 0);
  selectOnly({"NSG-MS-002"});
  ui().queueMessageAnswer(ui::mrYes);
  ui().queueForm(FormScript{"TFormGetTID", {choose("lbTID", 0), click("btnOK")}});
  session().runCommand("Zuweisen");
  EXPECT_EQ(listRow("NSG-MS-002"), "7|2|NSG-MS-002|NEW|NSG-MS-002");
  EXPECT_EQ(listField("NSG-MS-002", "VGNR"), "101");
  EXPECT_EQ(listField("NSG-MS-002", "KARTIXID"), deliveredId);
  EXPECT_EQ(poolCount("NSG-MS-002"), 0);
}

TEST_F(Classic, SwitchNeedsExactlyOneSelectedObject) {
  selectOnly({"NSG-MS-002", "FFH-4011-301"});
  activate("NSG-MS-002");
  callEdition("SwitchKennung");
  EXPECT_EQ(messages(), std::vector<std::string>{"Warning: Es muss genau ein Objekt selektiert sein!"});
  EXPECT_GT(project().idOfKennung("NSG-MS-002"), 0);
}

// ---------------------------------------------------------------- bad input

// Tables an edition does not expect: a message or nothing, never a crash or a
// wrong row.
TEST_F(Classic, TransactionTableWithoutNameShowsUnknownAtCreation) {
  std::filesystem::remove(tablePath("TA_ID"));
  auto ta = dbase::Table::create(tablePath("TA_ID"), {dbase::Field::integer("TID")});
  for (int64_t tid : {7, 8}) ta.append({tid});
  ui().queueForm(FormScript{"TFormGetTIDAndKennung",
                            {pick("lbTransActions", "8 - unbekannt"), pick("lbKennungen", "DE-8-001"), click("btnOK")}});
  ASSERT_GT(build(kClassFFH, ""), 0);
  EXPECT_EQ(listRow("DE-8-001"), "8|2|DE-8-001|NEW|");
  expectNoUiViolations(ui());
}

TEST_F(Metro, BaseLayoutOfTheTransactionListStaysAsItIs) {
  answerNewObject(1, "DE-8-001");
  ASSERT_GT(build(kClassFFH, ""), 0);
  ASSERT_TRUE(session().deleteObject(id("NSG-MS-002")));
  const auto list = dbase::Table::open(tablePath("TA_LIST"), dbase::Access::ReadOnly);
  EXPECT_EQ(list.fields().size(), 7u);
  EXPECT_EQ(listRow("DE-8-001"), "8|2|DE-8-001|NEW|DE-8-001");
  EXPECT_EQ(listRow("NSG-MS-002"), "7|3|NSG-MS-002|DELETE|NSG-MS-002");
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

// An empty pool: creation finds nothing to offer, deletion keeps each
// edition's rule (Metro never returns an identifier, Classic does).
TEST_F(Metro, EmptyPoolWarnsAtCreationAndStaysEmpty) { emptyPool(0); }
TEST_F(Classic, EmptyPoolWarnsAtCreationAndTakesTheDeletedIdentifier) { emptyPool(1); }

// Texts in export arguments: 8-bit Windows-1252 in Classic, UTF-16 in Metro,
// also beyond Windows-1252. An unknown table is nobody's; a value comes back
// to the host unchanged.
TEST_F(Classic, EightBitArgumentsWithUmlautsComeBackUnchanged) {
  const std::string table = cp::ansi("Gewässer");
  EXPECT_EQ(callEdition("OnTablePost", 0, reinterpret_cast<intptr_t>(table.c_str()), 0), -1);
  for (const std::string& value : {cp::ansi("Wahr – Äöü"), cp::ansi("Falsch ß")}) {
    char buffer[64] = {};
    EXPECT_EQ(callEdition("CorrectHauptfoto", reinterpret_cast<intptr_t>(value.c_str()),
                          reinterpret_cast<intptr_t>(buffer), sizeof buffer - 1),
              0);
    EXPECT_EQ(std::string(buffer), value);
  }
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

TEST_F(Metro, WideArgumentsBeyondWindows1252ComeBackUnchanged) {
  const std::u16string table = u"Objektphotos木";
  EXPECT_EQ(callEdition("OnTablePost", 0, reinterpret_cast<intptr_t>(table.c_str()), 0), -1);
  for (const std::u16string& value : {std::u16string(u"Wahr Ω 木"), std::u16string(u"\U0001F600 Falsch")}) {
    char16_t buffer[64] = {};
    EXPECT_EQ(callEdition("CorrectHauptfoto", reinterpret_cast<intptr_t>(value.c_str()),
                          reinterpret_cast<intptr_t>(buffer), 63),
              0);
    EXPECT_EQ(std::u16string(buffer), value);
  }
  EXPECT_EQ(messages(), std::vector<std::string>{});
}

// ---------------------------------------------------------------- identifiers at the host

// An object with a 40-character identifier whose first 30 characters are a
// read-only row of TA_LIST: an edition that sees only 30 characters takes the
// object for that row.
class LongIdentifier : public TransactionHost {
 protected:
  bool withSampleBindings() const override { return false; }
  std::vector<std::string> plugins() const override { return {"EditLedger.dll", "EditLedgerClassic.dll"}; }
  static constexpr const char* kLong = "NSG-012345678901234567890123456789012345";
  std::string shortForm() const { return std::string(kLong).substr(0, 30); }
  void SetUp() override {
    TransactionHost::SetUp();
    longId_ = session().createObject(kLong, kClassNSG, square(404500, 5758500, 20));
    dbase::Table::open(tablePath("TA_LIST"))
        .append({int64_t{7}, int64_t{longId_}, int64_t{300}, int64_t{0}, shortForm(), std::string("IGNORED"),
                 shortForm()});
  }
  void playVersion(int version) {
    std::ofstream(projectDir() + "Verfahren/applicat.ini")
        << "[Config]\nKartixVersion=" << version << "\n[VELANO II]\nVL2Transaktion=0\n";
  }
  int32_t longId_ = 0;
};

TEST_F(LongIdentifier, HostCopiesThirtyCharactersWhenPlayingTheEarlierVersion) {
  struct Case {
    int version;
    size_t seen;
  };
  for (const Case& c : {Case{51, 40}, Case{40, 40}, Case{39, 30}, Case{32, 30}}) {
    SCOPED_TRACE(c.version);
    playVersion(c.version);
    char buffer[129];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    TKXObjectData data{};
    data.Id = longId_;
    data.Kennung = buffer;
    ASSERT_NE(kxGetObjectData(&data), 0);
    EXPECT_EQ(std::string(buffer), std::string(kLong).substr(0, c.seen));
  }
}

TEST_F(LongIdentifier, ClassicSeesThirtyCharactersOnEitherHost) {
  struct Case {
    const char* library;
    int version;
    bool refused;  // CheckStatus found the read-only row of the 30 characters
  };
  for (const Case& c : {Case{"EditLedgerClassic.dll", 51, true}, Case{"EditLedgerClassic.dll", 32, true},
                        Case{"EditLedger.dll", 51, false}, Case{"EditLedger.dll", 32, true}}) {
    SCOPED_TRACE(std::string(c.library) + " " + std::to_string(c.version));
    playVersion(c.version);
    ui().clearTranscript();
    const int16_t allowed = call(c.library, "CheckStatus", 0, longId_, 0);
    EXPECT_EQ(allowed == 0, c.refused);
    EXPECT_EQ(messages().size(), c.refused ? 1u : 0u);
  }
}

}  // namespace
}  // namespace kx::testing
