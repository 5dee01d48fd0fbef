// ReportWeb driven by the substitute host against the stand-in report
// server: the run over the selected objects with its count and files, the
// answers that leave no file, stalled and dropped connections, file names
// from identifiers, the checks before the first request, the default address
// and the configuration dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/platform/file_names.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"
#include "host/reportserver/report_pages.h"
#include "host/reportserver/report_server.h"
#include "reports/web/frm_obj_rep_config.h"
#include "reports/web/report_run.h"
#include "reports/web/web_settings.h"
#include "tests/support/host_fixture.h"

namespace {
namespace fs = std::filesystem;
using kx::hostui::FormAction;
using kx::hostui::FormScript;
using kx::reportserver::Answer;
using kx::reportserver::Format;
namespace rw = kx::reportweb;

constexpr const char* kLib = "ReportWeb.dll";
// The default selection of run(). With both formats switched on it leads to six requests and six
// files.
const std::vector<std::string> kThree = {"BT-4011-0001", "BT-4011-0002", "BT-4011-0003"};

// Fixture with a local report server. SetUp stores the output directory and the server's address
// as settings. A test then changes answers, settings or identifiers and calls run(), which selects
// the objects, starts ObjektReport and returns the messages. Files are compared with what the
// server holds for the same object.
class ReportWebTest : public kx::testing::HostFixture {
 protected:
  std::vector<std::string> plugins() const override { return {kLib}; }

  void SetUp() override {
    HostFixture::SetUp();
    outDir = dir() + "/Reports";
    fs::create_directory(outDir);
    // Stored without a slash at the end, while the messages show the directory with one. done()
    // adds it for that reason.
    setString(rw::kValueOutputDir, outDir);
    servePages();
  }
  void TearDown() override {
    // Stopped first, so that no request is being answered while the host is taken down.
    server.stop();
    HostFixture::TearDown();
  }

  // The server with the pages of the project as it is now, the stored
  // prefix pointing at it.
  void servePages() {
    // Also reached from SetUp before the first start, so stop() has to accept a server that is not
    // running. Tests that change identifiers call servePages() again, because the pages are taken
    // from the project at this moment.
    server.stop();
    server.setObjects(kx::reportserver::pagesOfProject(project()));
    server.start();
    // Written after start(), so that the stored address is that of the running server.
    setString(rw::kValueCallPrefix, server.baseUrl() + "/cocoon/velano/");
  }

  static kx::platform::SettingsStore store() { return kx::platform::SettingsStore::currentUser(); }
  static void setString(const char* name, const std::string& value) {
    // ASSERT_TRUE needs a function that returns void. On failure it leaves only this helper, and
    // the calling test goes on with the failure recorded.
    ASSERT_TRUE(store().writeString(rw::kRegistryKey, rw::kRegistrySection, name, value));
  }
  static std::optional<std::string> stored(const char* name) {
    // The result is empty when the value does not exist, which keeps "never stored" apart from a
    // stored empty text.
    return store().value(rw::kRegistryKey, rw::kRegistrySection, name);
  }

  void select(const std::vector<std::string>& kennungen) {
    // Starts from an empty selection, so an empty list means that nothing is selected. The case
    // "no selection" relies on this.
    project().deselectAll();
    for (const auto& k : kennungen) project().select(id(k));
  }
  // ObjektReport on the selection; its messages.
  std::vector<std::string> run(const std::vector<std::string>& kennungen = kThree) {
    select(kennungen);
    // Cleared after selecting and before the call, so the returned list holds the messages of this
    // run only.
    ui().clearTranscript();
    // The call reports kTrue for refused and failed runs as well. Tests have to judge by the
    // returned messages.
    EXPECT_EQ(call(kLib, "ObjektReport"), kx::kTrue);
    kx::testing::expectNoUiViolations(ui());
    return ui().messages();
  }
  std::string done(int selected, int reports) const {
    // The two numbers are the selected objects and the reports saved. They differ by format and by
    // failures: three objects with one answer missing give 3 and 5.
    return "Information: " + rw::DoneText(selected, reports, outDir + "/");
  }
  std::string out(const std::string& name) const { return outDir + "/" + name; }
  // Only for objects among the served pages, as the optional is dereferenced directly. The
  // identifier must be the object's current one.
  std::string page(Format format, const std::string& kennung) { return *server.page(format, id(kennung)); }
  std::vector<std::string> filesInOut() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(outDir)) names.push_back(e.path().filename().string());
    // The directory is read in no fixed order, so callers compare with sorted lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  kx::reportserver::ReportServer server;
  std::string outDir;
};

TEST_F(ReportWebTest, ThreeObjectsBothFormatsGiveSixFilesEqualToTheAnswers) {
  // Three objects in two formats make six reports.
  EXPECT_EQ(run(), std::vector<std::string>{done(3, 6)});
  for (const auto& k : kThree) {
    // readFile returns an optional, so a missing file compares unequal to the page and fails the
    // check without being dereferenced.
    EXPECT_EQ(kx::platform::readFile(out(k + ".html")), page(Format::Html, k)) << k;
    EXPECT_EQ(kx::platform::readFile(out(k + ".txt")), page(Format::Text, k)) << k;
  }
  EXPECT_EQ(filesInOut().size(), 6u);
  // Both formats per object, in selection order, each addressed by class and id.
  const auto got = server.received();
  // Asserted because fixed positions are read below.
  ASSERT_EQ(got.size(), 6u);
  const std::string cls = std::to_string(project().objectData(id(kThree[1]))->classId);
  // Each object takes two requests, so positions 2 and 3 belong to the second one, HTML before
  // text. The target is the path of the stored prefix, then the format, the class id and the
  // object id as KARTIXID.
  EXPECT_EQ(got[2].target, "/cocoon/velano/html/" + cls + "?KARTIXID=" + std::to_string(id(kThree[1])));
  EXPECT_EQ(got[3].target, "/cocoon/velano/text/" + cls + "?KARTIXID=" + std::to_string(id(kThree[1])));
  for (const auto& r : got) EXPECT_EQ(r.accept, "text/html, */*");
  // Cookies are kept for the run: every request after the first sends the server's.
  for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i].cookie, kx::reportserver::kSessionCookie);
}

// Answers that are no report leave no file and are not counted; the run goes on.
TEST_F(ReportWebTest, AnswersThatAreNoReportLeaveNoFileAndNoCount) {
  struct Case {
    const char* what;
    Answer answer;
  };
  const Case cases[] = {
      {"404", Answer::withStatus(404)},
      {"500", Answer::withStatus(500)},
      {"empty 200", Answer::withBody("")},
      {"dropped", Answer::drop()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the files of the previous round, which would otherwise satisfy the exists checks.
    // filesInOut() returns a finished list, so deleting inside the loop does not disturb it.
    for (const auto& name : filesInOut()) fs::remove(out(name));
    // Two empty values address all formats and objects. The next line then changes the answer for
    // a single page.
    server.setAnswer(std::nullopt, std::nullopt, Answer::page());
    server.setAnswer(Format::Text, id("BT-4011-0002"), c.answer);
    // The number of selected objects stays 3 while the reports drop from 6 to 5.
    EXPECT_EQ(run(), std::vector<std::string>{done(3, 5)});
    // Only the affected file is missing. The other format of the same object and the next object's
    // text show that the run went on.
    EXPECT_FALSE(fs::exists(out("BT-4011-0002.txt")));
    EXPECT_TRUE(fs::exists(out("BT-4011-0002.html")));
    EXPECT_TRUE(fs::exists(out("BT-4011-0003.txt")));
  }
}

TEST_F(ReportWebTest, BodyWithNulBytesAndCrLfIsStoredUnchanged) {
  // The length is given because the constructor without it would stop at the first zero byte,
  // after nine characters. The 23 bytes include two zero bytes, a lone \xFC that is not valid
  // UTF-8, and a reversed line end, so decoding or newline conversion would alter the content.
  const std::string body("Zeile 1\r\n\0Zeile\x00 2\r\n\xFC\n\r", 23);
  server.setAnswer(Format::Html, id("BT-4011-0001"), Answer::withBody(body));
  // Only the HTML answer is replaced. The text report comes as usual, which makes two.
  EXPECT_EQ(run({"BT-4011-0001"}), std::vector<std::string>{done(1, 2)});
  EXPECT_EQ(kx::platform::readFile(out("BT-4011-0001.html")), body);
}

// A silent server costs the time limit, not the host: the run ends and
// counts what arrived.
TEST_F(ReportWebTest, StalledServerEndsAtTheTimeLimitCountingWhatArrived) {
  // Sets the limit explicitly, so that the length of the test does not depend on the default.
  setString(rw::kValueTotalTimeout, "300");
  server.setAnswer(Format::Html, id("BT-4011-0002"), Answer::stall());
  // Only the stalled request is lost. Those after it still succeed, so one stall does not use up
  // the time of the whole run.
  EXPECT_EQ(run(), std::vector<std::string>{done(3, 5)});
  EXPECT_FALSE(fs::exists(out("BT-4011-0002.html")));
  EXPECT_TRUE(fs::exists(out("BT-4011-0002.txt")));
}

// Nothing listening: the connection fails at once, no report counts.
TEST_F(ReportWebTest, NoServerGivesNoReports) {
  server.stop();
  // The stored prefix still names the stopped server. Even without a single report the run ends
  // with the normal count message, not with an error.
  EXPECT_EQ(run(), std::vector<std::string>{done(3, 0)});
  EXPECT_TRUE(filesInOut().empty());
}

TEST_F(ReportWebTest, AnEarlierFileIsReplacedWhole) {
  // Writing over the old file in place would leave the tail of these 10000 bytes behind a shorter
  // page.
  kx::test::writeBytes(out("BT-4011-0001.txt"), std::string(10000, 'x'));
  run({"BT-4011-0001"});
  EXPECT_EQ(kx::platform::readFile(out("BT-4011-0001.txt")), page(Format::Text, "BT-4011-0001"));
}

// File names from identifiers: made safe, inside the output directory; no
// file of a run is replaced later in the same run.
TEST_F(ReportWebTest, FileNamesFromIdentifiersStayInTheDirectoryAndAreNeverReused) {
  // Looked up before the renaming, since id() searches by identifier. Two objects are about to
  // have an empty one.
  const int32_t a = id("BT-4011-0001"), b = id("BT-4011-0002"), c = id("BT-4011-0003"), d = id("BT-4011-0004");
  const int32_t e = id("BT-4011-0005"), f = id("BT-4011-0006");
  project().setKennung(a, "");
  project().setKennung(b, "");
  project().setKennung(c, "../../x");
  project().setKennung(d, "Doppelt");
  project().setKennung(e, "doppelt");
  project().setKennung(f, "Grünland");  // UTF-8 file names here
  // The pages have to be rebuilt after the renaming, because the contents are compared with them
  // below.
  servePages();
  const std::vector<int32_t> ids = {a, b, c, d, e, f};
  // Selected by id and not through run(), which takes identifiers and could not tell the two empty
  // ones apart.
  project().deselectAll();
  for (int32_t i : ids) project().select(i);
  ui().clearTranscript();
  call(kLib, "ObjektReport");
  // Six objects in two formats: every name collision was resolved and no report was dropped.
  EXPECT_EQ(ui().messages(), std::vector<std::string>{done(6, 12)});
  const std::string sa = std::to_string(a), sb = std::to_string(b), se = std::to_string(e);
  const std::string safe = kx::platform::safeFileName("../../x");
  // Objects without an identifier are named by their id. "doppelt" comes after "Doppelt" and
  // differs only in case, so both of its files get the id appended.
  std::vector<std::string> want = {sa + ".html", sa + ".txt", sb + ".html", sb + ".txt", safe + ".html", safe + ".txt",
                                   "Doppelt.html", "Doppelt.txt", "doppelt_" + se + ".html", "doppelt_" + se + ".txt",
                                   "Grünland.html", "Grünland.txt"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(filesInOut(), want);
  // One level above the output directory, where a path with ".." could lead.
  EXPECT_FALSE(fs::exists(dir() + "/x.html"));
  // The names alone do not show whose page a file holds, so one file named by id and one with an
  // appended id are compared with their own object's page.
  EXPECT_EQ(kx::platform::readFile(out(sb + ".txt")), *server.page(Format::Text, b));
  EXPECT_EQ(kx::platform::readFile(out("doppelt_" + se + ".html")), *server.page(Format::Html, e));
}

TEST(ReportWebNamesTest, ANameWrittenInTheRunGetsTheKartixId) {
  // BaseFor() takes the identifier and the object id and returns a name without extension.
  // Written() is told the complete file name, and later calls of BaseFor() avoid it.
  rw::TOutputNames names;
  EXPECT_EQ(names.BaseFor("A", 7), "A");
  names.Written("A.txt");  // only the text file of A
  // One file of either format blocks the base name for both, whatever the case of the letters. "a"
  // therefore becomes "a_8".
  EXPECT_EQ(names.BaseFor("a", 8), "a_8");
  names.Written("a_8.html");
  // A name made with a suffix can itself be taken: "A_8" meets the earlier "a_8.html" and gets the
  // next id.
  EXPECT_EQ(names.BaseFor("A_8", 9), "A_8_9");
  EXPECT_EQ(names.BaseFor("", 10), "10");
  names.Written("10.html");
  // An identifier may look like the id used for an object without one. The file "10.html" exists
  // by now, so the second object gets "10_11".
  EXPECT_EQ(names.BaseFor("10", 11), "10_11");
  EXPECT_EQ(names.BaseFor("B", 12), "B");
}

// The generic attribute hook with ReportWeb's 8-bit texts: at most the
// buffer's capacity, bytes as they are.
TEST_F(ReportWebTest, AttributeHookCopiesEightBitTextUpToTheCapacity) {
  struct Case {
    const char* source;
    intptr_t capacity;
    std::string want;
  };
  // The capacity leaves out the terminator: with 3 the text "Wie" takes four bytes in the buffer,
  // and with 0 only the null is written. In the last entry the escape \xFC ends before the n,
  // which is no hexadecimal digit.
  const Case cases[] = {
      {"Wiese", 10, "Wiese"},
      {"Wiese", 3, "Wie"},
      {"Wiese", 0, ""},
      {"Gr\xFCnland", 3, "Gr\xFC"},  // one byte per character
  };
  for (const auto& c : cases) {
    char buffer[16];
    // A known filler makes bytes written outside the expected text visible.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(call(kLib, "AttributeEventHandlingFunction", reinterpret_cast<intptr_t>(c.source),
                   reinterpret_cast<intptr_t>(buffer), c.capacity),
              kx::kTrue);
    EXPECT_EQ(std::string(buffer), c.want) << c.source << " " << c.capacity;
    // The terminator stands at want.size(), so the byte after it must still be the filler. For
    // "Wiese" with capacity 10 this also shows that the rest of the buffer is not padded.
    EXPECT_EQ(buffer[c.want.size() + 1], '#') << "nichts hinter der Null";
  }
  for (const char* name : {"GeneralEventHandlingFunction", "TableEventHandlingFunction", "ButtonEventHandlingFunction",
                           "IteratorEventHandlingFunction"})
    EXPECT_EQ(call(kLib, name), kx::kTrue) << name;
}

// Checks before the first request: each refuses the run with a warning and
// sends nothing.
TEST_F(ReportWebTest, RunsThatCannotWorkAreRefusedBeforeAnyRequest) {
  // The values are the settings that differ from a working configuration in this case. The message
  // is the complete text expected.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> values;
    std::vector<std::string> selection;
    std::string message;
  };
  const std::string missing = dir() + "/fehlt";
  const std::string notADir = dir() + "/datei";
  kx::test::writeBytes(notADir, "x");
  // The stored directories have no slash at the end, but the messages name them with one.
  const Case cases[] = {
      {"no selection", {}, {}, "Warning: Keine Objekte selektiert!"},
      {"no format", {{rw::kValueHtml, "0"}, {rw::kValueText, "0"}}, kThree, "Warning: Kein Ausgabeformat definiert!"},
      {"missing directory", {{rw::kValueOutputDir, missing}}, kThree,
       "Warning: " + rw::MissingDirText(missing + "/")},
      {"directory is a file", {{rw::kValueOutputDir, notADir}}, kThree,
       "Warning: " + rw::MissingDirText(notADir + "/")},
      {"file address", {{rw::kValueCallPrefix, "file:///etc/"}}, kThree,
       "Warning: " + rw::NoHttpText("file:///etc/")},
      {"ftp address", {{rw::kValueCallPrefix, "ftp://127.0.0.1/"}}, kThree,
       "Warning: " + rw::NoHttpText("ftp://127.0.0.1/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Settings outlive a round. Without this reset the case "no format" would leave both formats
    // off and hide what the later cases are meant to show.
    setString(rw::kValueHtml, "1");
    setString(rw::kValueText, "1");
    setString(rw::kValueOutputDir, outDir);
    setString(rw::kValueCallPrefix, server.baseUrl() + "/");
    for (const auto& [name, value] : c.values) setString(name, value);
    EXPECT_EQ(run(c.selection), std::vector<std::string>{c.message});
    // Nothing clears the server's list between rounds, so a request from any earlier case would
    // also show up here.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(filesInOut().empty());
    // The run only reports a missing directory. Creating one is left to the configuration dialog.
    EXPECT_FALSE(fs::exists(missing));
  }
}

TEST_F(ReportWebTest, OneFormatOnlyFetchesOnlyIt) {
  setString(rw::kValueHtml, "0");
  // With HTML switched off the same three objects give three reports.
  EXPECT_EQ(run(), std::vector<std::string>{done(3, 3)});
  EXPECT_EQ(filesInOut(), (std::vector<std::string>{"BT-4011-0001.txt", "BT-4011-0002.txt", "BT-4011-0003.txt"}));
}

// A file that cannot be written ends the run with an error, no count message.
TEST_F(ReportWebTest, AFileThatCannotBeWrittenEndsTheRun) {
  fs::create_directory(out("BT-4011-0002.html"));  // a directory where the file belongs
  // This is the only message, so the count text is not shown after the error.
  EXPECT_EQ(run(), std::vector<std::string>{"Error: " + rw::WriteFailedText(out("BT-4011-0002.html"))});
  EXPECT_TRUE(fs::exists(out("BT-4011-0001.txt")));
  EXPECT_FALSE(fs::exists(out("BT-4011-0002.txt")));
  EXPECT_FALSE(fs::exists(out("BT-4011-0003.html")));
  // HTML and text of the first object and HTML of the second. The third answer was fetched before
  // its file failed, and nothing was requested afterwards.
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(ReportWebTest, TheCallbackOutsideARunDoesNothing) {
  char kennung[129] = "BT-4011-0001";
  // Carries the class and id of a real object, so the call is ignored because no run is active and
  // not because the data names no object.
  TKXObjectData data{3, 0, 0, 0, kennung, project().objectData(id("BT-4011-0001"))->classId, id("BT-4011-0001")};
  EXPECT_EQ(call(kLib, "ObjektReportOneObject", reinterpret_cast<intptr_t>(&data)), kx::kTrue);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(ui().messages().empty());
}

// Without a stored prefix the run asks the back office's server named in
// applicat.ini, on port 6789 below /cocoon/velano/velano_m/html/.
TEST_F(ReportWebTest, WithoutAStoredPrefixTheRunUsesTheBackOfficeDefault) {
  // SetUp stored a prefix, so it has to be deleted for the default to be used.
  ASSERT_TRUE(store().deleteValue(rw::kRegistryKey, rw::kRegistrySection, rw::kValueCallPrefix));
  kx::platform::IniFile ini(project().verfahrenDir() + "/applicat.ini");
  ASSERT_TRUE(ini.writeString(rw::kIniSection, rw::kIniRunHost, "127.0.0.1"));
  EXPECT_EQ(rw::RunCallPrefixDefault(), "http://127.0.0.1:6789/cocoon/velano/velano_m/html/");
  // The server from SetUp is still running and must be stopped before it can start on another
  // port.
  server.stop();
  try {
    // The default address has a fixed port, so the server must listen on exactly that one. If
    // another program holds it, the test is skipped instead of failing.
    server.start(6789);
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "Port 6789 ist belegt";
  }
  run({"BT-4011-0001"});
  const std::string obj = std::to_string(id("BT-4011-0001"));
  const std::string cls = std::to_string(project().objectData(id("BT-4011-0001"))->classId);
  // The default prefix already ends in "html/" and the run appends its own format part. This gives
  // "html/html/" for HTML and "html/text/" for text.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/cocoon/velano/velano_m/html/html/" + cls + "?KARTIXID=" + obj,
                                                         "/cocoon/velano/velano_m/html/text/" + cls + "?KARTIXID=" + obj}));
}

TEST_F(ReportWebTest, DefaultHostsComeFromApplicatIniElseLocalhost) {
  // The dialog and the run have separate defaults, which differ in host entry, port and path. A
  // change to one must not be carried over to the other.
  EXPECT_EQ(rw::DialogCallPrefixDefault(), "http://localhost:8080/cocoon/velano/");
  EXPECT_EQ(rw::RunCallPrefixDefault(), "http://localhost:6789/cocoon/velano/velano_m/html/");
  kx::platform::IniFile ini(project().verfahrenDir() + "/applicat.ini");
  ASSERT_TRUE(ini.writeString(rw::kIniSection, rw::kIniDialogHost, "web.local"));
  ASSERT_TRUE(ini.writeString(rw::kIniSection, rw::kIniRunHost, "velano.amt.de"));
  // The same functions were called before the entries were written, so the file has to be read
  // again on each call and not remembered.
  EXPECT_EQ(rw::DialogCallPrefixDefault(), "http://web.local:8080/cocoon/velano/");
  EXPECT_EQ(rw::RunCallPrefixDefault(), "http://velano.amt.de:6789/cocoon/velano/velano_m/html/");
}

// The configuration dialog.
class ReportWebConfigTest : public ReportWebTest {
 protected:
  // Runs the dialog with the steps; the form's result.
  void configure(std::vector<FormAction> steps) {
    // Forms and messages are read by position or as a whole list afterwards, so they must belong
    // to this dialog only.
    ui().clearTranscript();
    ui().queueForm({"TfrmObjRepConfig", std::move(steps)});
    EXPECT_EQ(call(kLib, "ObjektReportConfig"), kx::kTrue);
  }
  static FormAction set(const std::string& control, const std::string& text) {
    return {FormAction::Type::SetText, control, text, -1};
  }
  static FormAction expect(const std::string& control, const std::string& text) {
    // A mismatch does not fail the test by itself. It is collected, and the test has to ask for it
    // with takeCheckFailures().
    return {FormAction::Type::Expect, control, text, -1};
  }
  static FormAction click(const std::string& control) { return {FormAction::Type::Click, control, "", -1}; }
};

TEST_F(ReportWebConfigTest, ShowsTheDefaultsWhileNothingIsStored) {
  // SetUp stored both values, and they would be shown in place of the defaults.
  for (const char* name : {rw::kValueOutputDir, rw::kValueCallPrefix})
    store().deleteValue(rw::kRegistryKey, rw::kRegistrySection, name);
  configure({expect("editOutputDir", project().projectDir() + "/"),
             expect("editCallPrefix", "http://localhost:8080/cocoon/velano/"), expect("cbHtml", "checked"),
             expect("cbtxt", "checked"), click("btnCancel")});
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  EXPECT_EQ(ui().forms().size(), 1u);
  // Cancelling must not store the defaults that were on display. Otherwise the run would use the
  // dialog's address instead of its own default.
  EXPECT_FALSE(stored(rw::kValueCallPrefix));
}

TEST_F(ReportWebConfigTest, SpeichernStoresTheValuesWithASlashAfterThePrefix) {
  // Only the last level is missing, which Speichern creates. Two missing levels are refused, as
  // the next test shows.
  const std::string newDir = dir() + "/Neu";
  // cbHtml opens ticked, so the click unticks it and "0" is stored, while the untouched text
  // format keeps "1".
  configure({set("editOutputDir", newDir), set("editCallPrefix", "https://velano.example/cocoon/velano"),
             click("cbHtml"), click("btnOK")});
  EXPECT_TRUE(fs::is_directory(newDir));
  EXPECT_EQ(stored(rw::kValueCallPrefix), "https://velano.example/cocoon/velano/");
  // Unlike the prefix, the directory is stored as typed, without a slash at the end.
  EXPECT_EQ(stored(rw::kValueOutputDir), newDir);
  EXPECT_EQ(stored(rw::kValueHtml), "0");
  EXPECT_EQ(stored(rw::kValueText), "1");
  EXPECT_TRUE(ui().messages().empty());
}

// What Speichern refuses: the dialog stays open with an error, nothing is
// stored (the script then cancels it).
TEST_F(ReportWebConfigTest, SpeichernRefusesOtherSchemesAndDirectoriesItCannotCreate) {
  struct Case {
    const char* what;
    std::string dir, prefix, message;
  };
  // In "two levels missing" the parent a does not exist either, so b cannot be created in one
  // step. An address without a scheme is refused like one with a foreign scheme.
  const Case cases[] = {
      {"file address", outDir, "file:///etc/", rw::kNotHttpPrefixText},
      {"no scheme", outDir, "velano.example/cocoon/", rw::kNotHttpPrefixText},
      {"two levels missing", dir() + "/a/b", "http://h/", rw::kDirNotCreatedText},
      {"empty directory", "", "http://h/", rw::kDirNotCreatedText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A known earlier value, so that the last check of the round can tell "unchanged" from
    // "overwritten".
    setString(rw::kValueCallPrefix, "http://vorher/");
    configure({set("editOutputDir", c.dir), set("editCallPrefix", c.prefix), click("btnOK")});
    EXPECT_EQ(ui().messages(), std::vector<std::string>{std::string("Error: ") + c.message});
    // The transcript shows the form being cancelled after the script ran out, which proves that
    // the refused click did not close it.
    EXPECT_NE(ui().forms().at(0).find("Abbrechen"), std::string::npos) << ui().forms().at(0);
    EXPECT_EQ(stored(rw::kValueCallPrefix), "http://vorher/");
  }
  // A refused directory must not leave its upper level behind.
  EXPECT_FALSE(fs::exists(dir() + "/a"));
}

TEST_F(ReportWebConfigTest, TheDirectoryPickerReplacesTheOutputDirectory) {
  // Queued before the dialog runs, because the picker opens when the script clicks Button1.
  ui().queueDirectory(dir() + "/Gewaehlt");
  // The new text is checked while the dialog is still open, since cancelling stores nothing that
  // could be read later.
  configure({click("Button1"), expect("editOutputDir", dir() + "/Gewaehlt"), click("btnCancel")});
  EXPECT_TRUE(ui().takeCheckFailures().empty());
}

}  // namespace
