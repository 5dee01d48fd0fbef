#pragma once
// The check-in launcher "VELANO Check-In": after an export it lets the back
// office's check-in program make a trial run on the exchange set, judges the
// run by the program's log file, and only after a clean trial makes the real
// run. Login, server, database and the two program paths are kept in the
// per-user settings store; the password only sealed (PasswordVault).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/platform/settings.h"
#include "foundation/ui/form.h"

namespace kx::editledger {

// The values the check-in program is started with.
struct TCheckInParams {
  std::string server, user, password, database, folder, prefix;
};

// The program's arguments in the order it expects them; "-l" first on the
// trial run only. Each value is one argument, whatever it holds.
std::vector<std::string> CheckInArguments(const TCheckInParams& p, bool trial);

// The judgement of a log's text: true as soon as the last error counts seen
// (the last token of a line whose first token begins with "Sachdatenfehler",
// resp. "Grafikfehler") are both exactly "0". A line's trailing CR belongs
// to its ending.
bool CheckInLogSuccessful(std::string_view text);

// The log file of a set: folder (without trailing delimiter), prefix, ".log".
std::string CheckInLogPath(const std::string& folder, const std::string& prefix);

// Whether the log of the set tells a successful run; a missing log is
// reported and counts as failure.
bool ProbelaufErfolgreich(const std::string& folder, const std::string& prefix);
// Opens the log file in the editor (without waiting); a missing log or
// editor is reported.
void ShowLogFile(const std::string& editor, const std::string& folder, const std::string& prefix);

class TfrmVelanoCheckIn : public ui::Form {
 public:
  TfrmVelanoCheckIn();
  ~TfrmVelanoCheckIn() override;

  std::string strExportDir;       // without trailing delimiter
  std::string strFileNamePrefix;

  void InitControls();
  void btnStartClick();
  void btnSetProgramDirClick();
  void BtnSetEditorNameClick();

 private:
  void FormCreate();
  void FormDestroy();
  // One run of the program; false (reported, window closed) when it could not be started.
  bool run(bool trial);
  std::optional<platform::SettingsStore> FRegIniFile;
};

// Opens the launcher on the set when applicat.ini [VELANO] AutoCheckIn > 0.
// folder may end with a delimiter.
void StartVelanoCheckIn(const std::string& folder, const std::string& prefix);

}  // namespace kx::editledger
