// OffsetBank driven by the substitute host: aggregation, disaggregation,
// part counts and release percentages on the sample's eco-account and on
// small projects the tests build.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/model/geometry.h"
#include "tests/offsetbank/offsetbank_fixture.h"

namespace {

using kx::host::Geometry;
using kx::testing::kPartialArea;
using kx::testing::kWholeArea;
using Rows = std::vector<std::string>;

// The user interface records a message with its kind in front, here Error, so comparisons need the
// whole text. The tests expect it when DisAggregateData finds no whole area for the active partial
// area, and also when it finds more than one.
constexpr const char* kNoWholeArea = "Error: Die Gesamtfläche für die aktuelle Teilfläche konnte nicht hergeleitet werden!";

// ---- the sample ----

class OffsetBankSample : public kx::testing::OffsetBankFixture {
 protected:
  // What aggregation leaves in the whole area, without keys.
  Rows aggregated() {
    // The result gathers rows from several tables into one list that a test can compare at once.
    // Each query starts with a fixed word, so a differing row shows where it came from, and rowsOf
    // puts the whole area's id in place of the question mark. Child records are joined through
    // FKEY to the parent's PKEY, so a record attached to a wrong parent is missing from the list.
    const int32_t w = id("OKO-GF-001");
    Rows all;
    for (const char* q :
         {"SELECT 'OEK_TF', IDNummer, GesFlBer, GesFlOff, TFKartixID FROM OEK_TF WHERE KARTIXID = ? ORDER BY 3",
          "SELECT 'Naturraum', Naturraum, Natraoei FROM Naturraum WHERE KARTIXID = ?",
          "SELECT 'Kreise', k.KREIS, g.Gemeinde, m.Gemarkung, f.Flur, f.Flurstueck, f.vollst, f.schnitt, f.nachweis "
          "FROM Kreise k JOIN Gemeinde g ON g.FKEY = k.PKEY JOIN Gemarkung m ON m.FKEY = g.PKEY "
          "JOIN Flurstueck f ON f.FKEY = m.PKEY WHERE k.KARTIXID = ? ORDER BY f.Flurstueck",
          "SELECT 'OEKSchutz', Name, Flaeche, TFKen FROM OEKSchutz WHERE KARTIXID = ? ORDER BY TFKen",
          "SELECT 'BTypHTyp', b.Biotoptyp, z.BTyp, z.Bemerkung, z.TFKen, m.Massnahme, m.TFKen FROM BTypHTyp b "
          "JOIN OEKZielBTyp z ON z.FKEY = b.PKEY JOIN OEKMassn m ON m.FKEY = z.PKEY WHERE b.KARTIXID = ? ORDER BY 3",
          "SELECT 'Ziele', Typ, Art, Bemerkung, TFKen FROM OEKEntwicklungsziele WHERE KARTIXID = ?",
          "SELECT 'TFAbnahme', Datum, Typ, Maengel, zusMassn, TFKen FROM TFAbnahme WHERE KARTIXID = ? ORDER BY Datum"})
      for (auto& r : rowsOf(w, q)) all.push_back(r);
    return all;
  }
};

TEST_F(OffsetBankSample, AggregationCarriesThePartialAreasRecordsUp) {
  const std::string tf1 = std::to_string(id("OKO-TF-001"));
  const std::string tf2 = std::to_string(id("OKO-TF-002"));
  const std::string tf3 = std::to_string(id("OKO-TF-003"));
  activate("OKO-GF-001");
  // The return value does not tell success from failure: the tests below also get -1 when the
  // spatial query fails or no whole area is found. Judge a run by the stored records and the
  // recorded messages.
  EXPECT_EQ(run("aggregateData"), -1);
  EXPECT_EQ(value("OKO-GF-001", "LINFOS", "FLANZ"), "3");
  // Rows are listed in the order of the queries above. TFAbnahme is sorted by its date as text,
  // which is why 12.10.2021 stands before 30.09.2020.
  const Rows expected = {
      "OEK_TF\t1\t90000\t\t" + tf1,
      "OEK_TF\t2\t120000\t\t" + tf2,
      "OEK_TF\t3\t200000\t\t" + tf3,
      "Naturraum\t5001\t6001",
      // One Kreis (MS), one Gemeinde (05515000) holding Gemarkung 4101 and 4102.
      "Kreise\t7001\t8001\t9001\t12\t104/3\ttrue\t12.5\tfalse",
      "Kreise\t7001\t8001\t9002\t3\t27\tfalse\t4.25\ttrue",
      "OEKSchutz\tLSG Emsaue\t8.5\tOKO-TF-001",
      "OEKSchutz\tLSG Emsaue\t11.75\tOKO-TF-002",
      // One Biotoptyp, its two target types each with their measure.
      "BTypHTyp\t1001\t1003\tBlänke\tOKO-TF-002\t10002\tOKO-TF-002",
      "BTypHTyp\t1001\t1004\tHecke am Nordrand\tOKO-TF-001\t10003\tOKO-TF-001",
      "Ziele\t11001\t12001\tFeuchtgrünland\tOKO-TF-001",
      // A boolean that is neither Wahr nor Falsch is not written.
      "TFAbnahme\t12.10.2021\t13002\ttrue\t\tOKO-TF-002",
      "TFAbnahme\t30.09.2020\t13001\tfalse\ttrue\tOKO-TF-001",
  };
  EXPECT_EQ(aggregated(), expected);
  // The joined query repeats a Kreis for each Flurstueck and would hide a doubled one without
  // children, so the parent records are counted on their own as well.
  EXPECT_EQ(rowsOf(id("OKO-GF-001"), "SELECT count(*) FROM Kreise WHERE KARTIXID = ?"), Rows{"1"});
  EXPECT_EQ(rowsOf(id("OKO-GF-001"), "SELECT count(*) FROM Gemeinde WHERE KARTIXID = ?"), Rows{"1"});

  // A second run has to replace the records of the first. If it only added, each row would appear
  // twice.
  EXPECT_EQ(run("aggregateData"), -1);
  EXPECT_EQ(aggregated(), expected);
  EXPECT_TRUE(ui().messages().empty());
  kx::testing::expectNoUiViolations(ui());
}

TEST_F(OffsetBankSample, DisaggregationCopiesTheEcoAccountRecord) {
  activate("OKO-TF-001");
  // The second round repeats the copy over existing data. The query at the end must still return a
  // single OEK row with one child in each of its four tables, so neither the record nor its
  // children may pile up.
  for (int runNo = 0; runNo < 2; ++runNo) {
    EXPECT_EQ(run("DisAggregateData"), -1);
    EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "GesFlID"), std::to_string(id("OKO-GF-001")));
    EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "ObjBezGesFl"), "OKO-GF-001");
    EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "ObjBeschGesFl"), "Ökokonto Emsaue, Grünlandextensivierung");
    EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "GesFlOff"), "812345.5");
    EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "GesFlBer"), "800000");
    EXPECT_EQ(value("OKO-TF-001", "LINFOS", "FLANZ"), "3");
    EXPECT_EQ(rowsOf(id("OKO-TF-001"),
                     "SELECT o.Traeger, o.GesVol, o.freig, o.DatBescheid, (SELECT count(*) FROM OEKAenderungen c "
                     "WHERE c.FKEY = o.PKEY), (SELECT count(*) FROM OEKAbnahme c WHERE c.FKEY = o.PKEY), "
                     "(SELECT count(*) FROM OEKNeubilanz c WHERE c.FKEY = o.PKEY), (SELECT count(*) FROM "
                     "OEKVerwendung c WHERE c.FKEY = o.PKEY) FROM OEK o WHERE o.KARTIXID = ?"),
              Rows{"14001\t8000\t3000\t14.05.2019\t1\t1\t1\t1"});
  }
  EXPECT_EQ(value("OKO-TF-001", "OEKAbnahme", "MitMaengel"), "false");
  EXPECT_EQ(value("OKO-TF-001", "OEKVerwendung", "Verwend"), "B-Plan 112 Gievenbeck");
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankSample, DeletedWholeAreaLeavesThePartialAreasRecordsAlone) {
  activate("OKO-TF-001");
  // This first run gives the partial area a copied record and a stored reference to the whole
  // area. Only then does deleting the whole area test what happens to existing data.
  ASSERT_EQ(run("DisAggregateData"), -1);
  ASSERT_TRUE(session().deleteObject(id("OKO-GF-001")));
  activate("OKO-TF-001");
  const Rows before = rowsOf(id("OKO-TF-001"), "SELECT PKEY, GesVol FROM OEK WHERE KARTIXID = ?");
  // Without this check, an empty result before and after would compare equal and prove nothing.
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(run("DisAggregateData"), -1);
  EXPECT_EQ(ui().messages(), Rows{kNoWholeArea});
  // The key is compared along with the volume, so the record itself must still be there. The
  // search for the whole area therefore has to fail before the old copy is removed.
  EXPECT_EQ(rowsOf(id("OKO-TF-001"), "SELECT PKEY, GesVol FROM OEK WHERE KARTIXID = ?"), before);
  kx::testing::expectNoUiViolations(ui());
}

TEST_F(OffsetBankSample, StoredWholeAreaOfAnotherClassIsNotTrusted) {
  activate("OKO-TF-001");
  // The call names no object and writes to the active one, so OKO-TF-001 has to be activated
  // first. The planted id belongs to another partial area, and the run must replace it with the
  // whole area found by geometry.
  kxSetValueByName("OEK_TF", "GesFlID", std::to_string(id("OKO-TF-002")).c_str());
  EXPECT_EQ(run("DisAggregateData"), -1);
  EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "GesFlID"), std::to_string(id("OKO-GF-001")));
  EXPECT_EQ(value("OKO-TF-001", "OEK_TF", "ObjBezGesFl"), "OKO-GF-001");
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankSample, GeometryChangeOfAPartialAreaCountsTheWholeArea) {
  // FieldKit counts the partial area's polygon parts, OffsetBank then the
  // whole area's partial areas; the partial area's count stays FieldKit's.
  project().db().execute("UPDATE LINFOS SET FLANZ = NULL");
  // The active object is deliberately not the one whose geometry changes. Its own count must stay
  // empty, which shows that the counting follows the changed object and not the active one.
  activate("OKO-TF-001");
  const int32_t tf2 = id("OKO-TF-002");
  const Geometry unchanged = project().object(tf2)->geometry;
  // The geometry is a copy of the present one, so the shape stays the same and the change event
  // alone has to trigger both counts. They were cleared before, so the values below can only come
  // from this call.
  ASSERT_TRUE(session().changeGeometry(tf2, unchanged));
  EXPECT_EQ(value("OKO-GF-001", "LINFOS", "FLANZ"), "3");
  EXPECT_EQ(value("OKO-TF-002", "LINFOS", "FLANZ"), "1");
  EXPECT_EQ(value("OKO-TF-001", "LINFOS", "FLANZ"), "");
}

// GesVol and the released volume as stored ("" for none), and the
// percentage expected afterwards (nullopt: left as it was).
struct PercentageCase {
  std::string total;
  std::string released;
  std::optional<std::string> percentage;
};

TEST_F(OffsetBankSample, ReleasePercentagesOfTheRecordAndItsAcceptance) {
  // The first rows fix the rounding: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
  // 38, so a half goes to the even neighbour. A total that is zero, negative or missing, or a
  // released volume that is missing or not a number, leaves the stored percentage alone.
  const PercentageCase cases[] = {
      {"8", "1", "12"},  {"8", "3", "38"},         {"8000", "3000", "38"}, {"0", "1", std::nullopt},
      {"-8", "1", std::nullopt}, {"", "1", std::nullopt}, {"8", "", std::nullopt}, {"8", "abc", std::nullopt},
  };
  const int32_t w = id("OKO-GF-001");
  for (const auto& c : cases) {
    // Each case runs twice, once for the OEK record and once for its acceptance in OEKAbnahme. The
    // two tables spell their columns differently, hence the three names chosen below.
    for (const bool acceptance : {false, true}) {
      const std::string table = acceptance ? "OEKAbnahme" : "OEK";
      const std::string released = acceptance ? "Freig" : "freig";
      const std::string result = acceptance ? "FreigProz" : "freigProz";
      // An empty text in the table stands for a database null; anything else is stored as text, so
      // the calculation also has to convert numbers such as 8000.
      auto stored = [](const std::string& v) { return v.empty() ? kx::sql::null() : kx::sql::Value{v}; };
      // The total is taken from OEK in both variants; only the released volume and the result
      // belong to the table under test.
      project().db().execute("UPDATE OEK SET GesVol = ? WHERE KARTIXID = ?", {stored(c.total), int64_t{w}});
      // The percentage is preset to 99, a value no case produces, so an untouched field can be
      // told from a calculated one.
      project().db().execute("UPDATE " + table + " SET " + released + " = ?, " + result + " = 99 WHERE KARTIXID = ?",
                             {stored(c.released), int64_t{w}});
      activate("OKO-GF-001");
      EXPECT_EQ(run(acceptance ? "CalcFreigProzOEKAbnahme" : "CalcFreigProzOEK"), 0);
      EXPECT_EQ(value("OKO-GF-001", table, result), c.percentage.value_or("99"))
          << table << " GesVol " << c.total << " released " << c.released;
    }
  }
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankSample, OtherClassesAndNoActiveObjectChangeNothing) {
  // Count and key sum together reveal a record that was added or removed in either table, without
  // listing the rows.
  const Rows before = rows("SELECT count(*), sum(PKEY) FROM OEK_TF UNION ALL SELECT count(*), sum(PKEY) FROM OEK");
  // First an object that is neither a whole nor a partial area is active, later none at all. Each
  // entry point must then leave the data alone and show no message.
  kxSetActiveObject(id("NSG-MS-001"));
  EXPECT_EQ(run("aggregateData"), -1);
  EXPECT_EQ(run("DisAggregateData"), -1);
  // ProcessPartsCount takes the class first and the object second. The class given here is neither
  // of the two area classes.
  EXPECT_EQ(run("ProcessPartsCount", 7000000, id("NSG-MS-001")), -1);
  project().setActiveObject(0);
  EXPECT_EQ(run("aggregateData"), -1);
  EXPECT_EQ(run("DisAggregateData"), -1);
  EXPECT_EQ(run("CalcFreigProzOEK"), 0);
  EXPECT_EQ(rows("SELECT count(*), sum(PKEY) FROM OEK_TF UNION ALL SELECT count(*), sum(PKEY) FROM OEK"), before);
  EXPECT_EQ(value("OKO-GF-001", "OEK", "freigProz"), "38");
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankSample, Button2ClickSaysHello) {
  EXPECT_EQ(run("Button2Click"), -1);
  EXPECT_EQ(ui().messages(), Rows{"Information: Das ist Button2Click in OffsetBank"});
  // These events are expected to answer -1 without a message, so the count after the loop is still
  // the single one from Button2Click.
  for (const char* quiet : {"AfterLoadProject", "BeforeCloseProject", "AfterCreateObject", "AfterEditObject",
                            "Button1Click", "OnTablePost"})
    EXPECT_EQ(run(quiet), -1) << quiet;
  EXPECT_EQ(ui().messages().size(), 1u);
}

TEST_F(OffsetBankSample, FailedSpatialQueryChangesNothing) {
  const int32_t w = id("OKO-GF-001");
  // The 7 is a marker that differs from the real count of 3, so a count written in spite of the
  // failure would show.
  project().db().execute("UPDATE LINFOS SET FLANZ = 7 WHERE KARTIXID = ?", {int64_t{w}});
  // The geometry is cut off in the middle of a tag and stored directly in the database, so the
  // spatial query meets XML it cannot parse.
  project().db().execute("UPDATE OBJ_MASTER SET GML = '<gml:Polygon' WHERE KARTIXID = ?", {int64_t{w}});
  activate("OKO-GF-001");
  EXPECT_EQ(run("aggregateData"), -1);
  EXPECT_EQ(run("ProcessPartsCount", kWholeArea, w), -1);
  const Rows messages = ui().messages();
  // One message is expected from each of the two calls. The text after the common beginning is
  // left open, since only the failure itself matters here.
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) EXPECT_EQ(m.rfind("Error: Die räumliche Abfrage", 0), 0u) << m;
  EXPECT_EQ(value("OKO-GF-001", "LINFOS", "FLANZ"), "7");
  // The whole area had no OEK_TF records before, so zero means that the failed query stored none.
  EXPECT_EQ(rowsOf(w, "SELECT count(*) FROM OEK_TF WHERE KARTIXID = ?"), Rows{"0"});
  kx::testing::expectNoUiViolations(ui());
}

TEST_F(OffsetBankSample, UnreadableKeyListStopsBeforeAnythingIsDeleted) {
  activate("OKO-GF-001");
  ASSERT_EQ(run("aggregateData"), -1);
  const int32_t w = id("OKO-GF-001");
  // The keys left by a successful run are remembered from two of the tables aggregation fills, so
  // a deletion in either one would be noticed.
  const Rows before = rowsOf(w, "SELECT PKEY FROM OEK_TF WHERE KARTIXID = ? UNION ALL SELECT PKEY FROM Kreise "
                                "WHERE KARTIXID = ?");
  // With this table gone, one of the key lists cannot be read. All lists have to be read before
  // the old records are deleted, or the failure would leave the whole area half emptied.
  project().db().exec("DROP TABLE OEKTFAbnahme");
  EXPECT_EQ(run("aggregateData"), -1);
  const Rows messages = ui().messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("OEKTFAbnahme"), std::string::npos) << messages[0];
  EXPECT_EQ(rowsOf(w, "SELECT PKEY FROM OEK_TF WHERE KARTIXID = ? UNION ALL SELECT PKEY FROM Kreise "
                      "WHERE KARTIXID = ?"),
            before);
}

// ---- small projects ----

class OffsetBankBuilt : public kx::testing::OffsetBankFixture {
 protected:
  // These tests start without the sample's objects, so the counts below depend only on what a test
  // creates itself.
  bool withSampleObjects() const override { return false; }
  void SetUp() override {
    OffsetBankFixture::SetUp();
    // The whole area spans 0 to 1000 in both directions. TF-1 covers 100 to 300 and TF-2 covers
    // 500 to 700, so both lie completely inside it and do not touch each other. Tests that add
    // areas rely on these positions.
    w = session().createObject("GF-1", kWholeArea, Geometry::rectangle(0, 0, 1000, 1000));
    p1 = session().createObject("TF-1", kPartialArea, Geometry::rectangle(100, 100, 200, 200));
    p2 = session().createObject("TF-2", kPartialArea, Geometry::rectangle(500, 500, 200, 200));
    // Copies each object's name from OBJ_MASTER into its LINFOS record. The id is bound twice,
    // once for the inner query and once for the record to change.
    for (int32_t o : {w, p1, p2})
      project().db().execute("UPDATE LINFOS SET KENNUNG = (SELECT kennung FROM OBJ_MASTER WHERE KARTIXID = ?) "
                             "WHERE KARTIXID = ?",
                             {int64_t{o}, int64_t{o}});
  }
  // The whole area must be active before the call, because aggregateData takes no object. The
  // assertion leaves only this helper, so a test goes on to its own checks after a failure.
  void aggregate() {
    kxSetActiveObject(w);
    ASSERT_EQ(run("aggregateData"), -1);
  }
  int32_t w = 0, p1 = 0, p2 = 0;
};

// Kreis and Gemeinde rows of the partial areas (atom ids), and what the whole
// area holds afterwards: "Kreis/Gemeinde/Gemarkung" per Gemarkung.
struct MergeCase {
  const char* name;
  std::vector<std::vector<int>> first;   // {KREIS, Gemeinde, Gemarkung} of TF-1
  std::vector<std::vector<int>> second;  // of TF-2
  Rows merged;
  Rows counts;  // Kreise, Gemeinde, Gemarkung records of the whole area
};

TEST_F(OffsetBankBuilt, DuplicatesAreMergedLevelByLevel) {
  // Records merge only below a parent that was itself merged. In the case with the same Kreis
  // only, Gemarkung 9001 occurs under two Gemeinden and stays as two records; with different
  // Kreise even Gemeinde 8001 is kept twice. The last case shows that duplicates within a single
  // partial area are merged too.
  const MergeCase cases[] = {
      {"same Kreis, Gemeinde and Gemarkung",
       {{7001, 8001, 9001}},
       {{7001, 8001, 9001}},
       {"7001/8001/9001"},
       {"1", "1", "1"}},
      {"same Kreis and Gemeinde",
       {{7001, 8001, 9001}},
       {{7001, 8001, 9002}},
       {"7001/8001/9001", "7001/8001/9002"},
       {"1", "1", "2"}},
      {"same Kreis only",
       {{7001, 8001, 9001}},
       {{7001, 8002, 9001}},
       {"7001/8001/9001", "7001/8002/9001"},
       {"1", "2", "2"}},
      {"different Kreise", {{7001, 8001, 9001}}, {{7002, 8001, 9001}}, {"7001/8001/9001", "7002/8001/9001"},
       {"2", "2", "2"}},
      {"duplicates within one partial area",
       {{7001, 8001, 9001}, {7001, 8001, 9001}, {7001, 8001, 9002}},
       {},
       {"7001/8001/9001", "7001/8001/9002"},
       {"1", "1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tables are emptied for all objects, because the partial areas' source records and the
    // whole area's results of the previous case lie in the same ones.
    project().db().exec("DELETE FROM Kreise; DELETE FROM Gemeinde; DELETE FROM Gemarkung;");
    for (auto [object, list] : {std::pair{p1, &c.first}, std::pair{p2, &c.second}})
      for (const auto& r : *list) {
        // Each row builds its own chain, and the returned key links the next level to it. The last
        // case therefore starts with three Kreise records for TF-1, of which one must remain in
        // the whole area.
        const int64_t k = insert("Kreise", object, linfos(object), {{"KREIS", int64_t{r[0]}}});
        const int64_t g = insert("Gemeinde", object, k, {{"Gemeinde", int64_t{r[1]}}});
        insert("Gemarkung", object, g, {{"Gemarkung", int64_t{r[2]}}});
      }
    aggregate();
    EXPECT_EQ(rowsOf(w, "SELECT k.KREIS || '/' || g.Gemeinde || '/' || m.Gemarkung FROM Kreise k JOIN Gemeinde g "
                        "ON g.FKEY = k.PKEY JOIN Gemarkung m ON m.FKEY = g.PKEY WHERE k.KARTIXID = ? ORDER BY 1"),
              c.merged);
    // UNION ALL keeps equal counts as separate rows; a plain UNION would fold 2, 2, 2 into one.
    EXPECT_EQ(rowsOf(w, "SELECT count(*) FROM Kreise WHERE KARTIXID = ? UNION ALL SELECT count(*) FROM Gemeinde "
                        "WHERE KARTIXID = ? UNION ALL SELECT count(*) FROM Gemarkung WHERE KARTIXID = ?"),
              c.counts);
  }
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankBuilt, TextsArriveUnchanged) {
  std::string longText;
  while (longText.size() < 4000) longText += "Grünland \"Nord\" 'Süd' ; ";
  // The repeated piece is 26 bytes long, so the loop stops at 4004. Cutting four bytes removes the
  // final quote, blank, semicolon and blank: the text ends in a complete character but with an
  // open single quote.
  longText.resize(4000);
  // Quotes, a statement end and a comment sign have to arrive as plain data. A text that ended its
  // literal early would break the insert or change the statement.
  const std::vector<std::string> texts = {"Blänke am Weg", "\"quoted\" and 'single'", "x'); DROP TABLE OEK; --",
                                          longText};
  for (const auto& t : texts) {
    // The two partial areas use different tables, so each text travels two ways: SchGeb ends in
    // OEKSchutz and Entwicklungsziele in OEKEntwicklungsziele.
    insert("SchGeb", p1, linfos(p1), {{"Name", t}});
    insert("Entwicklungsziele", p2, linfos(p2), {{"Bemerkung", t}});
  }
  aggregate();
  // Sorting by key gives the order of insertion, which must match the order in which the partial
  // area's records were created.
  EXPECT_EQ(rowsOf(w, "SELECT Name FROM OEKSchutz WHERE KARTIXID = ? ORDER BY PKEY"), texts);
  EXPECT_EQ(rowsOf(w, "SELECT Bemerkung FROM OEKEntwicklungsziele WHERE KARTIXID = ? ORDER BY PKEY"), texts);
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankBuilt, DecimalsThatAreNoNumberAreNamedOnce) {
  // The comma is taken as the decimal sign and turned into a point. So 3,5 becomes 3.5, while
  // 1.234,5 becomes 1.234.5, which is no number. Such a value is stored as null, and the rest of
  // the record is still carried up.
  insert("SchGeb", p1, linfos(p1), {{"Name", "A"}, {"Flaeche", "1.234,5"}});
  insert("SchGeb", p1, linfos(p1), {{"Name", "B"}, {"Flaeche", "3,5"}});
  insert("SchGeb", p2, linfos(p2), {{"Name", "C"}, {"Flaeche", "abc"}});
  aggregate();
  EXPECT_EQ(rowsOf(w, "SELECT Name, ifnull(Flaeche, '-') FROM OEKSchutz WHERE KARTIXID = ? ORDER BY Name"),
            (Rows{"A\t-", "B\t3.5", "C\t-"}));
  const Rows messages = ui().messages();
  // Both unusable values are gathered into a single message instead of one each. It names table,
  // field and partial area and shows the value after the comma was replaced.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Tabelle OEKSchutz, Feld Flaeche, Teilfläche TF-1: \"1.234.5\""), std::string::npos)
      << messages[0];
  EXPECT_NE(messages[0].find("Tabelle OEKSchutz, Feld Flaeche, Teilfläche TF-2: \"abc\""), std::string::npos)
      << messages[0];
  kx::testing::expectNoUiViolations(ui());
}

TEST_F(OffsetBankBuilt, LongKeyListsArriveWhole) {
  // With 400 records the list of keys becomes long. Each name is different, so the distinct count
  // falls below 400 as soon as part of the list is lost.
  for (int i = 0; i < 400; ++i) insert("SchGeb", p1, linfos(p1), {{"Name", "LSG " + std::to_string(i)}});
  aggregate();
  EXPECT_EQ(rowsOf(w, "SELECT count(DISTINCT Name) FROM OEKSchutz WHERE KARTIXID = ?"), Rows{"400"});
}

TEST_F(OffsetBankBuilt, PartCountsOfWholeAreas) {
  // The whole area's partial areas; one without any gets 0.
  EXPECT_EQ(run("ProcessPartsCount", kWholeArea, w), -1);
  // Both partial areas made in SetUp lie inside GF-1, hence 2.
  EXPECT_EQ(value("GF-1", "LINFOS", "FLANZ"), "2");
  const int32_t lonely = session().createObject("GF-2", kWholeArea, Geometry::rectangle(5000, 5000, 100, 100));
  // GeometryChanged takes the object first and the class second, the reverse of ProcessPartsCount.
  // Both are plain integers, so the compiler does not notice a swap.
  EXPECT_EQ(run("GeometryChanged", lonely, kWholeArea), -1);
  EXPECT_EQ(value("GF-2", "LINFOS", "FLANZ"), "0");

  // Without its LINFOS record: nothing for an inactive whole area, a new
  // record for the active one.
  project().db().execute("DELETE FROM LINFOS WHERE KARTIXID = ?", {int64_t{lonely}});
  kxSetActiveObject(w);
  EXPECT_EQ(run("ProcessPartsCount", kWholeArea, lonely), -1);
  EXPECT_EQ(rowsOf(lonely, "SELECT count(*) FROM LINFOS WHERE KARTIXID = ?"), Rows{"0"});
  kxSetActiveObject(lonely);
  EXPECT_EQ(run("ProcessPartsCount", kWholeArea, lonely), -1);
  EXPECT_EQ(rowsOf(lonely, "SELECT FLANZ FROM LINFOS WHERE KARTIXID = ?"), Rows{"0"});

  // A partial area of an inactive object: its own OEK_TF record keeps the
  // whole area found, the active object's record stays as it was.
  const int64_t own = insert("OEK_TF", p2, linfos(p2), {});
  // GF-2 is still the active object at this point. Its empty record would receive the whole area's
  // id if the call wrote to the active object instead of the one it was given.
  const int64_t active = insert("OEK_TF", lonely, linfos(lonely), {});
  // Clears the counts set earlier in this test, so the 2 expected below must be written by the
  // next call.
  project().db().exec("UPDATE LINFOS SET FLANZ = NULL");
  EXPECT_EQ(run("ProcessPartsCount", kPartialArea, p2), -1);
  EXPECT_EQ(value("GF-1", "LINFOS", "FLANZ"), "2");
  EXPECT_EQ(rows("SELECT GesFlID FROM OEK_TF WHERE PKEY = " + std::to_string(own)), Rows{std::to_string(w)});
  EXPECT_EQ(rows("SELECT ifnull(GesFlID, '-') FROM OEK_TF WHERE PKEY = " + std::to_string(active)), Rows{"-"});
  EXPECT_EQ(value("TF-2", "LINFOS", "FLANZ"), "");
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(OffsetBankBuilt, PartialAreaInTwoWholeAreasFindsNone) {
  // GF-2 covers 150 to 250 and thus lies within TF-1, which now meets two whole areas. With no
  // clear answer, DisAggregateData must not pick one of them.
  session().createObject("GF-2", kWholeArea, Geometry::rectangle(150, 150, 100, 100));
  // Gives the first whole area a record that could be copied. Without it, the final count of 0
  // would hold even if GF-1 had been chosen.
  insert("OEK", w, linfos(w), {{"GesVol", int64_t{10}}});
  kxSetActiveObject(p1);
  EXPECT_EQ(run("DisAggregateData"), -1);
  EXPECT_EQ(ui().messages(), Rows{kNoWholeArea});
  EXPECT_EQ(rowsOf(p1, "SELECT count(*) FROM OEK WHERE KARTIXID = ?"), Rows{"0"});
}

}  // namespace
