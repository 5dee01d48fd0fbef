// The stand-in report server in a build without libmicrohttpd (Windows): it
// holds pages and rules as elsewhere, but cannot listen, and says so.
#include <stdexcept>

#include "host/reportserver/report_server.h"

namespace kx::reportserver {

ReportServer::~ReportServer() = default;

void ReportServer::start(uint16_t) {
  throw std::runtime_error("Der Report-Server ist nicht verfügbar in diesem Build (ohne libmicrohttpd)");
}

void ReportServer::stop() {}

}  // namespace kx::reportserver
