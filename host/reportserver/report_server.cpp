// What the stand-in report server holds and records. Its HTTP side is
// report_server_http.cpp (libmicrohttpd), or report_server_http_unavailable.cpp
// in a build without that library.
#include "host/reportserver/report_server.h"

#include "foundation/platform/text.h"

namespace kx::reportserver {

const char* formatName(Format format) { return format == Format::Html ? "html" : "text"; }

std::optional<Format> formatOf(const std::string& name) {
  if (name == "html") return Format::Html;
  if (name == "text") return Format::Text;
  return std::nullopt;
}

std::optional<ReportRequest> readReportRequest(const std::string& path, const std::string& kartixId) {
  const size_t classStart = path.rfind('/');
  if (classStart == std::string::npos || classStart == 0) return std::nullopt;
  const size_t formatStart = path.rfind('/', classStart - 1);
  if (formatStart == std::string::npos) return std::nullopt;
  const auto format = formatOf(path.substr(formatStart + 1, classStart - formatStart - 1));
  const auto classId = platform::parseInt32(path.substr(classStart + 1));
  const auto id = platform::parseInt32(kartixId);
  // parseInt32 trims blanks; the path and the query hold none.
  if (!format || !classId || !id || kartixId.find(' ') != std::string::npos ||
      path.find(' ', classStart) != std::string::npos)
    return std::nullopt;
  return ReportRequest{*format, *classId, *id};
}

bool ReportServer::running() const {
  std::lock_guard lock(mutex_);
  return daemon_ != nullptr;
}

uint16_t ReportServer::port() const {
  std::lock_guard lock(mutex_);
  return port_;
}

std::string ReportServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

void ReportServer::setObjects(ServedObjects objects) {
  std::lock_guard lock(mutex_);
  objects_ = std::move(objects);
}

void ReportServer::setAnswer(std::optional<Format> format, std::optional<int32_t> id, Answer answer) {
  std::lock_guard lock(mutex_);
  if (!format && !id && answer.kind == Answer::Kind::Page)
    rules_.clear();
  else
    rules_.push_back({format, id, std::move(answer)});
}

Answer ReportServer::answerFor(const ReportRequest& request) const {
  std::lock_guard lock(mutex_);
  Answer chosen = Answer::page();
  for (const Rule& rule : rules_)
    if ((!rule.format || *rule.format == request.format) && (!rule.id || *rule.id == request.id)) chosen = rule.answer;
  if (chosen.kind != Answer::Kind::Page) return chosen;
  const auto it = objects_.find(request.id);
  if (it == objects_.end() || it->second.classId != request.classId) return Answer::withStatus(404);
  return Answer{Answer::Kind::Page, 200, request.format == Format::Html ? it->second.html : it->second.text};
}

std::optional<std::string> ReportServer::page(Format format, int32_t id) const {
  std::lock_guard lock(mutex_);
  const auto it = objects_.find(id);
  if (it == objects_.end()) return std::nullopt;
  return format == Format::Html ? it->second.html : it->second.text;
}

std::vector<std::string> ReportServer::requests() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> targets;
  for (const auto& r : requests_) targets.push_back(r.target);
  return targets;
}

std::vector<ReceivedRequest> ReportServer::received() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ReportServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

size_t ReportServer::record(const std::string& target) {
  std::lock_guard lock(mutex_);
  requests_.push_back({target, {}, {}});
  return requests_.size();
}

void ReportServer::noteHeaders(size_t number, const char* accept, const char* cookie) {
  std::lock_guard lock(mutex_);
  if (number == 0 || number > requests_.size()) return;  // forgotten meanwhile
  requests_[number - 1].accept = accept ? accept : "";
  requests_[number - 1].cookie = cookie ? cookie : "";
}

void ReportServer::waitForStop() {
  std::unique_lock lock(mutex_);
  stopping_.wait(lock, [this] { return stopRequested_; });
}

}  // namespace kx::reportserver
