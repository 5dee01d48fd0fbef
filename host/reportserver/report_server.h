#pragma once
// The stand-in report server: what the back office's report server is to
// ReportWeb, on 127.0.0.1 only. It answers GET …/html/CLASS?KARTIXID=ID and
// …/text/CLASS?KARTIXID=ID with the page it holds for that object (any path
// before the format is accepted), records every request it receives, and can
// be told, per format and per object, to answer an error status, an empty
// body, a body of its own, to stall (hold the connection without answering
// until the server stops) or to drop the connection.
//
// The server knows no project: its pages are given to it (report_pages.h
// makes them from the open project). Requests are served on threads of the
// HTTP library; every member function may be called from any thread.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace kx::reportserver {

enum class Format { Html, Text };

// "html" or "text"; the format of such a word, nullopt for another.
const char* formatName(Format format);
std::optional<Format> formatOf(const std::string& name);

// One object the server reports on: its class (a request naming another
// class is not found) and its two pages, the bytes as they are sent.
struct ServedObject {
  int32_t classId = 0;
  std::string html;
  std::string text;
};
using ServedObjects = std::map<int32_t, ServedObject>;  // by KARTIXID

// How the server answers.
struct Answer {
  enum class Kind {
    Page,    // the object's page (404 for an unknown object)
    Status,  // `status` with a short body
    Body,    // 200 with `body`, byte for byte (empty: an empty answer)
    Stall,   // no answer until the server stops
    Drop,    // the connection is closed without an answer
  };
  Kind kind = Kind::Page;
  int status = 200;
  std::string body;

  static Answer page() { return {}; }
  static Answer withStatus(int status) { return {Kind::Status, status, {}}; }
  static Answer withBody(std::string body) { return {Kind::Body, 200, std::move(body)}; }
  static Answer stall() { return {Kind::Stall, 0, {}}; }
  static Answer drop() { return {Kind::Drop, 0, {}}; }
};

// What a request asks for, read from its path and query.
struct ReportRequest {
  Format format = Format::Html;
  int32_t classId = 0;
  int32_t id = 0;
};
// Reads "…/FORMAT/CLASS" and the query value of KARTIXID ("KARTIXID=42");
// nullopt when the path or the query is not of that shape.
std::optional<ReportRequest> readReportRequest(const std::string& path, const std::string& kartixId);

// One request as received: its target (path and query as sent) and the
// headers a report client is judged by.
struct ReceivedRequest {
  std::string target;
  std::string accept;  // the Accept header
  std::string cookie;  // the Cookie header
};

// Every answer sets this cookie, so that a client that keeps cookies sends
// it back with its next request.
inline constexpr const char* kSessionCookie = "KXREPORT=1";

class ReportServer {
 public:
  ReportServer() = default;
  ~ReportServer();
  ReportServer(const ReportServer&) = delete;
  ReportServer& operator=(const ReportServer&) = delete;

  // Listens on 127.0.0.1 at the port (0: a free port the system picks).
  // Throws std::runtime_error when it cannot (the port is taken, say), or
  // when it is already running.
  void start(uint16_t port = 0);
  // Releases stalled connections and stops; nothing happens when stopped.
  void stop();
  bool running() const;
  uint16_t port() const;
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;

  void setObjects(ServedObjects objects);
  // How to answer requests of a format (nullopt: both) for an object
  // (nullopt: every object). The rule given last that fits a request decides;
  // Answer::page() for every format and object forgets the earlier rules.
  void setAnswer(std::optional<Format> format, std::optional<int32_t> id, Answer answer);
  // The answer a request would get now (the rules applied, the page looked up).
  Answer answerFor(const ReportRequest& request) const;
  // The page the server holds for an object and format; nullopt when none.
  std::optional<std::string> page(Format format, int32_t id) const;

  // Request targets as received (path and query: "/x/html/7?KARTIXID=1"), in order.
  std::vector<std::string> requests() const;
  // The same with their headers.
  std::vector<ReceivedRequest> received() const;
  void clearRequests();

 private:
  struct Rule {
    std::optional<Format> format;
    std::optional<int32_t> id;
    Answer answer;
  };
  friend struct ServerCallbacks;  // the HTTP library's callbacks (report_server.cpp)
  // A request arrived: its number (from 1) for noteHeaders.
  size_t record(const std::string& target);
  void noteHeaders(size_t number, const char* accept, const char* cookie);
  // Blocks until the server stops.
  void waitForStop();

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopRequested_ = false;
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
  ServedObjects objects_;
  std::vector<Rule> rules_;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace kx::reportserver
