// The HTTP side of the stand-in report server, with libmicrohttpd.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstring>
#include <stdexcept>

#include "host/reportserver/report_server.h"

namespace kx::reportserver {

namespace {

constexpr const char* kContentType[] = {"text/html; charset=windows-1252", "text/plain; charset=windows-1252"};

MHD_Result queue(MHD_Connection* connection, unsigned status, const std::string& body, const char* contentType) {
  MHD_Response* response =
      MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
  MHD_add_response_header(response, MHD_HTTP_HEADER_SET_COOKIE, (std::string(kSessionCookie) + "; Path=/").c_str());
  const MHD_Result queued = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return queued;
}

std::string statusBody(int status) { return std::to_string(status) + " Objektreport nicht verfügbar\r\n"; }

}  // namespace

// The HTTP library's callbacks, with access to the server.
struct ServerCallbacks {
  // The request's number becomes its state, for the handler to add its headers.
  static void* logRequest(void* self, const char* uri, MHD_Connection*) {
    return reinterpret_cast<void*>(static_cast<ReportServer*>(self)->record(uri ? uri : ""));
  }

  static MHD_Result handle(void* self, MHD_Connection* connection, const char* url, const char* method,
                           const char*, const char*, size_t* uploadSize, void** requestState) {
    auto& server = *static_cast<ReportServer*>(self);
    if (*requestState) {
      server.noteHeaders(reinterpret_cast<size_t>(*requestState),
                         MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT),
                         MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_COOKIE));
      *requestState = nullptr;  // once per request
    }
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0) {
      if (*uploadSize) {  // take in a body, then refuse
        *uploadSize = 0;
        return MHD_YES;
      }
      return queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, statusBody(405), kContentType[1]);
    }
    const char* kartixId = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "KARTIXID");
    const auto request = readReportRequest(url ? url : "", kartixId ? kartixId : "");
    if (!request) return queue(connection, MHD_HTTP_NOT_FOUND, statusBody(404), kContentType[1]);
    const Answer answer = server.answerFor(*request);
    const char* type = kContentType[request->format == Format::Html ? 0 : 1];
    switch (answer.kind) {
      case Answer::Kind::Stall:
        server.waitForStop();
        return MHD_NO;
      case Answer::Kind::Drop:
        return MHD_NO;
      case Answer::Kind::Status:
        return queue(connection, static_cast<unsigned>(answer.status), statusBody(answer.status), type);
      case Answer::Kind::Page:
      case Answer::Kind::Body:
        return queue(connection, static_cast<unsigned>(answer.status), answer.body, type);
    }
    return MHD_NO;
  }
};

ReportServer::~ReportServer() { stop(); }

void ReportServer::start(uint16_t port) {
  std::lock_guard lock(mutex_);
  if (daemon_) throw std::runtime_error("Der Report-Server läuft bereits (Port " + std::to_string(port_) + ")");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  stopRequested_ = false;
  MHD_Daemon* daemon = MHD_start_daemon(
      MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr, nullptr,
      &ServerCallbacks::handle, this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_URI_LOG_CALLBACK,
      &ServerCallbacks::logRequest, this, MHD_OPTION_END);
  if (!daemon)
    throw std::runtime_error("Der Report-Server kann nicht auf 127.0.0.1:" + std::to_string(port) + " starten");
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
  daemon_ = daemon;
  port_ = info ? info->port : port;
}

void ReportServer::stop() {
  MHD_Daemon* daemon = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (!daemon_) return;
    daemon = daemon_;
    stopRequested_ = true;
  }
  stopping_.notify_all();
  MHD_stop_daemon(daemon);  // joins the connections' threads; none holds the lock
  std::lock_guard lock(mutex_);
  daemon_ = nullptr;
  port_ = 0;
}

}  // namespace kx::reportserver
