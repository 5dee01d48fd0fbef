// Reports of objects in the substitute host: values from the host, layout
// from the application definition and ObjRpCfg.ini, the output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/helpers/host_values.h"
#include "foundation/platform/fs.h"
#include "foundation/hostapi/kxapi.h"
#include "host/api/session.h"
#include "host/model/project.h"
#include "reports/local/report_model.h"
#include "tests/reports/report_fixture.h"
#include "tests/support/host_fixture.h"

namespace {

using namespace kx::reportlocal;
using namespace kx::reporttest;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

const std::string kFettwiese = "NA0 (Fettwiese)  zInfo: Nutzung: Mahd, Pflege: zweischürig";

class Report : public ReportHost {
 protected:
  // BT-4011-0001: master values (one empty), a memo, and two BTypHTyp records.
  int32_t biotop() {
    const int32_t id = addObject("BT-4011-0001");
    sql("UPDATE LINFOS SET KENNUNG = ?, Name = ?, Groesse = 12, Bemerkung = ? WHERE PKEY = ?",
        {"BT-4011-0001", "Testwiese", "Feuchte Wiese\nmit Seggen, üppig\rund Binsen am Bachufer entlang",
         linfos(id)});
    addRecord("BTypHTyp", linfos(id), id, {{"Biotoptyp", int64_t{kAtomFettwiese}}, {"Anteil", int64_t{100}}});
    addRecord("BTypHTyp", linfos(id), id, {{"Biotoptyp", int64_t{kAtomOhneLangname}}, {"Anteil", int64_t{0}}});
    return id;
  }
  // The master part of biotop()'s report at line length 20, with the indentations of a level.
  Lines masterLines(int32_t id, const std::string& title = "    ", const std::string& value = "        ") {
    return {title + "KENNUNG:",   value + "BT-4011-0001",
            title + "NAME:",      value + "Testwiese",
            title + "GRößE:",     value + "12",
            title + "BEMERKUNG:", value + "Feuchte Wiese",
            value + "mit Seggen, üppig",  value + "und Binsen am ",
            value + "Bachufer entlang",   title + "SATZ:",
            value + std::to_string(linfos(id))};
  }
  static Lines join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(Report, OneObject) {
  const int32_t id = biotop();
  // Key attributes (PKEY, KARTIXID) and empty values give no line; pkey in
  // lower case is no key; the first BTypHTyp record opens with title and
  // value, the second with the bare value; further attributes are one-liners.
  const Lines expected = join(masterLines(id), {"        BIOTOPTYP:", "            " + kFettwiese,
                                                "            ANTEIL: 100", "            XX0", "            ANTEIL: 0"});
  EXPECT_EQ(report(id, 20), expected);
  EXPECT_TRUE(ui().messages().empty());
}

TEST_F(Report, RecordsOfAChildTableAndTheirChildren) {
  const int32_t id = addObject("PFL-1");
  const int64_t master = linfos(id);
  const int64_t arnica = addRecord("Pflanzen", master, id, {{"Art", "Arnica"}, {"Menge", int64_t{3}}});
  addRecord("Fundorte", arnica, id, {{"Ort", "Nordhang"}});
  addRecord("Fundorte", arnica, id, {{"Ort", "Südhang"}});
  addRecord("Pflanzen", master, id, {{"Art", "Enzian"}, {"Menge", int64_t{5}}});
  addRecord("Pflanzen", master, id, {{"Art", "Orchis"}});
  addRecord("Pflanzen", master, id, {{"Art", "Viola"}, {"Menge", int64_t{2}}});
  addRecord("Pflanzen", master, id, {{"Menge", int64_t{9}}});
  // A record after one whose children wrote lines opens with its title again.
  const Lines expected = {"    SATZ:",          "        " + std::to_string(master),
                          "        ART:",       "            Arnica",
                          "            MENGE: 3", "            ORT:",
                          "                Nordhang", "                Südhang",
                          "        ART:",       "            Enzian",
                          "            MENGE: 5", "            Orchis",
                          "            Viola",  "            MENGE: 2",
                          "            9"};
  EXPECT_EQ(report(id), expected);
}

TEST_F(Report, ReportConfiguration) {
  const int32_t id = biotop();
  const Lines baseline = join(masterLines(id), {"        BIOTOPTYP:", "            " + kFettwiese, "            ANTEIL: 100",
                                                "            XX0", "            ANTEIL: 0"});
  Lines withoutName = baseline;
  withoutName.erase(withoutName.begin() + 2, withoutName.begin() + 4);
  Lines noLongname = baseline;
  noLongname[14] = "            NA0  zInfo: Nutzung: Mahd, Pflege: zweischürig";
  const std::string blanks(4 * kMaxIndentationLevel, ' ');

  const struct {
    const char* name;
    std::string ini;
    Lines expected;
  } cases[] = {
      {"none", "", baseline},
      {"hidden attribute", "[LINFOS]\r\nName=5\r\n", withoutName},
      {"no long name", "[btyphtyp]\r\nBIOTOPTYP=4\r\n", noLongname},
      {"codes that change nothing", "[LINFOS]\r\nName=1\r\nKENNUNG=6\r\n[BTypHTyp]\r\nAnteil=3\r\n", baseline},
      {"values that are no numbers", "[LINFOS]\r\nindentation=abc\r\nName=x\r\nKENNUNG=-7\r\n[BTypHTyp]\r\n"
                                     "indentation=99999999999\r\nAnteil=4294967296\r\n",
       baseline},
      // Level 0: titles at column 1; the children get level 1 and are
      // written like a master record, from their current record only.
      {"indentation 0", "[LINFOS]\r\nindentation=0\r\n",
       join(masterLines(id, "", "    "), {"    BIOTOPTYP:", "        " + kFettwiese, "    ANTEIL:", "        100"})},
      {"negative indentation", "[LINFOS]\r\nindentation=-1\r\n",
       // Level 0 for the children: each attribute is preceded by the line
       // that marks the case, also the attributes of Pflanzen without record.
       join(masterLines(id, "", "    "), {"nicht abgefangen!!!!", "BIOTOPTYP:", "    " + kFettwiese,
                                         "nicht abgefangen!!!!", "ANTEIL:", "    100", "nicht abgefangen!!!!",
                                         "nicht abgefangen!!!!"})},
      {"huge indentation", "[LINFOS]\r\nindentation=2147483647\r\n[BTypHTyp]\r\nindentation=0\r\n",
       join(masterLines(id, blanks, blanks + "    "),
            {"BIOTOPTYP:", "    " + kFettwiese, "    ANTEIL: 100", "    XX0", "    ANTEIL: 0"})},
  };
  for (const auto& c : cases) {
    writeConfig(c.ini);
    EXPECT_EQ(report(id, 20), c.expected) << c.name;
  }
}

TEST_F(Report, ReportsOfSeveralObjectsInOneFile) {
  const int32_t first = biotop();
  const int32_t second = addObject("PFL-2");
  addRecord("Pflanzen", linfos(second), second, {{"Art", "Arnica"}});
  const int32_t third = addObject("OHNE-1", kClassOhneStamm);
  const Lines one = report(first, 20);
  const Lines two = report(second, 20);

  TdmVerfahren3X dm;
  ASSERT_TRUE(dm.OpenVerfahren(kx::MyGetVerfahrenDB())) << dm.LastError();
  const TReportContext context(dm, 20);
  const std::string file = dir() + "/gemeinsam.txt";
  for (int32_t id : {first, second, third}) TReportObject(context, id, file, false).WriteReport();

  const Lines separator = {"", std::string(82, '*'), ""};
  // The third object's class has no master table: an empty body.
  EXPECT_EQ(reportLines(*kx::platform::readFile(file)), join(join(join(one, separator), two), separator));

  // An own file replaces what was there.
  TReportObject(context, second, file, true).WriteReport();
  EXPECT_EQ(reportLines(*kx::platform::readFile(file)), two);
  TReportObject(context, third, file, true).WriteReport();
  EXPECT_EQ(kx::platform::readFile(file), "");
}

TEST_F(Report, OutputIsWindows1252) {
  const int32_t id = addObject("UML-1");
  sql("UPDATE LINFOS SET Name = ? WHERE PKEY = ?", {"Grünland über Weiß", linfos(id)});
  report(id);
  const auto bytes = kx::platform::readFile(dir() + "/report.txt");
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->find("        Gr\xFCnland \xFC"
                        "ber Wei\xDF\r\n"),
            std::string::npos);
}

TEST_F(Report, RefusalsLeaveNoFile) {
  const int32_t id = biotop();
  TdmVerfahren3X dm;
  ASSERT_TRUE(dm.OpenVerfahren(kx::MyGetVerfahrenDB()));
  fs::create_directories(dir() + "/verzeichnis");
  const struct {
    int lineLength;
    std::string file;
    bool exclusive;
    const char* says;
  } cases[] = {
      {0, dir() + "/null.txt", true, "Zeilenlänge"},
      {-3, dir() + "/negativ.txt", false, "Zeilenlänge"},
      {80, dir() + "/fehlt/report.txt", true, "Die Ausgabedatei"},
      {80, dir() + "/fehlt/report.txt", false, "Die Ausgabedatei"},
      {80, dir() + "/verzeichnis", true, "Die Ausgabedatei"},
      {80, dir() + "/verzeichnis", false, "Die Ausgabedatei"},
  };
  for (const auto& c : cases) {
    const TReportContext context(dm, c.lineLength);
    try {
      TReportObject(context, id, c.file, c.exclusive).WriteReport();
      ADD_FAILURE() << "written: " << c.file;
    } catch (const ReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists(dir() + "/null.txt"));
  EXPECT_FALSE(fs::exists(dir() + "/negativ.txt"));
  EXPECT_FALSE(fs::exists(dir() + "/fehlt"));
  EXPECT_TRUE(fs::is_directory(dir() + "/verzeichnis"));
}

// Kreis and Bogen are each other's parent in the definition, and the records
// below make the loop real: Kreis K1 lies below Bogen B1, which lies below K1.
TEST_F(Report, TheHostEndsACycleOfParents) {
  const int32_t id = addObject("RING-1", kClassRing);
  auto& p = kx::host::Session::get().project();
  const int64_t k1 = p.recordOfObject(id, p.table("Kreis"));
  ASSERT_GT(k1, 0);
  const int64_t b1 = addRecord("Bogen", k1, id, {{"B", "zwei"}});
  sql("UPDATE Kreis SET FKEY = ?, A = 'eins' WHERE PKEY = ?", {b1, k1});
  // Reading values and walking the tables ends; a table whose parents lead
  // back to it has no current record.
  EXPECT_EQ(report(id), Lines{});
  kxSetActiveObject(id);
  for (const char* table : {"Kreis", "Bogen", "Blatt"}) {
    kxTableFirst(table);
    EXPECT_NE(kxTableEOF(table), 0) << table;
  }
  // Deleting a record of the loop deletes each record once.
  p.deleteRecord(p.table("Kreis"), k1);
  EXPECT_FALSE(p.recordExists(p.table("Kreis"), k1));
  EXPECT_FALSE(p.recordExists(p.table("Bogen"), b1));
}

// The sample project's biotope, as a user sees its report.
class SampleReport : public kx::testing::HostFixture {};

TEST_F(SampleReport, BiotopeWithCodeAndZInfo) {
  TdmVerfahren3X dm;
  ASSERT_TRUE(dm.OpenVerfahren(kx::MyGetVerfahrenDB())) << dm.LastError();
  const TReportContext context(dm);
  const std::string file = dir() + "/BT-4011-0001.txt";
  TReportObject(context, id("BT-4011-0001"), file, true).WriteReport();
  const Lines lines = reportLines(*kx::platform::readFile(file));
  const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
  ASSERT_NE(at("    KENNUNG:"), lines.end());
  EXPECT_EQ(*(at("    KENNUNG:") + 1), "        BT-4011-0001");
  ASSERT_NE(at("        BIOTOPTYP:"), lines.end());
  EXPECT_EQ(*(at("        BIOTOPTYP:") + 1), "            " + kFettwiese);
  EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
