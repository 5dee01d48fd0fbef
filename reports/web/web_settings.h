#pragma once
// ReportWeb's settings: the registry values of the user (output directory,
// address prefix of the report server, the two formats, the two timeouts)
// and the installation's host names of the two default address prefixes in
// applicat.ini.
#include <cstdint>
#include <string>

namespace kx::reportweb {

// Registry key and section of every value below.
inline constexpr const char* kRegistryKey = "Software\\nordvik\\kartix\\Velano";
inline constexpr const char* kRegistrySection = "Objektreport";
inline constexpr const char* kValueOutputDir = "Ausgebeverzeichnis";
inline constexpr const char* kValueCallPrefix = "CallPrefix";
inline constexpr const char* kValueHtml = "HtmlReport";
inline constexpr const char* kValueText = "TextReport";
// Milliseconds to wait for the connection, and for the whole answer.
inline constexpr const char* kValueConnectTimeout = "ConnectTimeoutMs";
inline constexpr const char* kValueTotalTimeout = "TimeoutMs";
inline constexpr int32_t kDefaultConnectTimeoutMs = 10000;
inline constexpr int32_t kDefaultTotalTimeoutMs = 60000;

// applicat.ini: [Objektreport] Webserver= (the local web server the dialog
// proposes) and Reportserver= (the back office's server of the run); both
// default to localhost.
inline constexpr const char* kIniSection = "Objektreport";
inline constexpr const char* kIniDialogHost = "Webserver";
inline constexpr const char* kIniRunHost = "Reportserver";
inline constexpr const char* kDefaultHost = "localhost";

// The address prefix the dialog proposes while none is stored:
// http://HOST:8080/cocoon/velano/
std::string DialogCallPrefixDefault();
// The address prefix a run uses while none is stored:
// http://HOST:6789/cocoon/velano/velano_m/html/
std::string RunCallPrefixDefault();

// What a run reads at its start.
struct TWebReportSettings {
  std::string callPrefix;
  std::string outputDir;  // ends with a separator
  bool html = true;
  bool text = true;
  int32_t connectTimeoutMs = kDefaultConnectTimeoutMs;
  int32_t totalTimeoutMs = kDefaultTotalTimeoutMs;
};
TWebReportSettings ReadRunSettings();

// What the dialog shows and stores.
struct TWebReportConfig {
  std::string outputDir;
  std::string callPrefix;
  bool html = true;
  bool text = true;
};
TWebReportConfig ReadDialogConfig();
// False when a value could not be stored.
bool WriteDialogConfig(const TWebReportConfig& config);

// Whether an address uses http or https (the only schemes a report is fetched
// over; file://, ftp:// and the like would let the client read elsewhere).
bool IsHttpAddress(const std::string& address);

}  // namespace kx::reportweb
