// The stand-in report server of ReportWeb: reportserver start, stop and
// answer, and the expectations on what it received and what it answers.
// One server per process; it serves the pages of the objects of the project
// open when it starts.
#include "host/scenario/commands_reportserver.h"

#include <optional>

#include "host/api/session.h"
#include "host/reportserver/report_pages.h"
#include "host/reportserver/report_server.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {
using reportserver::Answer;
using reportserver::Format;
using reportserver::ReportServer;

ReportServer& server() {
  // Built on first use and kept until the process ends, so the server and its settings outlive a
  // single scenario file. That is why startServer resets them.
  static ReportServer instance;
  return instance;
}

ReportServer& runningServer() {
  // For commands that make sense only with a running server. Start and stop go through server()
  // instead, since they must also work when it is not running.
  if (!server().running()) throw Failure("der Report-Server läuft nicht (reportserver start)");
  return server();
}

// A server still running (from an earlier scenario file) is stopped first.
void startServer(Runner& r, const Words& w) {
  need(w, 2, 3, "reportserver start [PORT]");
  const int64_t port = w.size() == 3 ? integer(w[2], "Port") : 0;
  // Checked on the 64-bit value, before the cast to uint16_t below: 65536 would otherwise wrap to
  // 0 and be taken for the default.
  if (port < 0 || port > 65535) throw Failure("Port 0 bis 65535 erwartet, nicht " + w[2]);
  auto& s = server();
  s.stop();
  // The two empty options stand for every format and every object. Without this reset and the
  // clearing of the requests, answers and counts from an earlier scenario file would carry over
  // into this one.
  s.setAnswer(std::nullopt, std::nullopt, Answer::page());
  s.clearRequests();
  auto& session = host::Session::get();
  // Without an open project the server still starts, with an empty set of objects.
  s.setObjects(session.hasProject() ? reportserver::pagesOfProject(session.project()) : reportserver::ServedObjects{});
  try {
    s.start(static_cast<uint16_t>(port));
  } catch (const std::runtime_error& e) {
    throw Failure(e.what());
  }
  // Read back from the server after the start, so that scenarios can use the variables instead of
  // relying on the number they asked for, which may be 0.
  r.setVariable("REPORTSERVER", s.baseUrl());
  r.setVariable("REPORTSERVER_PORT", std::to_string(s.port()));
  r.report("Report-Server auf " + s.baseUrl());
}

// The fixed words are tried first and anything else must be a number: "404" gives that status,
// while "99" and "600" are refused. The second argument of integer names the words as well, so
// that its message can list every choice.
Answer answerOf(const std::string& word) {
  if (word == "page") return Answer::page();
  if (word == "stall") return Answer::stall();
  if (word == "drop") return Answer::drop();
  if (word == "empty") return Answer::withBody("");
  const int64_t status = integer(word, "Status, page, empty, stall oder drop");
  if (status < 100 || status > 599) throw Failure("HTTP-Status 100 bis 599 erwartet, nicht " + word);
  return Answer::withStatus(static_cast<int>(status));
}

void setAnswer(Runner& r, const Words& w) {
  const char* usage = "reportserver answer html|text|all KENNUNG|all STATUS|page|empty|stall|drop";
  need(w, 5, 5, usage);
  std::optional<Format> format;
  if (w[2] != "all") {
    // formatOf returns an empty option for an unknown word, and an empty option means all formats
    // to setAnswer. Without the test below, a typing error would change the answer for both
    // formats.
    format = reportserver::formatOf(w[2]);
    if (!format) throw Failure(std::string("Aufruf: ") + usage);
  }
  const std::optional<int32_t> id = w[3] == "all" ? std::nullopt : std::optional<int32_t>(r.idOf(w[3]));
  // Demands a running server because a start resets the answers; one set before it would be lost.
  runningServer().setAnswer(format, id, answerOf(w[4]));
}

void reportserverCommand(Runner& r, const Words& w, const Command&) {
  need(w, 2, 5, "reportserver start [PORT] | stop | answer ...");
  if (w[1] == "start") return startServer(r, w);
  if (w[1] == "stop") {
    need(w, 2, 2, "reportserver stop");
    // Uses server() and not runningServer(), so a stop without a start is not turned into a
    // Failure here.
    return server().stop();
  }
  if (w[1] == "answer") return setAnswer(r, w);
  throw Failure("reportserver start [PORT] | stop | answer ... erwartet");
}

}  // namespace

void expectRequest(Runner&, const Words& w) {
  need(w, 3, 3, "expect request PFAD");
  // A copy, so the message lists the same requests that were compared.
  const auto seen = runningServer().requests();
  for (const auto& target : seen)
    if (target == w[2]) return;
  throw Failure("Anfrage " + inQuotes(w[2]) + " erwartet -- gesehen " + joined(seen));
}

void expectRequests(Runner&, const Words& w) {
  need(w, 3, 3, "expect requests N");
  const auto seen = runningServer().requests();
  // Repeated requests for the same path count each time. The size is cast to a signed type, so a
  // negative N simply never matches.
  if (static_cast<int64_t>(seen.size()) != integer(w[2], "Anzahl"))
    throw Failure(w[2] + " Anfragen erwartet -- gesehen " + std::to_string(seen.size()) + ": " + joined(seen));
}

void expectPage(Runner& r, const Words& w) {
  need(w, 5, 5, "expect page DATEI html|text KENNUNG");
  const auto format = reportserver::formatOf(w[3]);
  if (!format) throw Failure("html oder text erwartet, nicht " + w[3]);
  const auto page = runningServer().page(*format, r.idOf(w[4]));
  if (!page) throw Failure("der Report-Server hat keine Seite für " + w[4]);
  const std::string what = "Datei " + w[2] + " gleich der " + w[3] + "-Seite von " + w[4];
  const std::string held = readFile(w[2]);
  // The message gives only the sizes, not the contents. Equal sizes in it mean that the bytes
  // differ at the same length.
  if (held != *page)
    throw Failure(what + " (" + std::to_string(page->size()) + " Bytes) erwartet -- gesehen " +
                  std::to_string(held.size()) + " Bytes, die abweichen");
}

void addReportServerCommands(CommandTable& t) {
  t.add("reportserver",
        "reportserver start [PORT] | reportserver stop\n"
        "reportserver answer html|text|all KENNUNG|all STATUS|page|empty|stall|drop",
        reportserverCommand);
}

}  // namespace kx::scenario
