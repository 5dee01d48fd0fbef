// The body of the transaction plug-in in this process: the transaction
// tables on their own, the identifier rules and dialogs, and the
// temporary-object protocol, whose flag only the photo dialog sets.
#include <filesystem>

#include "editledger/transactions/creation.h"
#include "editledger/transactions/identifier_dialogs.h"
#include "editledger/transactions/identifiers.h"
#include "editledger/transactions/module_state.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/export.h"
#include "tests/editledger/transaction_fixture.h"
#include "tests/support/temp_dir.h"

namespace kx::testing {
namespace {

namespace el = kx::editledger;

// ---------------------------------------------------------------- the tables alone

class Tables : public ::testing::Test {
 protected:
  // dir_ ends in a slash because file names are appended to it directly, here and in listCount().
  void SetUp() override {
    dir_ = tmp_.path() + "/";
    tables_.emplace(dir_);
    tables_->CreateTransactionIDTable();
    tables_->CreateTransactionList();
    tables_->CreateKennungList();
  }

  // The status goes into Schreibend, with the numbers that StatusWords spells out: 0 read-only, 1
  // writable, 2 new, 3 deleted. Originalkennung is left unset; after a first write it reads back
  // as the identifier itself.
  el::TObjectMetadata row(int tid, const std::string& kennung, int status, const std::string& changed) {
    el::TObjectMetadata m;
    m.TID = tid;
    m.KartixID = 10;
    m.Vorgangsnummer = 5;
    m.Schreibend = status;
    m.Kennung = kennung;
    m.Changed = changed;
    return m;
  }
  // Opens the table anew on each call, so the count comes from the file and not from anything
  // tables_ may hold.
  size_t listCount() { return dbase::Table::open(dir_ + "TA_LIST.dbf").count(); }

  test::TempDir tmp_{"editledger-tables"};
  std::string dir_;
  std::optional<el::TTransactionTables> tables_;
};

// Lookups in absent tables answer with a value instead of failing, but not with the same one:
// CountTransactions gives -1 where CountObjectsByStatus gives 0. The two pool writes at the end
// must neither throw nor create the table.
TEST_F(Tables, MissingTablesGiveNotFoundValues) {
  const test::TempDir noneDir("editledger-none");
  el::TTransactionTables none(noneDir.path() + "/");
  EXPECT_FALSE(none.TransactionListExists());
  EXPECT_EQ(none.GetObjectStatus("X"), -1);
  EXPECT_EQ(none.GetTIDOfObject("X"), -1);
  EXPECT_EQ(none.GetChangedOfKennung("X"), "");
  EXPECT_EQ(none.CountTransactions(), -1);
  EXPECT_EQ(none.CountObjectsByStatus(1, -1), 0);
  EXPECT_TRUE(none.GetTransactions().empty());
  EXPECT_TRUE(none.KennungListIsEmpty());
  none.DeleteFreeKennung("X");
  none.SetFreeKennung(7, "X");
  EXPECT_FALSE(none.KennungListExists());
}

TEST_F(Tables, CreatedWithTheFieldsOfTheExchange) {
  auto list = dbase::Table::open(dir_ + "TA_LIST.dbf");
  std::vector<std::string> names;
  // Turns each field into name, type letter and width, so an integer column of width 11 reads
  // "TID:N11". Order, type and width are thus compared in one go.
  for (const auto& f : list.fields()) names.push_back(f.name + ":" + static_cast<char>(f.type) + std::to_string(f.width));
  EXPECT_EQ(names, (std::vector<std::string>{"TID:N11", "KARTIXID:N11", "VGNR:N11", "SCHREIBEND:N11", "KENNUNG:C50",
                                             "CHANGED:C15", "KENNUNGO:C50"}));
  EXPECT_EQ(list.codePage(), cp::CodePage::Windows1252);
  EXPECT_EQ(dbase::Table::open(dir_ + "TA_ID.dbf").fields().size(), 3u);
  // An existing table is left as it is.
  tables_->WriteObjectMetadata(row(7, "A", 1, "IGNORED"));
  tables_->CreateTransactionList();
  EXPECT_EQ(listCount(), 1u);
}

// The apostrophe must be treated as part of the value in writing, searching and updating alike.
// The last check looks for the part before the quote, "NSG-D", and must find nothing: identifiers
// are compared whole, not cut at the quote.
TEST_F(Tables, QuoteInIdentifierIsStoredAndFound) {
  tables_->WriteObjectMetadata(row(7, "NSG-D'Arc", 1, "IGNORED"));
  EXPECT_TRUE(tables_->IsKennungInTransactionList("NSG-D'Arc"));
  EXPECT_TRUE(tables_->IsOriginalKennungInList("NSG-D'Arc"));
  EXPECT_EQ(tables_->GetObjectStatus("NSG-D'Arc"), 1);
  tables_->SetChangedValue("NSG-D'Arc", "UPDATE");
  EXPECT_EQ(tables_->GetChangedOfKennung("NSG-D'Arc"), "UPDATE");
  EXPECT_EQ(tables_->GetObjectStatus("NSG-D"), -1);
}

TEST_F(Tables, WriteInsertsWhenTheBackOfficeDoesNotKnowTheIdentifier) {
  // A row with KENNUNG B but KENNUNGO A (its object was switched to B).
  tables_->WriteObjectMetadata(row(7, "A", 1, "IGNORED"));
  // The row now has KENNUNG B and KENNUNGO A. Writing B inserts a second row although a row with
  // KENNUNG B exists, because no KENNUNGO is B. An update in place would overwrite the switched
  // object.
  tables_->UpdateKennungInTransactionList("A", "B");
  tables_->WriteObjectMetadata(row(7, "B", 2, "NEW"));
  EXPECT_EQ(listCount(), 2u);
  // A is known to the back office but no row carries it now: the new object still gets one.
  tables_->WriteObjectMetadata(row(7, "A", 2, "NEW"));
  EXPECT_EQ(listCount(), 3u);
  EXPECT_EQ(tables_->GetObjectStatus("A"), 2);
}

TEST_F(Tables, TwoRowsOfOneIdentifierFirstCountsBothChange) {
  // The rows go straight into the table to get two with the same KENNUNG. Single-value lookups
  // answer from the first one inserted, so K has transaction 7 and status 0, while changes,
  // renames and deletions reach both rows.
  auto t = dbase::Table::open(dir_ + "TA_LIST.dbf");
  t.insert({{"TID", dbase::Value{int64_t{7}}}, {"SCHREIBEND", dbase::Value{int64_t{0}}}, {"KENNUNG", dbase::Value{std::string("K")}}, {"CHANGED", dbase::Value{std::string("IGNORED")}}});
  t.insert({{"TID", dbase::Value{int64_t{8}}}, {"SCHREIBEND", dbase::Value{int64_t{1}}}, {"KENNUNG", dbase::Value{std::string("K")}}, {"CHANGED", dbase::Value{std::string("IGNORED")}}});
  EXPECT_EQ(tables_->GetTIDOfObject("K"), 7);
  EXPECT_EQ(tables_->GetObjectStatus("K"), 0);
  tables_->SetChangedValue("K", "UPDATE");
  EXPECT_EQ(t.count({{"CHANGED", dbase::Value{std::string("UPDATE")}}}), 2u);
  tables_->UpdateKennungInTransactionList("K", "L");
  // The arguments are status, then transaction: this finds the second row, which was renamed to L
  // together with the first.
  EXPECT_EQ(tables_->GetObjectsByStatus(1, 8).size(), 1u);
  tables_->DeleteObjectEntry("L");
  EXPECT_EQ(listCount(), 0u);
}

// Renaming sets CHANGED to UPDATE for the row with status 1, but the row with status 2 keeps NEW,
// since a new object stays new under another identifier. Renaming an identifier without a row
// changes nothing. The original identifier W survives the switch to W2.
TEST_F(Tables, SwitchMarksOnlyWritableRowsUpdated) {
  tables_->WriteObjectMetadata(row(7, "W", 1, "IGNORED"));
  tables_->WriteObjectMetadata(row(7, "N", 2, "NEW"));
  tables_->UpdateKennungInTransactionList("W", "W2");
  tables_->UpdateKennungInTransactionList("N", "N2");
  tables_->UpdateKennungInTransactionList("nobody", "X");
  EXPECT_EQ(tables_->GetChangedOfKennung("W2"), "UPDATE");
  EXPECT_EQ(tables_->GetChangedOfKennung("N2"), "NEW");
  EXPECT_EQ(tables_->GetOriginalKennung("W2"), "W");
  // A transaction number of -1 counts over all transactions, while 8 has no changed row here.
  EXPECT_EQ(tables_->CountUpdatedObjects(-1), 1);
  EXPECT_EQ(tables_->CountUpdatedObjects(8), 0);
  EXPECT_EQ(tables_->GetUpdatedObjects(7).size(), 1u);
}

TEST_F(Tables, PoolTakesOnlyPositiveTransactions) {
  tables_->SetFreeKennung(0, "A");
  tables_->SetFreeKennung(-1, "A");
  EXPECT_TRUE(tables_->KennungListIsEmpty());
  tables_->SetFreeKennung(7, "A");
  // By default the pool accepts the same identifier twice, and one DeleteFreeKennung removes both
  // copies.
  tables_->SetFreeKennung(7, "A");
  EXPECT_EQ(tables_->GetKennungenOfTransaction(7), (std::vector<std::string>{"A", "A"}));
  tables_->DeleteFreeKennung("A");
  EXPECT_TRUE(tables_->KennungListIsEmpty());

  // With the second constructor argument set, an identifier already in the pool is not added
  // again, even for another transaction: B stays with 7, and 8 gets nothing. The pool was emptied
  // above, so only the new entries count.
  el::TTransactionTables unique(dir_, true);
  unique.SetFreeKennung(7, "B");
  unique.SetFreeKennung(8, "B");
  EXPECT_EQ(unique.GetKennungenOfTransaction(7), std::vector<std::string>{"B"});
  EXPECT_TRUE(unique.GetKennungenOfTransaction(8).empty());
}

TEST_F(Tables, TransactionNamesAndCounts) {
  auto t = dbase::Table::open(dir_ + "TA_ID.dbf");
  // The values follow the column order: number, name, owner. The name contains the " - " that also
  // separates number and name in the display text, so the number is checked through TID as well.
  t.append({int64_t{12}, std::string("Münsterland - Süd"), std::string("Anna")});
  t.append({int64_t{3}, std::string("Emsaue"), std::string("Bernd")});
  const auto names = tables_->GetTransactionNames();
  ASSERT_EQ(names.size(), 2u);
  // The names come in table order, 12 before 3, and are not sorted by number or text.
  EXPECT_EQ(names[0].text, "12 - Münsterland - Süd");
  EXPECT_EQ(names[0].TID, 12);
  EXPECT_EQ(names[1].text, "3 - Emsaue");
  EXPECT_EQ(tables_->CountTransactions(), 2);
  EXPECT_EQ(tables_->GetTransactions()[1].Owner, "Bernd");
}

// An identifier without a row leaves the caller's record untouched, so a caller that needs to know
// whether one was found has to check separately. With a row, the old values are replaced,
// including Originalkennung.
TEST_F(Tables, ReadObjectMetadataLeavesRecordWithoutRow) {
  el::TObjectMetadata m = row(1, "Z", 3, "x");
  tables_->ReadObjectMetadata("none", m);
  EXPECT_EQ(m.Kennung, "Z");
  EXPECT_EQ(m.Schreibend, 3);
  tables_->WriteObjectMetadata(row(7, "Q", 1, "IGNORED"));
  tables_->ReadObjectMetadata("Q", m);
  EXPECT_EQ(m.TID, 7);
  EXPECT_EQ(m.Vorgangsnummer, 5);
  EXPECT_EQ(m.Originalkennung, "Q");
}

TEST_F(Tables, StatusWords) {
  EXPECT_EQ(el::StatusWord(0), "lesend");
  EXPECT_EQ(el::StatusWord(1), "schreibend");
  EXPECT_EQ(el::StatusWord(2), "neu");
  EXPECT_EQ(el::StatusWord(3), "gelöscht");
  EXPECT_EQ(el::StatusWord(4), "Unbekannt");
}

// ---------------------------------------------------------------- rules and dialogs in the host

class Body : public TransactionHost {
 protected:
  // moduleState() is shared by the whole process, and tests here change its year function, target
  // transaction and temporary-object flag. Resetting it keeps them from affecting each other.
  void TearDown() override {
    el::moduleState() = el::TModuleState{};
    TransactionHost::TearDown();
  }
};

// For NRW the prefix depends on the class and on upper case. "DE-" also fits NSG, but only while
// NSGPrefixFilter is 0. Classes with an underscore use a prefix without it, as in OEKTF-1 for
// OEK_TF. ND must refuse NDGLB-1 although it starts with the same letters, so the comparison has
// to include the hyphen. For BRB each of these identifiers fits.
TEST_F(Body, PrefixRulesOfTheClasses) {
  struct Case {
    const char* shortName;
    const char* kennung;
    int nsgFilter;
    bool fits;
  };
  const Case cases[] = {
      {"NSG", "DE-1", 0, true},          {"NSG", "DE-1", 1, false},       {"NSG", "NSG-1", 1, true},
      {"FFH", "DE-4011-301", 0, true},   {"VSG", "DE-1", 0, true},        {"FFH", "de-1", 0, false},
      {"OEK", "OEK-1", 0, true},         {"OEK_TF", "OEK-1", 0, false},   {"OEK_TF", "OEKTF-1", 0, true},
      {"ND_GLB", "ND-1", 0, false},      {"ND_GLB", "NDGLB-1", 0, true},  {"ND", "ND-1", 0, true},
      {"ND", "NDGLB-1", 0, false},       {"BT", "BT-4011", 0, true},      {"BT", "VB-1", 0, false},
  };
  for (const Case& c : cases) {
    // The setting changes between cases, so KennungFitsOKL has to use the value in force at each
    // call and not one kept from the first.
    writeApplicatIni("[VELANO]\nNSGPrefixFilter=" + std::to_string(c.nsgFilter));
    EXPECT_EQ(el::KennungFitsOKL(c.shortName, c.kennung, "NRW"), c.fits) << c.shortName << " " << c.kennung;
    EXPECT_TRUE(el::KennungFitsOKL(c.shortName, c.kennung, "BRB"));
  }
}

TEST_F(Body, ValidIdentifiersAndFederalState) {
  EXPECT_EQ(el::GetBundesland(), "NRW");
  // In NRW an identifier is valid only for the transaction it is reserved for: ND-005 passes for 7
  // and fails for 8. After the switch to BRB even an arbitrary word passes for 8.
  EXPECT_TRUE(el::KennungIsValid("ND-005", 7));
  EXPECT_FALSE(el::KennungIsValid("ND-005", 8));
  EXPECT_EQ(el::GetFittingKennungen("ND", 7, "NRW"), (std::vector<std::string>{"ND-005", "ND-006"}));
  writeApplicatIni("Bundesland=BRB");
  EXPECT_TRUE(el::KennungIsValid("irgendwas", 8));
  EXPECT_EQ(el::GetOKLShortName(kClassNDGLB), "ND_GLB");
  EXPECT_EQ(el::GetOKLShortName(42), "");
}

// The folder is cut at a backslash or a slash, the rest is put in lower case, and the extension
// and a known ending such as df, t, pc, kl or dp are dropped: Gebiet12df.dbf gives gebiet12. A
// name that does not fit the pattern gives an empty prefix, as does t.dbf, which is nothing but an
// ending.
TEST_F(Body, FilenamePrefixes) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\x\\Gebiet12df.dbf", "gebiet12"}, {"Gebiet12.xml", "gebiet12"}, {"Gebiet12t.dbf", "gebiet12"},
      {"ta0815.tid", "ta0815"},              {"ta0815.log", "ta0815"},      {"TA0815.XML", "ta0815"},
      {"ta0815pc.dbf", "ta0815"},            {"ta0815kl.dbf", "ta0815"},    {"/tmp/ta0815dp.shp", "ta0815"},
      {"readme.txt", ""},                    {"t.dbf", ""},
  };
  for (const auto& [name, prefix] : cases) EXPECT_EQ(el::getFilenamePrefix(name), prefix) << name;
}

TEST_F(Body, ChoiceDialogListsSorted) {
  el::TformGetKennung form;
  form.setup({"ND-9", "de-2", "DE-1"}, "ALT-1");
  // The order ignores case. Plain byte order would put de-2 after ND-9.
  EXPECT_EQ(form.control("lbKennungen").items, (std::vector<std::string>{"DE-1", "de-2", "ND-9"}));
  EXPECT_EQ(form.control("lblOriginalKennung").caption, "ALT-1");
  EXPECT_EQ(form.caption, "Kennung wählen");
  // This result is distinct from a plain refusal, and GetNewKennung passes it on as "-1".
  EXPECT_EQ(form.control("Button1").modalResult, ui::mrNoToAll);
}

TEST_F(Body, GetNewKennungResults) {
  // GetNewKennung takes no class argument, so the class has to be set on the project before the
  // call.
  project().setActiveClass(kClassND);
  struct Case {
    std::vector<FormAction> steps;
    std::string result;
  };
  const Case cases[] = {
      {{pick("lbKennungen", "ND-006"), click("btnUebernehmen")}, "ND-006"},
      {{click("btnUebernehmen")}, ""},  // nothing selected
      {{click("btnNichtUebernehmen")}, ""},
      {{click("Button1")}, "-1"},
  };
  for (const Case& c : cases) {
    ui().queueForm(FormScript{"TformGetKennung", c.steps});
    EXPECT_EQ(el::GetNewKennung("ALT", 7, "NRW"), c.result);
  }
  // Transaction 8 has no fitting identifier. No form is queued, because both calls only warn;
  // GetNewKennung then answers "-1" and GetFreeKennung an empty string.
  EXPECT_EQ(el::GetNewKennung("ALT", 8, "NRW"), "-1");
  EXPECT_EQ(el::GetFreeKennung("ALT", 8, id("ND-001")), "");
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Warning: Es sind keine gültigen Kennungen für die Zieltransaktion definiert!",
                            "Warning: Es sind keine gültigen Kennungen für die Zieltransaktion definiert!"}));
}

TEST_F(Body, BrandenburgIdentifierOfTheYear) {
  // Replacing the year function makes the expected identifiers independent of the clock.
  el::moduleState().currentYear = [] { return 2024; };
  el::TFormGetKennungBB form;
  form.setText("EditAG", "AB");
  form.setText("EditNummer", "7");
  form.setText("EditKarte", "3548no");
  // CheckInputs also normalizes the fields, padding 7 to 007 and raising the sheet to upper case,
  // so it has to run before CalcKennung composes the identifier.
  ASSERT_TRUE(form.CheckInputs());
  EXPECT_EQ(form.control("EditNummer").text, "007");
  EXPECT_EQ(form.control("EditKarte").text, "3548NO");
  form.CalcKennung();
  // Put together from AB, year 24, number 007, a hyphen, sheet 3548NO and the counter 0001. Once
  // the project has an object of that name, the counter moves on to 0002.
  EXPECT_EQ(form.kennung(), "AB24007-3548NO0001");
  session().createObject("AB24007-3548NO0001", kClassFFH, square(404000, 5750000));
  form.CalcKennung();
  EXPECT_EQ(form.kennung(), "AB24007-3548NO0002");
  el::moduleState().currentYear = [] { return 2005; };
  form.CalcKennung();
  // The year is written without a leading zero, so 2005 gives 5 and the identifier is one
  // character shorter. The counter starts again at 0001, since no object has this name.
  EXPECT_EQ(form.kennung(), "AB5007-3548NO0001");
  EXPECT_TRUE(messages().empty());
}

TEST_F(Body, BrandenburgInputChecks) {
  struct Case {
    const char* ag;
    const char* nummer;
    const char* karte;
    const char* error;  // "" for a good input
  };
  // Each bad case breaks one rule and expects exactly one message. 999 is the highest number
  // accepted, and the quadrant may be typed in lower case, as in 3548sw.
  const Case cases[] = {
      {"A", "7", "3548NO", "Der Auftraggeber muss durch ein 2-stelliges Kürzel bezeichnet werden!"},
      {"AB", "1000", "3548NO", "Die Nummer muss eine ganze Zahl < 1000 sein!"},
      {"AB", "12a", "3548NO", "Die Nummer muss eine ganze Zahl < 1000 sein!"},
      {"AB", "-5", "3548NO", "Die Nummer muss eine ganze Zahl < 1000 sein!"},
      {"AB", "999", "3548NO", ""},
      {"AB", "7", "3548N", "Das Kartenblatt muss durch 6 Stellen bezeichnet werden!"},
      {"AB", "7", "35X8NO", "Die ersten 4 Stellen des Kartenblattbezeichners müssen eine Zahl ergeben!"},
      {"AB", "7", "3548NN",
       "Die letzten beiden Stellen des Kartenblattbezeichners müssen einem Quadranten entsprechen!"},
      {"AB", "7", "3548sw", ""},
  };
  for (const Case& c : cases) {
    // Messages pile up in the transcript, so it is emptied to leave only those of the current
    // case.
    ui().clearTranscript();
    el::TFormGetKennungBB form;
    form.setText("EditAG", c.ag);
    form.setText("EditNummer", c.nummer);
    form.setText("EditKarte", c.karte);
    EXPECT_EQ(form.CheckInputs(), std::string(c.error).empty()) << c.nummer << " " << c.karte;
    if (*c.error)
      EXPECT_EQ(messages(), std::vector<std::string>{std::string("Error: ") + c.error});
    else
      EXPECT_TRUE(messages().empty());
  }
}

// btnOK is pressed three times in one run of the form. The misplaced hyphen brings a warning, the
// identifier already in the project an error, and both leave the form open; only the third, free
// identifier closes it and reaches the caller's buffer.
TEST_F(Body, BrandenburgTypedIdentifierIsCheckedBeforeOk) {
  el::moduleState().currentYear = [] { return 2024; };
  session().createObject("AB24007-3548NO0001", kClassFFH, square(404000, 5750000));
  ui().queueForm(FormScript{"TFormGetTID", {click("btnKeineTID")}});
  ui().queueForm(FormScript{"TFormGetKennungBB",
                            {type("EditAG", "AB"),
                             type("EditNummer", "7"),
                             type("EditKarte", "3548NO"),
                             type("EditKennung", "AB240073-548NO0001"),  // 18, hyphen 9th
                             click("btnOK"),
                             type("EditKennung", "AB24007-3548NO0001"),  // exists
                             click("btnOK"),
                             type("EditKennung", "AB24007-3548NO0042"),
                             click("btnOK")}});
  // One char more than the 128 passed in the record, for the terminating zero.
  char buffer[129] = "VORSCHLAG";
  TGetNewKennung record{buffer, 128, 1};
  EXPECT_TRUE(el::GetKennungBB(record));
  EXPECT_STREQ(buffer, "AB24007-3548NO0042");
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Warning: Die Syntax der Kennung ist nicht korrekt!\r\nEin neuer Vorschlag wird "
                                      "berechnet.",
                                      "Error: Die Kennung existiert bereits im Projekt!"}));
  EXPECT_EQ(el::moduleState().TargetTID, -1);  // "Keine TID"
  // The inputs are kept in the project file in their normalized form, 007 and not 7.
  EXPECT_EQ(ReadStringFromProjectFile("BRB", "Nummer", ""), "007");
  EXPECT_EQ(ReadStringFromProjectFile("BRB", "Kartenblatt", ""), "3548NO");
}

TEST_F(Body, BrandenburgFailedCheckStillClosesWithTheProposal) {
  ui().queueForm(FormScript{"TFormGetKennungBB", {type("EditAG", "A"), click("btnOK")}});
  char buffer[129] = "VORSCHLAG";
  TGetNewKennung record{buffer, 128, 1};
  // With transaction 8 removed, 7 is taken as the target without asking, which is why no
  // TFormGetTID is queued.
  dbase::Table::open(tablePath("TA_ID")).deleteWhere({{"TID", dbase::Value{int64_t{8}}}});
  // The one-letter client code fails the check, yet the call reports success and the buffer keeps
  // the proposal it came with.
  EXPECT_TRUE(el::GetKennungBB(record));
  EXPECT_STREQ(buffer, "VORSCHLAG");
  EXPECT_EQ(el::moduleState().TargetTID, 7);
}

TEST_F(Body, GaussKruegerStripFromCursorOrAsked) {
  // The strip is the leading digit of the seven-digit easting: 3456789.5 gives 3, and no form
  // appears.
  session().cursorPosition = host::Coord{3456789.5, 5750000};
  EXPECT_EQ(el::GetGKStreifen(), 3);
  EXPECT_TRUE(ui().transcript().empty());

  // An easting of 0 yields no strip, so the user is asked.
  session().cursorPosition = host::Coord{0, 0};
  ui().queueForm(FormScript{"TFormGetGKStreifen", {click("btnOK")}});
  EXPECT_EQ(el::GetGKStreifen(), 2);  // preselected from the registry default
  // Entry 1 of the radio group is strip 3. The choice is written to the registry, and the next
  // form, confirmed without a change, offers it again.
  ui().queueForm(FormScript{"TFormGetGKStreifen", {choose("rgGKStreifen", 1), click("btnOK")}});
  EXPECT_EQ(el::GetGKStreifen(), 3);
  EXPECT_EQ(ReadIntFromRegistry("Software\\nordvik\\kartix\\5.1\\VELANO", "VL2Transaktionen", "GK-Streifen", 0), 3);
  ui().queueForm(FormScript{"TFormGetGKStreifen", {click("btnOK")}});
  EXPECT_EQ(el::GetGKStreifen(), 3);  // remembered
}

// ---------------------------------------------------------------- temporary object of the photo dialog

TEST_F(Body, TemporaryObjectGetsNoIdentifierAndNoRow) {
  el::TModuleState& s = el::moduleState();
  // Sets the state by hand as it stands while a temporary object is being made. A target
  // transaction is set too, to show that the flag wins over it.
  s.blnTempObjectCreation = true;
  s.TempObjectKARTIXID = -1;
  s.TargetTID = 7;
  char buffer[129] = "TempObj1";
  TGetNewKennung record{buffer, 128, 1};
  EXPECT_TRUE(el::BeforeCreateObjectProc(kClassND, record));
  // The dialog is switched off and the proposed name stays, although the caller asked for a
  // dialog.
  EXPECT_EQ(record.UseDialog, 0);
  EXPECT_STREQ(buffer, "TempObj1");
  // The object has to be created while the flag is still set, as TakeTemporaryObject clears it.
  // The empty list row below shows that the creation was not entered in the transaction list.
  const int32_t tempId = session().createObject("TempObj1", kClassND, point(404000, 5757000));
  EXPECT_TRUE(el::TakeTemporaryObject(tempId));
  EXPECT_EQ(s.TempObjectKARTIXID, tempId);
  EXPECT_FALSE(s.blnTempObjectCreation);
  EXPECT_EQ(listRow("TempObj1"), "");
  // With the flag cleared, the same id is refused, so a later ordinary object cannot be taken for
  // the temporary one.
  EXPECT_FALSE(el::TakeTemporaryObject(tempId));  // only once
}

TEST_F(Body, AbandonedTemporaryConstructionEndsTheProtocol) {
  el::TModuleState& s = el::moduleState();
  s.blnTempObjectCreation = true;
  s.TempObjectKARTIXID = 5;
  // Only the build command together with a cancel ends the protocol. A different step of the
  // build, or a cancel belonging to command 1000, must leave the flag alone.
  el::AfterKARTIXCommandProc(KX_CMD_BUILDOBJECT, 0, 3);  // another step of the construction
  EXPECT_TRUE(s.blnTempObjectCreation);
  el::AfterKARTIXCommandProc(1000, 0, KX_BO_CANCEL);
  EXPECT_TRUE(s.blnTempObjectCreation);
  // The bit above the low 16 must not hide the cancel: 0x10000 | KX_BO_CANCEL still counts as one.
  // Ending the protocol also resets the stored id from 5 to -1, so no old object is left behind in
  // the state.
  el::AfterKARTIXCommandProc(KX_CMD_BUILDOBJECT, 0, 0x10000 | KX_BO_CANCEL);
  EXPECT_FALSE(s.blnTempObjectCreation);
  EXPECT_EQ(s.TempObjectKARTIXID, -1);
}

}  // namespace
}  // namespace kx::testing
