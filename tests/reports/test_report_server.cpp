// The stand-in report server on its own: what it reads from a request, the
// pages and statuses it answers, its rules, stalled and dropped connections,
// what it records; and the pages it makes of the sample project.
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <optional>
#include <string>
#include <vector>

#include "host/reportserver/report_pages.h"
#include "host/reportserver/report_server.h"
#include "reports/web/http_get.h"
#include "tests/support/host_fixture.h"

namespace {
using kx::reportserver::Answer;
using kx::reportserver::Format;
using kx::reportserver::ReportRequest;
using kx::reportserver::ReportServer;
using kx::reportweb::THttpAnswer;
using kx::reportweb::THttpGet;

TEST(ReportRequestTest, ReadsFormatClassAndIdFromPathAndQuery) {
  struct Case {
    std::string path, kartixId;
    std::optional<ReportRequest> want;
  };
  const Case cases[] = {
      {"/cocoon/velano/html/7660130", "42", ReportRequest{Format::Html, 7660130, 42}},
      {"/cocoon/velano/velano_m/html/text/7660130", "7", ReportRequest{Format::Text, 7660130, 7}},
      {"/text/1", "1", ReportRequest{Format::Text, 1, 1}},
      {"/pdf/7660130", "42", std::nullopt},        // no such format
      {"/html/abc", "42", std::nullopt},           // class is no number
      {"/html/7660130", "", std::nullopt},         // no KARTIXID
      {"/html/7660130", "4x", std::nullopt},       // KARTIXID is no number
      {"/html/7660130", " 42", std::nullopt},      // nor with a blank
      {"/html/7660130/", "42", std::nullopt},      // nothing after the class
      {"/7660130", "42", std::nullopt},            // no format
      {"/html/99999999999", "42", std::nullopt},   // beyond 32 bits
  };
  for (const auto& c : cases) {
    const auto got = kx::reportserver::readReportRequest(c.path, c.kartixId);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.path << "?KARTIXID=" << c.kartixId;
    if (!got) continue;
    EXPECT_EQ(got->format, c.want->format) << c.path;
    EXPECT_EQ(got->classId, c.want->classId) << c.path;
    EXPECT_EQ(got->id, c.want->id) << c.path;
  }
}

// A server with two objects of class 100 whose pages hold what a careless
// client would lose: a NUL byte, CR LF and 8-bit characters.
class ReportServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setObjects({{7, {100, std::string("<p>\xE4\0b</p>\r\n", 12), "Seite 7\r\nzweite Zeile\r\n"}},
                       {8, {100, "<p>acht</p>", "acht"}}});
    server.start();
  }

  std::string url(const std::string& path) const { return server.baseUrl() + path; }
  THttpAnswer get(const std::string& path, int32_t totalMs = 5000) {
    THttpGet client(2000, totalMs);
    return client.Get(url(path));
  }

  ReportServer server;
};

TEST_F(ReportServerTest, AnswersThePageOfTheObjectOrNotFound) {
  struct Case {
    const char* path;
    long status;
    std::optional<std::string> body;
  };
  const Case cases[] = {
      {"/any/prefix/html/100?KARTIXID=7", 200, std::string("<p>\xE4\0b</p>\r\n", 12)},
      {"/text/100?KARTIXID=7", 200, std::string("Seite 7\r\nzweite Zeile\r\n")},
      {"/x/text/100?KARTIXID=8", 200, std::string("acht")},
      {"/html/101?KARTIXID=7", 404, std::nullopt},  // another class
      {"/html/100?KARTIXID=9", 404, std::nullopt},  // unknown object
      {"/html/100", 404, std::nullopt},             // no KARTIXID
      {"/pdf/100?KARTIXID=7", 404, std::nullopt},
  };
  for (const auto& c : cases) {
    const THttpAnswer a = get(c.path);
    ASSERT_TRUE(a.received) << c.path << ": " << a.error;
    EXPECT_EQ(a.status, c.status) << c.path;
    if (c.body) {
      EXPECT_EQ(a.body, *c.body) << c.path;
    }
  }
}

TEST_F(ReportServerTest, RecordsEachRequestAsSentWithItsHeaders) {
  THttpGet client(2000, 5000);
  client.Get(url("/a/html/100?KARTIXID=7"));
  client.Get(url("/a/text/100?KARTIXID=8&x=1"));
  const auto got = server.received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].target, "/a/html/100?KARTIXID=7");
  EXPECT_EQ(got[1].target, "/a/text/100?KARTIXID=8&x=1");
  EXPECT_EQ(got[0].accept, "text/html, */*");
  // The cookie of the first answer comes back with the second request.
  EXPECT_EQ(got[0].cookie, "");
  EXPECT_EQ(got[1].cookie, kx::reportserver::kSessionCookie);
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/a/html/100?KARTIXID=7", "/a/text/100?KARTIXID=8&x=1"}));
  server.clearRequests();
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ReportServerTest, RefusesOtherMethods) {
  CURL* curl = curl_easy_init();
  const std::string target = url("/html/100?KARTIXID=7");
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "x=1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t s, size_t n, void*) { return s * n; });
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  EXPECT_EQ(status, 405);
}

// The rule given last that fits a request decides; a page rule for every
// format and object forgets the others.
TEST_F(ReportServerTest, RulesByFormatAndObjectTheLastThatFitsDecides) {
  struct Rule {
    std::optional<Format> format;
    std::optional<int32_t> id;
    Answer answer;
  };
  struct Case {
    const char* what;
    std::vector<Rule> rules;
    ReportRequest request;
    Answer::Kind kind;
    int status;
  };
  const Case cases[] = {
      {"no rule", {}, {Format::Text, 100, 7}, Answer::Kind::Page, 200},
      {"one format", {{Format::Text, std::nullopt, Answer::withStatus(500)}}, {Format::Text, 100, 8}, Answer::Kind::Status, 500},
      {"other format", {{Format::Text, std::nullopt, Answer::withStatus(500)}}, {Format::Html, 100, 8}, Answer::Kind::Page, 200},
      {"one object", {{std::nullopt, 7, Answer::drop()}}, {Format::Html, 100, 7}, Answer::Kind::Drop, 0},
      {"other object", {{std::nullopt, 7, Answer::drop()}}, {Format::Html, 100, 8}, Answer::Kind::Page, 200},
      {"later wins", {{Format::Text, 7, Answer::withStatus(404)}, {std::nullopt, std::nullopt, Answer::stall()}},
       {Format::Text, 100, 7}, Answer::Kind::Stall, 0},
      {"later page for one object", {{std::nullopt, std::nullopt, Answer::stall()}, {Format::Html, 7, Answer::page()}},
       {Format::Html, 100, 7}, Answer::Kind::Page, 200},
      {"page for all forgets", {{std::nullopt, 7, Answer::drop()}, {std::nullopt, std::nullopt, Answer::page()}},
       {Format::Html, 100, 7}, Answer::Kind::Page, 200},
      {"page of an unknown object", {}, {Format::Html, 100, 9}, Answer::Kind::Status, 404},
  };
  for (const auto& c : cases) {
    server.setAnswer(std::nullopt, std::nullopt, Answer::page());
    for (const auto& r : c.rules) server.setAnswer(r.format, r.id, r.answer);
    const Answer a = server.answerFor(c.request);
    EXPECT_EQ(a.kind, c.kind) << c.what;
    if (c.kind == Answer::Kind::Page || c.kind == Answer::Kind::Status) {
      EXPECT_EQ(a.status, c.status) << c.what;
    }
  }
}

TEST_F(ReportServerTest, ErrorStatusEmptyAndOwnBodiesGoOverTheWire) {
  server.setAnswer(Format::Text, 7, Answer::withStatus(500));
  server.setAnswer(Format::Html, 8, Answer::withBody(""));
  server.setAnswer(Format::Text, 8, Answer::withBody(std::string("a\0\r\nb", 5)));
  const THttpAnswer status = get("/text/100?KARTIXID=7");
  EXPECT_EQ(status.status, 500);
  EXPECT_FALSE(status.ok());
  const THttpAnswer empty = get("/html/100?KARTIXID=8");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "");
  EXPECT_EQ(get("/text/100?KARTIXID=8").body, std::string("a\0\r\nb", 5));
  EXPECT_EQ(get("/html/100?KARTIXID=7").status, 200);  // the others unchanged
}

TEST_F(ReportServerTest, DroppedConnectionGivesNoAnswer) {
  server.setAnswer(std::nullopt, 7, Answer::drop());
  const THttpAnswer a = get("/html/100?KARTIXID=7");
  EXPECT_FALSE(a.received);
  EXPECT_FALSE(a.error.empty());
  EXPECT_EQ(server.requests().size(), 1u);
}

// A stalled request gets nothing until the client's time limit; stopping
// the server releases the connection it still holds.
TEST_F(ReportServerTest, StalledRequestEndsAtTheClientsTimeLimitAndStopReleasesIt) {
  server.setAnswer(Format::Html, std::nullopt, Answer::stall());
  const THttpAnswer a = get("/html/100?KARTIXID=7", 300);
  EXPECT_FALSE(a.received);
  EXPECT_TRUE(a.body.empty());
  EXPECT_TRUE(get("/text/100?KARTIXID=7").ok());  // the other format still answers
  server.stop();
  EXPECT_FALSE(server.running());
}

TEST_F(ReportServerTest, PortTakenOrAlreadyRunningIsRefused) {
  EXPECT_THROW(server.start(), std::runtime_error);
  ReportServer second;
  EXPECT_THROW(second.start(server.port()), std::runtime_error);
  EXPECT_FALSE(second.running());
  // Stopped, it starts again.
  server.stop();
  server.start();
  EXPECT_TRUE(get("/text/100?KARTIXID=8").ok());
}

TEST_F(ReportServerTest, ListensOnTheLoopbackAddress) {
  EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));
  EXPECT_GT(server.port(), 0);
}

// The pages of the sample project: identifier, class, KARTIXID and the
// master record's values, Windows-1252 with CR LF only.
class ReportPagesTest : public kx::testing::HostFixture {};

TEST_F(ReportPagesTest, PagesNameTheObjectInWindows1252WithCrLf) {
  const auto pages = kx::reportserver::pagesOfProject(project());
  const int32_t nsg = id("NSG-MS-002");
  ASSERT_TRUE(pages.count(nsg));
  const auto& page = pages.at(nsg);
  EXPECT_EQ(page.classId, project().objectData(nsg)->classId);
  EXPECT_EQ(page.text.rfind("Objektreport NSG-MS-002\r\n", 0), 0u) << page.text;
  EXPECT_NE(page.text.find("KARTIXID: " + std::to_string(nsg) + "\r\n"), std::string::npos);
  // "Feuchtwiesen mit Kleingewässern": ä as the one byte of Windows-1252.
  EXPECT_NE(page.text.find("Kleingew\xE4ssern"), std::string::npos) << page.text;
  EXPECT_NE(page.html.find("<title>Objektreport NSG-MS-002</title>"), std::string::npos);
  EXPECT_NE(page.html.find("Kleingew\xE4ssern"), std::string::npos);
  for (const std::string* p : {&page.text, &page.html})
    for (size_t i = 0; i < p->size(); ++i)
      if ((*p)[i] == '\n') {
        ASSERT_TRUE(i > 0 && (*p)[i - 1] == '\r') << "LF ohne CR an " << i;
      }
  EXPECT_EQ(pages.size(), project().objectIds().size());
}

}  // namespace
