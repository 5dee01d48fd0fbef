/*
 * Starts an external check-in program twice, first as a trial and then for real, and decides from
 * the log file whether each run succeeded. The window fills its fields from the settings store,
 * writes them back when the user presses Start, and then goes through trial, judgement, question
 * and real run in that order. Both runs are judged by the same log path, which is why the earlier
 * log is moved aside before each of them. The log is judged line by line with a small state that
 * remembers the last two error counts, whether it comes from a string or from a stream.
 */
#include "editledger/exchange/checkin.h"

#include <fstream>

#include "editledger/exchange/password_vault.h"
#include "foundation/helpers/programs.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/fs_path.h"
#include "foundation/platform/process.h"
#include "foundation/tokens/paths.h"
#include "foundation/tokens/tokenizer.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

namespace {

using ui::ControlKind;

constexpr const char* kKey = "Velano";
constexpr const char* kSection = "AutoCheckIn";

// Lines longer than this are judged by their first and last bytes only, so a
// log without line ends (a binary file) is never held in memory whole.
constexpr size_t kLineHead = 4096;
constexpr size_t kLineTail = 4096;

// Both counts start empty, so success needs one line of each kind, and a log that names only one
// of them fails. A later line replaces the earlier count: after "3" and then "0" for the same
// kind, "0" is what counts.
struct LogJudge {
  std::string sach, grafik;
  bool line(std::string_view l) {
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    const std::string first = GetToken(l, " ", 1);
    const std::string last = GetToken(l, " ", GetTNum(l, " "));
    // Only the beginning of the first token is compared, 15 and 12 characters being the lengths of
    // the two words. For "Sachdatenfehler: 0" the first token is "Sachdatenfehler:", which
    // matches, and the last token "0" becomes the count.
    if (first.compare(0, 15, "Sachdatenfehler") == 0) sach = last;
    if (first.compare(0, 12, "Grafikfehler") == 0) grafik = last;
    return sach == "0" && grafik == "0";
  }
};

// Feeds the lines of a stream to the judge, each cut to head and tail.
bool judgeStream(std::istream& in) {
  LogJudge judge;
  // These live outside the read loop because a line may run across several buffers.
  std::string head, tail;
  bool cut = false;
  auto finish = [&] {
    const std::string l = cut ? head + tail : head;
    head.clear();
    tail.clear();
    cut = false;
    return judge.line(l);
  };
  char buffer[8192];
  // The last read usually comes up short and sets the stream's fail state, but gcount() still
  // tells how many bytes arrived. They are handled before the condition is tested again.
  while (in) {
    in.read(buffer, sizeof buffer);
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        if (finish()) return true;
      } else if (head.size() < kLineHead) {
        head += c;
      } else {
        cut = true;
        tail += c;
        // The tail is allowed to grow to twice its size before it is cut back, so the erase runs
        // once per 4096 or so bytes and not for each byte. A line of up to 12288 bytes that ends
        // with a line feed is therefore still judged whole.
        if (tail.size() > 2 * kLineTail) tail.erase(0, tail.size() - kLineTail);
      }
    }
  }
  if (cut && tail.size() > kLineTail) tail.erase(0, tail.size() - kLineTail);
  // Judges a last line that has no line feed. If the file ended with a line feed, nothing is
  // pending and finish() is not called.
  return (!head.empty() || cut) && finish();
}

}  // namespace

// Empty values are added as well, so each flag is followed by its own value: 12 entries for the
// real run, 13 for the trial.
std::vector<std::string> CheckInArguments(const TCheckInParams& p, bool trial) {
  std::vector<std::string> args;
  if (trial) args.push_back("-l");
  for (const auto& [flag, value] : {std::pair<const char*, const std::string*>{"-s", &p.server},
                                    {"-u", &p.user},
                                    {"-p", &p.password},
                                    {"-D", &p.database},
                                    {"-d", &p.folder},
                                    {"-n", &p.prefix}}) {
    args.emplace_back(flag);
    args.push_back(*value);
  }
  return args;
}

bool CheckInLogSuccessful(std::string_view text) {
  LogJudge judge;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a line feed; it then ends with the text, and start moves past the
    // end, which stops the loop.
    if (end == std::string_view::npos) end = text.size();
    if (judge.line(text.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::string CheckInLogPath(const std::string& folder, const std::string& prefix) {
  return WithSlash(folder) + prefix + ".log";
}

// Despite its name this judges the real run too, as btnStartClick() calls it after both.
bool ProbelaufErfolgreich(const std::string& folder, const std::string& prefix) {
  const std::string path = CheckInLogPath(folder, prefix);
  std::ifstream in(platform::fsPath(path), std::ios::binary);
  if (!platform::fileExists(path) || !in) {
    ui::showError("Die Logdatei " + path + " konnte nicht gefunden werden!");
    return false;
  }
  return judgeStream(in);
}

void ShowLogFile(const std::string& editor, const std::string& folder, const std::string& prefix) {
  const std::string path = CheckInLogPath(folder, prefix);
  if (!platform::fileExists(path)) {
    ui::showError("Die Logdatei " + path + " konnte nicht gefunden werden!");
    return;
  }
  if (!platform::fileExists(editor)) {
    ui::showError("Der Editor " + editor + " konnte nicht gefunden werden!");
    return;
  }
  // The path is quoted so that a folder name with spaces still reaches the editor as one argument.
  Exec(editor, platform::quoteArgument(path));
}

// ---------------------------------------------------------------- the window

TfrmVelanoCheckIn::TfrmVelanoCheckIn() : Form("TfrmVelanoCheckIn", "VELANO Check-In") {
  auto group = [&](const char* name, const char* caption) { add(ControlKind::GroupBox, name, caption); };
  auto edit = [&](const char* parent, const char* label, const char* name, const char* caption) -> ui::Control& {
    add(ControlKind::Label, label, caption).parent = parent;
    auto& e = add(ControlKind::Edit, name);
    e.parent = parent;
    return e;
  };
  group("gbLogin", " Login ");
  edit("gbLogin", "lblUserName", "EditUserName", "Nutzer:");
  edit("gbLogin", "lblPassword", "EditPassword", "Passwort:").password = true;
  add(ControlKind::CheckBox, "cbStoreLogin", "Login-Informationen speichern").parent = "gbLogin";
  group("gbDatenbank", " Datenbank ");
  edit("gbDatenbank", "lblDBServer", "EditDBServer", "DB-Server:");
  edit("gbDatenbank", "lblDatabase", "EditDatabase", "Datenbank:");
  group("gbTransaktion", " Transaktion ");
  // These two fields only show the set. run() takes the folder and the prefix from strExportDir
  // and strFileNamePrefix, so editing them would have no effect.
  edit("gbTransaktion", "lblImportDir", "EditImportDir", "Importverzeichnis:").readOnly = true;
  edit("gbTransaktion", "lblTransaktionsname", "EditTransaktionsname", "Transaktionsname:").readOnly = true;
  group("gbProgrammpfad", " Programmpfad ");
  edit("gbProgrammpfad", "lblProgrammpfad", "editProgrammpfad", "CheckIn.exe:");
  add(ControlKind::Button, "btnSetProgramDir", "...").parent = "gbProgrammpfad";
  edit("gbProgrammpfad", "lblEditorPath", "EditEditorPath", "Editor");
  add(ControlKind::Button, "BtnSetEditorName", "...").parent = "gbProgrammpfad";
  add(ControlKind::Button, "btnStart", "Start").onClick = [this] { btnStartClick(); };
  add(ControlKind::Button, "btnCancel", "Abbruch").modalResult = ui::mrCancel;
  control("btnSetProgramDir").onClick = [this] { btnSetProgramDirClick(); };
  control("BtnSetEditorName").onClick = [this] { BtnSetEditorNameClick(); };
  FormCreate();
}

TfrmVelanoCheckIn::~TfrmVelanoCheckIn() { FormDestroy(); }

// The other methods dereference FRegIniFile without a check, so the store has to be opened in the
// constructor, before InitControls() or a click can run.
void TfrmVelanoCheckIn::FormCreate() { FRegIniFile.emplace(platform::SettingsStore::currentUser()); }

void TfrmVelanoCheckIn::FormDestroy() { FRegIniFile.reset(); }

// strExportDir and strFileNamePrefix must be set before this call, since they are copied into the
// fields here.
void TfrmVelanoCheckIn::InitControls() {
  const platform::SettingsStore& store = *FRegIniFile;
  auto read = [&](const char* name) { return store.readString(kKey, kSection, name, ""); };
  // Without a stored choice the login counts as not kept, so a first start offers the current
  // user's name and an empty password.
  const bool storeLogin = store.readBool(kKey, kSection, "StoreLoginParams", false);
  control("cbStoreLogin").checked = storeLogin;
  if (storeLogin) {
    control("EditUserName").text = read("UserName");
    // A password that cannot be opened (another user's key) is left empty.
    control("EditPassword").text =
        PasswordVault(store.root()).open(read("Password")).value_or(std::string());
  } else {
    control("EditUserName").text = GetCurrentUserName();
    control("EditPassword").text.clear();
  }
  control("EditDBServer").text = read("DBServer");
  control("EditDatabase").text = read("Datenbank");
  control("EditImportDir").text = strExportDir;
  control("EditTransaktionsname").text = strFileNamePrefix;
  control("editProgrammpfad").text = read("ProgramPath");
  control("EditEditorPath").text = read("EditorPath");
}

bool TfrmVelanoCheckIn::run(bool trial) {
  const std::string program = control("editProgrammpfad").text;
  const TCheckInParams params{control("EditDBServer").text, control("EditUserName").text,
                              control("EditPassword").text,  control("EditDatabase").text,
                              strExportDir,                  strFileNamePrefix};
  // The log of an earlier run must not judge this one: it is moved aside first.
  const std::string log = CheckInLogPath(strExportDir, strFileNamePrefix);
  // Within one start this happens twice: before the real run it is the trial's log that is moved.
  // Were it left there, a real run that wrote no log would be judged by the trial's success.
  if (platform::entryExists(log)) platform::moveFile(log, log + ".alt");
  // The call has to wait for the program to end, because the callers read the log right
  // afterwards. A true result means only that the program was started; whether the check-in worked
  // is told by the log.
  if (!ExecAndWait(program, platform::joinCommandLine(CheckInArguments(params, trial)))) {
    ui::showError("Das Programm " + program + " konnte nicht gestartet werden!");
    close(ui::mrAbort);
    return false;
  }
  return true;
}

// The settings are written before anything is started, so the entries are kept even if the program
// is missing or the trial fails.
void TfrmVelanoCheckIn::btnStartClick() {
  platform::SettingsStore& store = *FRegIniFile;
  const bool storeLogin = control("cbStoreLogin").checked;
  store.writeBool(kKey, kSection, "StoreLoginParams", storeLogin);
  // Without the tick an empty name is written and not just skipped, so that a name stored earlier
  // disappears.
  store.writeString(kKey, kSection, "UserName", storeLogin ? control("EditUserName").text : "");
  try {
    store.writeString(kKey, kSection, "Password",
                      storeLogin ? PasswordVault(store.root()).seal(control("EditPassword").text) : "");
  } catch (const std::exception& e) {
    // Nothing of the password is kept when it cannot be sealed.
    store.writeString(kKey, kSection, "Password", "");
    ui::showWarning(e.what());
  }
  store.writeString(kKey, kSection, "DBServer", control("EditDBServer").text);
  store.writeString(kKey, kSection, "Datenbank", control("EditDatabase").text);
  store.writeString(kKey, kSection, "ProgramPath", control("editProgrammpfad").text);
  store.writeString(kKey, kSection, "EditorPath", control("EditEditorPath").text);

  const std::string program = control("editProgrammpfad").text;
  const std::string editor = control("EditEditorPath").text;
  if (!platform::fileExists(program)) {
    ui::showError("Das Programm " + program + " konnte nicht gefunden werden!");
    close(ui::mrAbort);
    return;
  }
  // run() has already reported the failure and closed the window, so nothing more is done here.
  if (!run(true)) return;
  if (!ProbelaufErfolgreich(strExportDir, strFileNamePrefix)) {
    ui::showError("Der Probe-Checkin war nicht erfolgreich!");
    ShowLogFile(editor, strExportDir, strFileNamePrefix);
    close(ui::mrAbort);
    return;
  }
  // Both answers lead on to the real run; the question only decides whether the log is shown
  // first.
  if (ui::messageBox(ui::MsgKind::Information, "Probe-Checkin erfolgreich durchgeführt! Logdate ansehen?",
                     ui::kYesNo) == ui::mrYes) {
    ShowLogFile(editor, strExportDir, strFileNamePrefix);
    // ShowLogFile() does not wait for the editor, so this message holds back the real run while
    // the user reads the log.
    ui::showInformation("Scharfen Checkin starten");
  }
  if (!run(false)) return;
  if (ProbelaufErfolgreich(strExportDir, strFileNamePrefix)) {
    if (ui::confirm("Checkin erfolgreich durchgeführt! Logdatei ansehen?"))
      ShowLogFile(editor, strExportDir, strFileNamePrefix);
    close(ui::mrOk);
    return;
  }
  ui::showError("Der Checkin war nicht erfolgreich!");
  ShowLogFile(editor, strExportDir, strFileNamePrefix);
  close(ui::mrAbort);
}

void TfrmVelanoCheckIn::btnSetProgramDirClick() {
  ui::FileDialog dialog;
  dialog.fileName = control("editProgrammpfad").text;
  dialog.filter = "Checkin.exe|Checkin.exe";
  // The field changes only when the dialog returns a choice; a cancelled dialog leaves the path as
  // it was.
  if (ui::backend().openFile(dialog)) control("editProgrammpfad").text = dialog.fileName;
}

void TfrmVelanoCheckIn::BtnSetEditorNameClick() {
  ui::FileDialog dialog;
  dialog.fileName = control("EditEditorPath").text;
  dialog.filter = "Ausführbare Dateien (*.exe)|*.exe";
  if (ui::backend().openFile(dialog)) control("EditEditorPath").text = dialog.fileName;
}

void StartVelanoCheckIn(const std::string& folder, const std::string& prefix) {
  // A missing entry reads as 0, so the launcher stays off unless it is switched on.
  if (ReadIntFromApplicatIni("VELANO", "AutoCheckIn", 0) <= 0) return;
  TfrmVelanoCheckIn form;
  // The set is assigned between construction and InitControls(), which copies it into the window.
  form.strExportDir = WithOutSlash(folder);
  form.strFileNamePrefix = prefix;
  form.InitControls();
  form.showModal();
}

}  // namespace kx::editledger
