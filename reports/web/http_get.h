#pragma once
// The HTTP client of a report run: plain GET requests over http and https
// only, header Accept "text/html, */*", cookies kept for the run, no proxy,
// no authentication, the client's default user agent, and time limits for
// the connection and the whole answer. One client serves one run.
#include <cstdint>
#include <string>

namespace kx::reportweb {

struct THttpAnswer {
  bool received = false;  // an answer with a status arrived
  long status = 0;        // its HTTP status
  std::string body;       // its body, byte for byte
  std::string error;      // why nothing (usable) arrived
  // A report arrived: a 2xx answer.
  bool ok() const { return received && status >= 200 && status < 300; }
};

class THttpGet {
 public:
  THttpGet(int32_t connectTimeoutMs, int32_t totalTimeoutMs);
  ~THttpGet();
  THttpGet(const THttpGet&) = delete;
  THttpGet& operator=(const THttpGet&) = delete;

  // Sends the request and waits for the whole answer or a time limit. Never throws
  // for a failed request: the answer says what happened.
  THttpAnswer Get(const std::string& url);

 private:
  void* handle_;  // the client's handle
  int32_t connectTimeoutMs_;
  int32_t totalTimeoutMs_;
};

}  // namespace kx::reportweb
