// The check-in launcher with the stand-in check-in program and editor from
// build/bin: the arguments each run gets, the judgement of the log, the
// messages, and what is kept of the login.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "editledger/exchange/checkin.h"
#include "foundation/platform/settings.h"
#include "foundation/platform/user.h"
#include "foundation/platform/fs.h"
#include "tests/editledger/transaction_fixture.h"

namespace kx::testing {
namespace {

namespace fs = std::filesystem;
using editledger::StartVelanoCheckIn;

// Both programs come from the directory that KX_BIN_DIR names at compile time. The editor's path
// is also typed into the form, so no installed editor is needed.
const std::string kStandIn = std::string(KX_BIN_DIR) + "/checkin-standin";
const std::string kEditor = std::string(KX_BIN_DIR) + "/editor-standin";
// The blank, the double quote, the $(...) and the semicolon would each be split or expanded by a
// shell. expectedArgs compares this text unchanged, so it has to reach the program as one
// argument.
constexpr const char* kPassword = "geh eim\"$(touch x);";

// A file that cannot be read gives an empty string. Checks that something is absent therefore need
// a second check that the file had content.
std::string readText(const std::string& path) { return platform::readFile(path).value_or(""); }

class CheckIn : public TransactionHost {
 protected:
  void SetUp() override {
    TransactionHost::SetUp();
    // The launcher opens its form only with this switch on. OffWithoutAutoCheckIn overwrites it
    // with 0.
    writeApplicatIni("[VELANO]\nAutoCheckIn=1");
    // The blanks in the folder name test that the -d argument and the log path are passed on in
    // one piece.
    folder_ = dir() + "/Export mit Leer";
    fs::create_directories(folder_);
  }
  // What the stand-in writes into its log on the trial and on the real run.
  void tellStandIn(const std::string& trial, const std::string& real) {
    std::ofstream(folder_ + "/checkin-standin.ini") << "Probelauf=" << trial << "\nCheckin=" << real << "\n";
  }
  // The arguments of each run the stand-in saw.
  std::vector<std::vector<std::string>> runs() const {
    // A line "---" opens a run and each following line is one argument. The lines ---, -l, -s,
    // ---, -s become {{-l, -s}, {-s}}. Text before the first marker is dropped, and a missing file
    // gives no runs.
    std::vector<std::vector<std::string>> out;
    std::istringstream in(readText(folder_ + "/checkin-standin.args"));
    std::string line;
    while (std::getline(in, line)) {
      if (line == "---")
        out.emplace_back();
      else if (!out.empty())
        out.back().push_back(line);
    }
    return out;
  }
  // The launcher's form filled in as a user does, then Start.
  void queueStart(const std::string& program = kStandIn, bool storeLogin = true) {
    // This only queues the script; the form is filled in when start() opens it. Answers to message
    // boxes have to be queued before start() as well.
    std::vector<FormAction> steps{type("EditUserName", "anna"),
                                  type("EditPassword", kPassword),
                                  type("EditDBServer", "velano srv"),
                                  type("EditDatabase", "natur"),
                                  type("editProgrammpfad", program),
                                  type("EditEditorPath", kEditor)};
    if (storeLogin) steps.push_back(tick("cbStoreLogin"));
    steps.push_back(click("btnStart"));
    ui().queueForm(FormScript{"TfrmVelanoCheckIn", steps});
  }
  // The folder is handed over with a trailing slash, while expectedArgs wants -d without one, so
  // the launcher has to remove it.
  void start() { StartVelanoCheckIn(folder_ + "/", "ta0816"); }
  std::string logPath() const { return folder_ + "/ta0816.log"; }
  // The editor runs without being waited for.
  bool editorOpened() const {
    // Waits at most 200 times 25 ms, that is 5 seconds, and stops as soon as the marker file
    // beside the log exists. The check is repeated after the loop, so running out of time gives
    // false.
    for (int i = 0; i < 200 && !fs::exists(logPath() + ".opened"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return fs::exists(logPath() + ".opened");
  }
  std::vector<std::string> expectedArgs(bool trial) const {
    std::vector<std::string> args{"-s", "velano srv", "-u", "anna", "-p", kPassword,
                                  "-D", "natur",      "-d", folder_, "-n", "ta0816"};
    // The trial differs from the real run by a leading -l alone; the order of the other arguments
    // is the same.
    if (trial) args.insert(args.begin(), "-l");
    return args;
  }
  std::string folder_;
};

TEST_F(CheckIn, TrialThenRealRunWithTheArgumentsInOrder) {
  tellStandIn("0 0", "0 0");
  queueStart();
  // Two answers are needed, one for the question after the trial and one for the question after
  // the real run. No leaves the log unopened and lets the check-in go on.
  ui().queueMessageAnswer(ui::mrNo);
  ui().queueMessageAnswer(ui::mrNo);
  start();
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Information: Probe-Checkin erfolgreich durchgeführt! Logdate ansehen?",
                            "Confirmation: Checkin erfolgreich durchgeführt! Logdatei ansehen?"}));
  EXPECT_EQ(runs(), (std::vector<std::vector<std::string>>{expectedArgs(true), expectedArgs(false)}));
  EXPECT_EQ(ui().forms(), std::vector<std::string>{"TfrmVelanoCheckIn \"VELANO Check-In\" -> OK"});
  expectNoUiViolations(ui());
}

TEST_F(CheckIn, PasswordIsKeptSealedAndComesBack) {
  queueStart();
  start();
  const std::string registry = readText(settingsRoot() + "/registry.ini");
  // The searched piece stops before the quote, so escaping of special characters in the file could
  // not hide a password stored in the clear.
  EXPECT_EQ(registry.find("geh eim"), std::string::npos);
  // Finding the user name proves that the registry was read. A missing file would read as empty
  // and pass the check above.
  EXPECT_NE(registry.find("anna"), std::string::npos);
  struct stat key {};
  ASSERT_EQ(::stat((settingsRoot() + "/keys/checkin.key").c_str(), &key), 0);
  // The mask removes the file type bits, leaving the permissions: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  // The transcript records what the forms and messages did, and the typed password must not turn
  // up there either.
  for (const auto& entry : ui().transcript()) EXPECT_EQ(entry.text.find("geh eim"), std::string::npos) << entry.text;

  // The next opening shows the stored login; Abbruch writes nothing.
  ui().queueForm(FormScript{"TfrmVelanoCheckIn",
                            {{A::Expect, "EditUserName", "anna", -1},
                             {A::Expect, "EditPassword", kPassword, -1},
                             {A::Expect, "cbStoreLogin", "checked", -1},
                             {A::Expect, "EditDBServer", "velano srv", -1},
                             {A::Expect, "EditImportDir", folder_, -1},
                             {A::Expect, "EditTransaktionsname", "ta0816", -1},
                             {A::Expect, "editProgrammpfad", kStandIn, -1},
                             click("btnCancel")}});
  start();
  // Mismatches of the Expect steps are collected while the form runs and have to be fetched here;
  // otherwise a wrong field would go unnoticed.
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  EXPECT_EQ(readText(settingsRoot() + "/registry.ini"), registry);
}

TEST_F(CheckIn, LoginNotStoredGivesTheSystemUserAndNoPassword) {
  queueStart(kStandIn, false);
  start();
  platform::SettingsStore store(settingsRoot());
  // The default "-" tells an absent key from an empty one: the result "" means that the key was
  // written with an empty value. The default true below does the same for the flag.
  EXPECT_EQ(store.readString("Velano", "AutoCheckIn", "UserName", "-"), "");
  EXPECT_EQ(store.readString("Velano", "AutoCheckIn", "Password", "-"), "");
  EXPECT_FALSE(store.readBool("Velano", "AutoCheckIn", "StoreLoginParams", true));
  ui().queueForm(FormScript{"TfrmVelanoCheckIn",
                            {{A::Expect, "EditUserName", platform::currentUserName(), -1},
                             {A::Expect, "EditPassword", "", -1},
                             {A::Expect, "cbStoreLogin", "unchecked", -1},
                             click("btnCancel")}});
  start();
  EXPECT_TRUE(ui().takeCheckFailures().empty());
}

TEST_F(CheckIn, FailedTrialShowsTheLogAndStops) {
  tellStandIn("0 2", "0 0");
  queueStart();
  start();
  EXPECT_EQ(messages(), std::vector<std::string>{"Error: Der Probe-Checkin war nicht erfolgreich!"});
  // One run in the list means that the real run was never started after the failed trial.
  EXPECT_EQ(runs().size(), 1u);
  // The editor opens without a question here, which is why no message answer was queued.
  EXPECT_TRUE(editorOpened());
}

TEST_F(CheckIn, FailedRealRunIsNotCalledATrial) {
  tellStandIn("0 0", "1 0");
  queueStart();
  // One answer is enough, because the failure of the real run is reported without a question.
  ui().queueMessageAnswer(ui::mrNo);
  start();
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Information: Probe-Checkin erfolgreich durchgeführt! Logdate ansehen?",
                            "Error: Der Checkin war nicht erfolgreich!"}));
  EXPECT_EQ(runs().size(), 2u);
}

TEST_F(CheckIn, YesAfterTheTrialShowsTheLogFirst) {
  queueStart();
  ui().queueMessageAnswer(ui::mrYes);
  start();
  // The count is asserted first because the next line reads the second message.
  ASSERT_GE(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "Information: Scharfen Checkin starten");
  EXPECT_TRUE(editorOpened());
  EXPECT_EQ(runs().size(), 2u);
}

// A log left by an earlier run never judges this one: without a new log the
// trial fails and no real run follows.
TEST_F(CheckIn, StaleLogDoesNotJudgeARunThatWroteNone) {
  struct Case {
    const char* name;
    const char* standIn;
  };
  for (const Case& c : {Case{"no log", "keine"}, Case{"died early", "abbruch"}}) {
    SCOPED_TRACE(c.name);
    // The cases share one transcript, so the messages of the previous case have to go before the
    // new ones are compared.
    ui().clearTranscript();
    fs::remove(folder_ + "/checkin-standin.args");
    // The old log reports zero errors, so judging it would wrongly let the trial pass.
    std::ofstream(logPath(), std::ios::binary) << "Sachdatenfehler: 0\r\nGrafikfehler: 0\r\n";
    tellStandIn(c.standIn, "0 0");
    queueStart();
    start();
    // The missing log is reported twice: once when the trial is judged, and again after the
    // failure, at the point where FailedTrialShowsTheLogAndStops sees the editor open.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Error: Die Logdatei " + logPath() + " konnte nicht gefunden werden!",
                              "Error: Der Probe-Checkin war nicht erfolgreich!",
                              "Error: Die Logdatei " + logPath() + " konnte nicht gefunden werden!"}));
    EXPECT_EQ(runs().size(), 1u);
  }
}

TEST_F(CheckIn, ProgramMissingOrNotStartable) {
  // The file exists but is plain text without execute permission, so it passes the search and
  // fails at the start. That separates the two messages.
  const std::string notAProgram = dir() + "/CheckIn.txt";
  std::ofstream(notAProgram) << "kein Programm";
  struct Case {
    std::string program;
    std::string message;
  };
  const Case cases[] = {
      {dir() + "/fehlt/CheckIn.exe", "Error: Das Programm " + dir() + "/fehlt/CheckIn.exe konnte nicht gefunden werden!"},
      {notAProgram, "Error: Das Programm " + notAProgram + " konnte nicht gestartet werden!"},
  };
  for (const Case& c : cases) {
    ui().clearTranscript();
    queueStart(c.program);
    start();
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_FALSE(fs::exists(folder_ + "/checkin-standin.args"));
  }
}

// Logs too big to hold or without line ends are judged line by line; a line
// longer than the reader keeps is judged by its first and last token.
TEST_F(CheckIn, HugeLogsAreJudgedAsTheirLinesSay) {
  struct Case {
    const char* name;
    std::function<void(std::ofstream&)> write;
    bool success;
  };
  const std::string blanks(200000, ' ');
  // A log passes when both counts are there and zero. The noise case is 20 times 1 MiB on a single
  // line, ended by the line break before the counts. The binary case steps through the byte values
  // and, like the empty log, contains no counts, so it fails.
  const Case cases[] = {
      {"counts after 20 MB of noise",
       [](std::ofstream& f) {
         const std::string noise(1 << 20, 'x');
         for (int i = 0; i < 20; ++i) f << noise;
         f << "\nSachdatenfehler: 0\nGrafikfehler: 0\n";
       },
       true},
      {"long lines, counts at their ends",
       [&](std::ofstream& f) { f << "Sachdatenfehler:" << blanks << "0\r\nGrafikfehler:" << blanks << "0\r\n"; },
       true},
      {"long line with errors", [&](std::ofstream& f) { f << "Sachdatenfehler:" << blanks << "4\nGrafikfehler: 0\n"; },
       false},
      {"binary", [](std::ofstream& f) { for (int i = 0; i < 4096; ++i) f.put(static_cast<char>(i * 37)); }, false},
      {"empty", [](std::ofstream&) {}, false},
  };
  for (const Case& c : cases) {
    {
      // The inner block closes the stream before the log is judged; otherwise buffered text could
      // be missing. Truncating removes the previous case's log.
      std::ofstream f(logPath(), std::ios::binary | std::ios::trunc);
      c.write(f);
    }
    EXPECT_EQ(editledger::ProbelaufErfolgreich(folder_, "ta0816"), c.success) << c.name;
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(CheckIn, OffWithoutAutoCheckIn) {
  writeApplicatIni("[VELANO]\nAutoCheckIn=0");
  start();
  EXPECT_TRUE(ui().forms().empty());
}

TEST_F(CheckIn, FileButtonsReplaceThePathsWithoutStoring) {
  ui().queueForm(FormScript{"TfrmVelanoCheckIn",
                            {click("btnSetProgramDir"), click("BtnSetEditorName"),
                             {A::Expect, "editProgrammpfad", "/opt/velano/Checkin.exe", -1},
                             {A::Expect, "EditEditorPath", "/usr/bin/editor", -1},
                             click("btnCancel")}});
  // The files are handed out in the order queued, so they must follow the order of the button
  // clicks: program first, then editor.
  ui().queueFile("/opt/velano/Checkin.exe");
  ui().queueFile("/usr/bin/editor");
  start();
  EXPECT_TRUE(ui().takeCheckFailures().empty());
  // The chosen path reached the form field, but after Cancel no key for it may exist in the
  // settings.
  EXPECT_FALSE(platform::SettingsStore(settingsRoot()).valueExists("Velano", "AutoCheckIn", "ProgramPath"));
}

}  // namespace
}  // namespace kx::testing
