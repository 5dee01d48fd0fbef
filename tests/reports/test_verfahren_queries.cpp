// The queries on the application definition and the table tree built from
// them, without a project.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/ui/backend.h"
#include "host/ui/scripted_backend.h"
#include "reports/local/report_model.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/host_fixture.h"

namespace {

using namespace kx::reportlocal;
using namespace kx::reporttest;
namespace fs = std::filesystem;

// The tests write a small definition database, open it through TdmVerfahren3X and check what its
// queries return, then build TTabelle trees on the same connection and check names, levels and
// indentation. A test must call open() before it asks anything, because SetUp prepares just the
// folder and the scripted user interface. ReportTree adds a context built on dm_, so the tree
// tests depend on the queries tested first. ids() copies a TIntegerlist into a vector so that it
// can be sorted and compared.
std::vector<int32_t> ids(const kx::TIntegerlist& list) { return {list.begin(), list.end()}; }

// SetUp installs a pointer to ui_ as the process-wide backend, so TearDown has to clear it before
// the fixture and ui_ are destroyed. The violations are read after that, while ui_ still exists.
class VerfahrenDb : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kx::testing::makeTempDir("verfahren");
    kx::ui::setBackend(&ui_);
  }
  void TearDown() override {
    kx::ui::setBackend(nullptr);
    kx::testing::expectNoUiViolations(ui_);
    fs::remove_all(dir_);
  }
  // A definition database with extra statements, opened.
  void open(const std::string& extraSql = "") {
    const std::string path = dir_ + "/Verfahren.mdb";
    writeVerfahrenDb(path, extraSql);
    // A failing ASSERT returns from this helper but not from the test that called it, so the
    // queries after it still run; the printed LastError() names the real cause.
    ASSERT_TRUE(dm_.OpenVerfahren(path)) << dm_.LastError();
  }

  std::string dir_;
  kx::hostui::ScriptedBackend ui_;
  TdmVerfahren3X dm_;
};

TEST_F(VerfahrenDb, MasterTablesAndNames) {
  open();
  EXPECT_EQ(dm_.GetMasterTableIDByOKLID(kClassBT), kLinfos);
  // Three different cases give -1: a class that is not of the definition, a class without a master
  // table and an unknown id. Callers cannot tell them apart by the result.
  EXPECT_EQ(dm_.GetMasterTableIDByOKLID(kClassNichtD), -1);  // not a class of the definition ('d')
  EXPECT_EQ(dm_.GetMasterTableIDByOKLID(kClassOhneStamm), -1);
  EXPECT_EQ(dm_.GetMasterTableIDByOKLID(999), -1);
  EXPECT_EQ(dm_.GetTableName(kPflanzen), "Pflanzen");
  EXPECT_EQ(dm_.GetTableName(999), "");
}

TEST_F(VerfahrenDb, AttributesOfAView) {
  open();
  kx::TIntegerlist attIds;
  // The vectors start with an entry to show that the call appends and does not clear. The return
  // value counts the new entries, so 9 goes with 10 names, and index 3 below is the third
  // attribute, Groesse.
  std::vector<std::string> names{"vorher"}, titles{"vorher"}, types{"vorher"};
  EXPECT_EQ(dm_.GetViewAttribute(kClassBT, kLinfos, attIds, names, titles, types), 9);
  EXPECT_EQ(ids(attIds), (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109}));
  EXPECT_EQ(names, (std::vector<std::string>{"vorher", "KENNUNG", "Name", "Groesse", "Bemerkung", "PKEY", "pkey",
                                             "KARTIXID", "Leer", "Titellos"}));
  EXPECT_EQ(titles.back(), "Titellos");  // a blank title gives the name
  EXPECT_EQ(titles[3], "Größe");
  EXPECT_EQ(types[4], "M");

  kx::TIntegerlist none;
  std::vector<std::string> n, t, d;
  EXPECT_EQ(dm_.GetViewAttribute(kClassBT, 5, none, n, t, d), 0);  // only in a view not of type 'd'
  EXPECT_EQ(dm_.GetViewAttribute(kClassRing, kLinfos, none, n, t, d), 0);
  EXPECT_TRUE(n.empty());
}

TEST_F(VerfahrenDb, ChildTablesTheClassShows) {
  open();
  kx::TIntegerlist tableIds;
  std::vector<std::string> names;
  EXPECT_EQ(dm_.GetDepTables(kLinfos, kClassBT, tableIds, names), 2);
  auto found = ids(tableIds);
  // Both results are sorted before comparing, so the test does not fix the order in which child
  // tables are returned.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int32_t>{kBTypHTyp, kPflanzen}));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BTypHTyp", "Pflanzen"}));
  kx::TIntegerlist none;
  EXPECT_EQ(dm_.GetDepTables(kFundorte, kClassBT, none, names), 0);
}

TEST_F(VerfahrenDb, AttributeDetailsCodeListsAndZInfo) {
  open();
  std::string type, title;
  EXPECT_TRUE(dm_.GetAttributDetails(201, type, title));
  EXPECT_EQ(type, "K");
  EXPECT_EQ(title, "Biotoptyp");
  EXPECT_FALSE(dm_.GetAttributDetails(999, type, title));
  // The result is the list's number, 0 for an attribute without a list and -1 for an unknown
  // attribute.
  EXPECT_EQ(dm_.GetAttributeRefList(201), 1);
  EXPECT_EQ(dm_.GetAttributeRefList(101), 0);
  EXPECT_EQ(dm_.GetAttributeRefList(999), -1);

  std::vector<std::string> zinfo{"vorher"};
  EXPECT_EQ(dm_.GetZInfoRefs(kAtomFettwiese, 1, zinfo), 2);
  EXPECT_EQ(zinfo, (std::vector<std::string>{"vorher", "Nutzung: Mahd", "Pflege: zweischürig"}));
  std::vector<std::string> other;
  // The same atom has entries in two lists, and the list number decides which are returned: two
  // for list 1, one for list 2.
  EXPECT_EQ(dm_.GetZInfoRefs(kAtomFettwiese, 2, other), 1);
  EXPECT_EQ(other, std::vector<std::string>{"Fremd: andere Liste"});
  EXPECT_EQ(dm_.GetZInfoRefs(kAtomBuchenwald, 1, other), 0);
  // Unknown ids and empty results are ordinary answers and must not show the user a message.
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(VerfahrenDb, OpeningFailsClearlyAndCreatesNothing) {
  const std::string textFile = dir_ + "/text.mdb";
  std::ofstream(textFile) << "kein Datenbankinhalt, aber lang genug für einen Kopf ............................";
  const std::string withoutTables = dir_ + "/leer.mdb";
  // The temporary Database is destroyed at the end of this statement, so the file is complete and
  // closed before OpenVerfahren reads it.
  kx::sql::Database(withoutTables).exec("CREATE TABLE Tabelle (Tabelle_ID INTEGER)");
  const struct {
    std::string path;
    std::string says;
  } cases[] = {{dir_ + "/fehlt.mdb", "existiert nicht"},
               {"", "existiert nicht"},
               {dir_, "existiert nicht"},
               {textFile, "kann nicht geöffnet werden"},
               {withoutTables, "Die Tabelle ObjectClass fehlt"}};
  // The same dm_ goes through all five failures, so a failed open must leave it closed and ready
  // for the next attempt.
  for (const auto& c : cases) {
    EXPECT_FALSE(dm_.OpenVerfahren(c.path)) << c.path;
    EXPECT_FALSE(dm_.IsOpen());
    EXPECT_NE(dm_.LastError().find("Die Verfahrensdatenbank"), std::string::npos) << dm_.LastError();
    EXPECT_NE(dm_.LastError().find(c.says), std::string::npos) << dm_.LastError();
  }
  // SQLite creates a missing file when it is opened with the create flag, so a mistyped path could
  // otherwise leave an empty database behind.
  EXPECT_FALSE(fs::exists(dir_ + "/fehlt.mdb"));
  open();  // a good one afterwards
  EXPECT_TRUE(dm_.LastError().empty());
}

TEST_F(VerfahrenDb, AFailingQueryShowsItsErrorOnceAndGivesNothing) {
  open("DROP TABLE zInfoRun");
  std::vector<std::string> zinfo;
  EXPECT_EQ(dm_.GetZInfoRefs(kAtomFettwiese, 1, zinfo), 0);
  EXPECT_EQ(dm_.GetZInfoRefs(kAtomFettwiese, 1, zinfo), 0);
  EXPECT_TRUE(zinfo.empty());
  // Two calls fail with the same error, yet one message is shown; the repeat is held back.
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_NE(ui_.messages()[0].find("Error: "), std::string::npos);
  EXPECT_NE(ui_.messages()[0].find("zInfoRun"), std::string::npos) << ui_.messages()[0];
  EXPECT_EQ(dm_.GetTableName(kLinfos), "LINFOS");  // the other queries work

  dm_.CloseVerfahren();
  EXPECT_EQ(dm_.GetMasterTableIDByOKLID(kClassBT), -1);
  // A query after closing fails with a different error, so it adds a second message.
  EXPECT_EQ(ui_.messages().size(), 2u);
}

// ---- the table tree ----

class ReportTree : public VerfahrenDb {
 protected:
  // The tree of a class; with a level, ObjRpCfg.ini sets LINFOS's indentation to it.
  TTabelle tree(int32_t classId, int32_t configLevel = INT32_MIN) {
    // A test may build several trees with one context, so the path left by an earlier call is
    // removed first. INT32_MIN stands for "no configuration file" and cannot itself be used as a
    // level.
    context_.ConfigPath.clear();
    if (configLevel != INT32_MIN) {
      context_.ConfigPath = dir_ + "/ObjRpCfg.ini";
      // The temporary stream is closed at the end of the statement, so the file is written before
      // the constructor below can read it. The section is in lower case while the table is LINFOS,
      // so the lookup has to ignore case.
      std::ofstream(context_.ConfigPath) << "[linfos]\nindentation=" << configLevel << "\n";
    }
    const int32_t master = dm_.GetMasterTableIDByOKLID(classId);
    return TTabelle(context_, master, dm_.GetTableName(master), classId, 1);
  }
  // As a member of the derived fixture it is constructed after dm_ and destroyed before it.
  TReportContext context_{dm_};
};

// Names with hierarchy levels, depth first: "LINFOS/1 BTypHTyp/2 ...".
std::string shape(const TTabelle& t) {
  std::string s = t.Name() + "/" + std::to_string(t.Hierarchiestufe());
  for (const auto& child : t.DepTables()) s += " " + shape(*child);
  return s;
}

TEST_F(ReportTree, TablesAttributesAndLevels) {
  open();
  const TTabelle master = tree(kClassBT);
  EXPECT_EQ(shape(master), "LINFOS/1 BTypHTyp/2 Pflanzen/2 Fundorte/3");
  ASSERT_EQ(master.Attribute().size(), 9u);
  const TAttribut& groesse = *master.Attribute()[2];
  // Upper-casing changes ASCII letters alone: in "Größe" the ö and ß stay as they are.
  EXPECT_EQ(groesse.Titel(), "GRößE");
  // Titles are indented by four spaces for each level and values by four more: 4 and 8 at level 1,
  // 8 and 12 for the child at level 2.
  EXPECT_EQ(groesse.EinrueckungTitle(), "    ");
  EXPECT_EQ(groesse.EinrueckungValue(), "        ");
  EXPECT_EQ(master.Attribute()[8]->Titel(), "TITELLOS");
  const TTabelle& btyp = *master.DepTables()[0];
  EXPECT_EQ(btyp.Attribute()[0]->ListID(), 1);
  EXPECT_EQ(btyp.Attribute()[0]->EinrueckungTitle(), "        ");
  EXPECT_EQ(btyp.Attribute()[0]->EinrueckungValue(), "            ");
  EXPECT_FALSE(master.IsBlatt());
}

TEST_F(ReportTree, IndentationOfTheMasterSetsTheLevelOfItsChildren) {
  open();
  // Children get the configured indentation plus one, while the master keeps hierarchy level 1.
  // With 4 the children are at 5 and the grandchild at 6; negative values count the same way.
  EXPECT_EQ(shape(tree(kClassBT, 0)), "LINFOS/1 BTypHTyp/1 Pflanzen/1 Fundorte/2");
  EXPECT_EQ(tree(kClassBT, 0).Attribute()[0]->EinrueckungTitle(), "");
  EXPECT_EQ(shape(tree(kClassBT, 4)), "LINFOS/1 BTypHTyp/5 Pflanzen/5 Fundorte/6");
  EXPECT_EQ(shape(tree(kClassBT, -3)), "LINFOS/1 BTypHTyp/-2 Pflanzen/-2 Fundorte/-1");
  // The level is capped, so adding one for the children cannot overflow. The cap applies again
  // further down: Fundorte stays at 101 and does not reach 102.
  const TTabelle huge = tree(kClassBT, INT32_MAX);
  EXPECT_EQ(huge.Einrueckungslevel(), kMaxIndentationLevel);
  EXPECT_EQ(shape(huge), "LINFOS/1 BTypHTyp/101 Pflanzen/101 Fundorte/101");
}

// Following parents without this check would go from Kreis to Bogen and back to Kreis without end.
TEST_F(ReportTree, ACycleOfParentsIsNotEnteredAgain) {
  open();
  // Kreis and Bogen are each other's parent; Blatt hangs below Bogen.
  EXPECT_EQ(shape(tree(kClassRing)), "Kreis/1 Bogen/2 Blatt/3");
}

TEST_F(ReportTree, ATableWithoutAttributesHasNoChildren) {
  open("INSERT INTO views (OKL_ID, Attribute_ID) VALUES (200, 301)");
  // The table is built directly because this class has no master table, so tree() would pass -1
  // and not LINFOS.
  const TTabelle linfos(context_, kLinfos, "LINFOS", kClassOhneStamm, 1);
  EXPECT_TRUE(linfos.Attribute().empty());
  EXPECT_TRUE(linfos.DepTables().empty());
  // A class without master table: an empty master table.
  const TTabelle none = tree(kClassOhneStamm);
  EXPECT_EQ(none.ID(), -1);
  EXPECT_TRUE(none.Attribute().empty());
}

}  // namespace
