// The task data module's lookups in the sample's mapping database and
// application definition, as tables of cases; the reference-list update that
// takes names only from them; and the databases missing or present when the
// module opens its connections.
#include <filesystem>

#include "foundation/storage/sql/database.h"
#include "tests/jobbridge/datamodule_fixture.h"

namespace kx::testing {
namespace {

class Lookups : public DataModuleTest {};

// A lookup without a hit answers -1 for an id and an empty string for a name or a type. The last
// check requires that none of these misses puts up a message.
TEST_F(Lookups, MappingOfClassesTablesAndAttributes) {
  auto& m = module();
  struct IdCase {
    const char* what;
    int32_t got;
    int32_t expected;
  };
  // The two id lookups go opposite ways: GetVL2DOCId turns 7660130 into 130, GetKxOklId turns 200
  // into 7600200. A table is found by class and name together, so BTypHTyp is 1301 under class 130
  // but -1 under class 510.
  for (const IdCase& c : {
           IdCase{"VL2DOCId BT", m.GetVL2DOCId(7660130), 130},
           IdCase{"VL2DOCId VB", m.GetVL2DOCId(7690510), 510},
           IdCase{"VL2DOCId unmapped", m.GetVL2DOCId(7600100), -1},
           IdCase{"KxOklId 200", m.GetKxOklId(200), 7600200},
           IdCase{"KxOklId unknown", m.GetKxOklId(999), -1},
           IdCase{"table LINFOS", m.GetDomainTableId(130, "LINFOS"), 1300},
           IdCase{"table any case", m.GetDomainTableId(130, "linfos"), 1300},
           IdCase{"child table", m.GetDomainTableId(130, "BTypHTyp"), 1301},
           IdCase{"table of another class", m.GetDomainTableId(510, "BTypHTyp"), -1},
           IdCase{"unknown table", m.GetDomainTableId(130, "Fremd"), -1},
       })
    EXPECT_EQ(c.got, c.expected) << c.what;

  struct AttributeCase {
    int32_t domainClass;
    int32_t domainTable;
    const char* column;
    int32_t id;
    const char* vl1Type;
    const char* dataType;
  };
  // The column is matched without regard to case, but only inside the given class and table: Name
  // is 13001 in table 1300 and -1 in table 1301. Table 1300 belongs to class 130, so asking for it
  // under 510 misses too.
  for (const AttributeCase& c : {
           AttributeCase{130, 1300, "Name", 13001, "string", "string"},
           AttributeCase{130, 1300, "FLAECHE", 13002, "number", "number"},
           AttributeCase{130, 1300, "Bemerkung", 13003, "memo", "memo"},
           AttributeCase{130, 1300, "Kartiert", 13004, "boolean", "boolean"},
           AttributeCase{130, 1300, "kartierdatum", 13005, "date", "date"},
           AttributeCase{130, 1300, "Schutzstatus", 13006, "reflist", "reflist"},
           AttributeCase{130, 1301, "Biotoptyp", 13011, "reflist", "reflist"},
           AttributeCase{130, 1301, "ist_P62_typ", 13014, "boolean", "boolean"},
           AttributeCase{130, 1301, "Name", -1, "", ""},
           AttributeCase{510, 1300, "Name", -1, "", ""},
       }) {
    const auto a = m.GetDomainAttributeID(c.domainClass, c.domainTable, c.column);
    EXPECT_EQ(a.Id, c.id) << c.column;
    EXPECT_EQ(a.VL1DataType, c.vl1Type) << c.column;
    // The expected id is the input here, so the two rows with -1 also check that an unknown
    // attribute has an empty data type.
    EXPECT_EQ(m.GetDomainAttributeDataType(c.id), c.dataType) << c.column;
  }
  EXPECT_EQ(m.GetDomainAttributeName(13011), "Biotoptyp");
  EXPECT_EQ(m.GetDomainAttributeName(424242), "");
  EXPECT_TRUE(messages().empty());
}

// The first lookup has to come before the delete. It makes the module and has the mapping read,
// and the later answers must then come from what the module keeps in memory.
TEST_F(Lookups, MappingIsReadOnce) {
  EXPECT_EQ(module().GetVL2DOCId(7660130), 130);
  // This handle is separate from the module and stands for a change to the mapping database while
  // the module lives.
  sql::Database mapping(module().Paths().verfahrenDir + jb::kMappingDatabaseFile, sql::OpenMode::ReadWrite);
  mapping.exec("DELETE FROM MappingData");
  EXPECT_EQ(module().GetVL2DOCId(7660130), 130);
  // Attribute 13005 was not asked for before the delete, so this shows that the attributes were
  // read ahead as well, not just the class looked up first.
  EXPECT_EQ(module().GetDomainAttributeName(13005), "Kartierdatum");
}

TEST_F(Lookups, ApplicationDefinition) {
  struct Case {
    int32_t objectClass;  // 0: child tables
    const char* table;
    std::vector<std::string> expected;
  };
  for (const Case& c : {
           Case{7660130, "BTypHTyp", {"Biotoptyp", "Oekotyp", "Erhaltungszustand", "ist_P62_typ"}},
           Case{7690510, "bewertg", {"bewertg"}},
           Case{7660130, "Fremd", {}},
           Case{0, "Gemeinde", {"Gemarkung"}},
           Case{0, "LINFOS2", {"OEK_Massnahme"}},
           Case{0, "Flurstueck", {}},
       }) {
    // The list starts with an entry of its own to show that both functions append and do not
    // clear. For Gemeinde the result is vorher, Gemarkung; after a miss it is still vorher alone.
    std::vector<std::string> list{"vorher"};
    const bool found = c.objectClass ? module().GetVL1TableAttributes(c.objectClass, c.table, list)
                                     : module().GetVL1ChildTables(c.table, list);
    // The return value follows from the expected names: a case with none, such as Fremd or
    // Flurstueck, must return false.
    EXPECT_EQ(found, !c.expected.empty()) << c.table;
    std::vector<std::string> expected{"vorher"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(list, expected) << c.table;
  }
  // The biotope class shows the mapped LINFOS attributes, other classes do not.
  std::vector<std::string> bt, nsg;
  module().GetVL1TableAttributes(7660130, "LINFOS", bt);
  module().GetVL1TableAttributes(7600200, "LINFOS", nsg);
  // The names are looked for one by one and the list is not compared as a whole, so the class may
  // show further LINFOS columns without failing here.
  for (const char* name : {"Kartiert", "Kartierdatum", "Schutzstatus", "Name", "Bemerkung"})
    EXPECT_NE(std::find(bt.begin(), bt.end(), name), bt.end()) << name;
  EXPECT_EQ(std::find(nsg.begin(), nsg.end(), std::string("Kartiert")), nsg.end());
}

// The reference-list update writes a statement of names: only names the
// application definition and the mapping give, and only a key of digits.
struct ReferenceCase {
  // Becomes the last part of the test's name. GoogleTest accepts only letters, digits and
  // underscores there, and the names must differ within the suite.
  const char* name;
  const char* table;
  const char* column;
  const char* value;
  // The reason as it ends the message, without the full stop, which the test adds.
  const char* refusal;  // nullptr: written
};

class ReferenceList : public DataModuleTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferenceList, OnlyKnownNamesAndKeys) {
  const ReferenceCase& c = GetParam();
  const std::string kartixId = std::to_string(id("BT-4011-0002"));
  // The object must have exactly one row in BTypHTyp: its PKEY is the key for the update, and the
  // check after a written value reads by KARTIXID and expects a single result.
  const auto pkey = rows("SELECT PKEY FROM BTypHTyp WHERE KARTIXID = " + kartixId);
  ASSERT_EQ(pkey.size(), 1u);
  // Both columns of the whole table are kept, so that a refused update is also noticed if it
  // reached another row or Oekotyp, which one of the refused values names.
  const auto before = rows("SELECT Biotoptyp, Oekotyp FROM BTypHTyp");

  const bool written = module().UpdateReferenceListValue(c.table, c.column, std::stoi(pkey[0]), c.value);
  EXPECT_EQ(written, c.refusal == nullptr);
  if (c.refusal) {
    // A refusal gives one message, which repeats value, table and column as they were passed in.
    // For the value NA0 it starts with: Der Listenwert „NA0“ für BTypHTyp.Biotoptyp.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], std::string("Error: Der Listenwert „") + c.value + "“ für " + c.table + "." + c.column +
                                 " wird nicht geschrieben: " + c.refusal + ".");
    EXPECT_EQ(rows("SELECT Biotoptyp, Oekotyp FROM BTypHTyp"), before);
  } else {
    EXPECT_TRUE(messages().empty());
    // The expected value is fixed because both written cases pass 1004; a written case with
    // another value does not fit this line as it stands.
    EXPECT_EQ(rows("SELECT Biotoptyp FROM BTypHTyp WHERE KARTIXID = " + kartixId),
              std::vector<std::string>{"1004"});
  }
}

// The reason in the message shows which check stopped the update. Schutzstatus is known to the
// mapping, but for LINFOS and not for BTypHTyp, so it counts as not entered. 99999999999 has
// digits only and is still refused, since it lies above 2147483647, the largest 32-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceList,
    ::testing::Values(
        ReferenceCase{"Written", "BTypHTyp", "Biotoptyp", "1004", nullptr},
        ReferenceCase{"AnyCase", "btyphtyp", "BIOTOPTYP", "1004", nullptr},
        ReferenceCase{"ForeignTable", "OBJ_MASTER", "Biotoptyp", "1004",
                      "die Tabelle gehört nicht zur Anwendungsdefinition"},
        ReferenceCase{"TableWithStatement", "BTypHTyp\" SET x=1 --", "Biotoptyp", "1004",
                      "die Tabelle gehört nicht zur Anwendungsdefinition"},
        ReferenceCase{"UnmappedColumn", "BTypHTyp", "FKEY", "1004",
                      "die Spalte ist in der Mapping-Datenbank nicht eingetragen"},
        ReferenceCase{"ColumnOfAnotherTable", "BTypHTyp", "Schutzstatus", "1004",
                      "die Spalte ist in der Mapping-Datenbank nicht eingetragen"},
        ReferenceCase{"ValueWithStatement", "BTypHTyp", "Biotoptyp", "1004, Oekotyp = 1",
                      "der Wert ist kein Schlüssel eines Listeneintrags"},
        ReferenceCase{"ValueText", "BTypHTyp", "Biotoptyp", "NA0", "der Wert ist kein Schlüssel eines Listeneintrags"},
        ReferenceCase{"ValueTooLarge", "BTypHTyp", "Biotoptyp", "99999999999",
                      "der Wert ist kein Schlüssel eines Listeneintrags"}),
    [](const auto& info) { return std::string(info.param.name); });

class Connections : public DataModuleTest {};

TEST_F(Connections, MappingObjRefIsMadeThenEmptied) {
  // Called for its effect: once the module is made, MappingObjRef can be read from the project
  // database and is empty.
  module();
  EXPECT_EQ(rows("SELECT COUNT(*) FROM MappingObjRef"), std::vector<std::string>{"0"});
  {
    // The block ends this connection before the module is made again.
    sql::Database db(jb::TTaskPaths::ofHost().projectDB, sql::OpenMode::ReadWrite);
    db.execute("INSERT INTO MappingObjRef VALUES (1, 2, 0)");
  }
  // The row survives as long as the module lives. This also proves that the insert took effect, so
  // the 0 after the restart comes from the new start.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM MappingObjRef"), std::vector<std::string>{"1"});
  restart();
  module();
  EXPECT_EQ(rows("SELECT COUNT(*) FROM MappingObjRef"), std::vector<std::string>{"0"});
  EXPECT_TRUE(messages().empty());
}

TEST_F(Connections, MissingDatabasesAreSaidOnceAndNeverMade) {
  const jb::TTaskPaths paths = jb::TTaskPaths::ofHost();
  const std::string mapping = paths.verfahrenDir + jb::kMappingDatabaseFile;
  // The file has to go before the first use of module(), because the connections are opened when
  // the module is made. remove() returns true only if there was something to remove, so a wrong
  // path fails here.
  ASSERT_TRUE(std::filesystem::remove(mapping));
  auto& m = module();
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: Fehler beim Öffnen der Mapping-Datenbank"});
  EXPECT_FALSE(m.MappingConnected());
  // One missing database does not keep the module from connecting to the other.
  EXPECT_TRUE(m.VerfahrenConnected());
  // Without the mapping the lookups answer as they do for an unknown id, so callers need no
  // separate case for a missing database.
  EXPECT_EQ(m.GetVL2DOCId(7660130), -1);
  EXPECT_EQ(m.GetDomainAttributeName(13001), "");
  EXPECT_EQ(messages().size(), 1u) << "lookups say nothing more";
  // The failed opening and the lookups after it must not leave a new, empty database at this path.
  EXPECT_FALSE(std::filesystem::exists(mapping));

  // The Verfahren database given by the host is missing as well.
  restart();
  // Clears the message of the first module, so that the list below holds just what the second one
  // reports.
  ui().clearTranscript();
  jb::TTaskPaths noVerfahren = paths;
  noVerfahren.verfahrenDB = paths.verfahrenDir + "Fehlt.mdb";
  // Made directly because module() takes no paths. As a local object it ends with the test body,
  // before TearDown runs.
  jb::TDataModuleVl2Taskmanager other(noVerfahren);
  // The mapping database is still missing from above, so both openings fail. The comparison fixes
  // their order: mapping first, then Verfahren.
  EXPECT_EQ(messages(), (std::vector<std::string>{"Error: Fehler beim Öffnen der Mapping-Datenbank",
                                                  "Error: Fehler beim Öffnen der Verfahrens-Datenbank"}));
  std::vector<std::string> list;
  EXPECT_FALSE(other.GetVL1ChildTables("LINFOS", list));
  EXPECT_FALSE(std::filesystem::exists(noVerfahren.verfahrenDB));
}

}  // namespace
}  // namespace kx::testing
