#include "reports/web/http_get.h"

#include <curl/curl.h>

#include <stdexcept>

namespace kx::reportweb {
namespace {

// An answer larger than this is refused rather than held in memory.
constexpr curl_off_t kMaxAnswerBytes = curl_off_t{256} * 1024 * 1024;

size_t collect(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// libcurl's global set-up, once per process, before the first handle.
void initialiseCurl() {
  static const CURLcode once = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (once != CURLE_OK) throw std::runtime_error("Der HTTP-Client kann nicht gestartet werden");
}

}  // namespace

THttpGet::THttpGet(int32_t connectTimeoutMs, int32_t totalTimeoutMs)
    : handle_(nullptr), connectTimeoutMs_(connectTimeoutMs), totalTimeoutMs_(totalTimeoutMs) {
  initialiseCurl();
  handle_ = curl_easy_init();
  if (!handle_) throw std::runtime_error("Der HTTP-Client kann nicht angelegt werden");
}

THttpGet::~THttpGet() { curl_easy_cleanup(static_cast<CURL*>(handle_)); }

THttpAnswer THttpGet::Get(const std::string& url) {
  CURL* curl = static_cast<CURL*>(handle_);
  THttpAnswer answer;
  curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Only http and https, also after a redirect, which is not followed.
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookies on, kept in memory for the run
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs_));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, kMaxAnswerBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (result != CURLE_OK) {
    answer.error = error[0] ? error : curl_easy_strerror(result);
    answer.body.clear();  // a part that arrived before a time limit is no report
    return answer;
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.received = true;
  return answer;
}

}  // namespace kx::reportweb
