// Project commands: build, open and close a project, install plug-ins, write
// settings, files and event bindings, and change the project database.
#include <filesystem>
#include <fstream>

#include "foundation/platform/ini.h"
#include "foundation/platform/settings.h"
#include "host/api/session.h"
#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"
#include "host/scenario/sample_project.h"

namespace kx::scenario {
namespace {
namespace fs = std::filesystem;
using host::Session;

void projectCommand(Runner&, const Words& w, const Command&) {
  Session& s = Session::get();
  need(w, 2, 4, "project new VERZEICHNIS [--sample] | project open VERZEICHNIS [VERFAHREN] | project close");
  if (w[1] == "new") {
    need(w, 3, 4, "project new VERZEICHNIS [--sample]");
    const bool sample = w.size() == 4 && w[3] == "--sample";
    // A mistyped option is refused before anything is built, instead of quietly giving a project
    // without the sample.
    if (w.size() == 4 && !sample) throw Failure("project new VERZEICHNIS [--sample]");
    // The project is built on disk first and then opened from the same directory, so the commands
    // after "project new" work on it without a separate open. If building throws, the open is not
    // reached.
    host::buildProject(w[2], sample);
    s.openProject(w[2]);
  } else if (w[1] == "open") {
    need(w, 3, 4, "project open VERZEICHNIS [VERFAHREN]");
    s.openProject(w[2], w.size() == 4 ? w[3] : "");
  } else if (w[1] == "close") {
    s.closeProject();
  } else {
    throw Failure("project new|open|close erwartet");
  }
}

void pluginCommand(Runner&, const Words& w, const Command&) {
  Session& s = Session::get();
  need(w, 3, 3, "plugin install BIBLIOTHEK");
  if (w[1] != "install") throw Failure("plugin install BIBLIOTHEK erwartet");
  const std::string from = s.plugins().locate(w[2]);
  if (from.empty()) throw Failure("Plug-in " + w[2] + " nicht gefunden (in " + host::programDir() + ")");
  // The copy keeps the file name of the library that was found, whatever form the user's word had,
  // and goes into the session's verfahrenDir.
  const fs::path to = fs::path(s.verfahrenDir()) / fs::path(from).filename();
  // copy_file reports an error when source and target are the same file, which happens when locate
  // finds the library already in the target directory; then there is nothing to do.
  // overwrite_existing is needed because copy_file otherwise fails on a copy left by an earlier
  // install.
  if (fs::absolute(from) != fs::absolute(to)) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void iniCommand(Runner&, const Words& w, const Command&) {
  need(w, 6, 6, "ini set DATEI ABSCHNITT SCHLÜSSEL WERT");
  if (w[1] != "set") throw Failure("ini set erwartet");
  // The words follow the order of the usage text: w[2] is the file, w[3] the section, w[4] the key
  // and w[5] the value.
  if (!platform::IniFile(w[2]).writeString(w[3], w[4], w[5])) throw Failure("kann " + w[2] + " nicht schreiben");
}

// The per-user settings store (the registry of the current user).
void registryCommand(Runner&, const Words& w, const Command&) {
  need(w, 6, 6, "registry set SCHLÜSSEL ABSCHNITT NAME WERT");
  if (w[1] != "set") throw Failure("registry set erwartet");
  if (!platform::SettingsStore::currentUser().writeString(w[2], w[3], w[4], w[5]))
    throw Failure("kann den Wert " + w[4] + " nicht speichern");
}

void fileCommand(Runner&, const Words& w, const Command&) {
  if (w.size() == 4 && w[1] == "write") {
    // Binary mode keeps line ends as given on Windows too, and trunc drops earlier content. The
    // text is written exactly as the word holds it, with no line end added.
    std::ofstream f(w[2], std::ios::binary | std::ios::trunc);
    // A failed open leaves the stream in a failed state, so the insertion fails as well and this
    // one test covers both cases.
    if (!(f << w[3])) throw Failure("kann " + w[2] + " nicht schreiben");
  } else if (w.size() == 3 && w[1] == "remove") {
    std::error_code ec;
    // The error_code overload does not throw, so removing a file that is not there passes and a
    // scenario can clean up before its first run.
    fs::remove(w[2], ec);
  } else {
    throw Failure("Aufruf: file write PFAD TEXT | file remove PFAD");
  }
}

// bind EVENT [NAME] = LIBRARY EXPORT [utf16|ansi]: a line of the binding file.
void bindCommand(Runner&, const Words& w, const Command&) {
  auto& session = Session::get();
  try {
    // The manifest form is recognised by exactly three words with "plugin" as the second. Longer
    // lines fall through to the ordinary binding line, even if their event were called "plugin".
    if (w.size() == 3 && w[1] == "plugin") {
      session.bindings().appendManifest(session.plugins(), w[2]);
      return;
    }
    std::string line;
    // Puts the split words back together for the line parser, each followed by one space: the
    // words X, =, lib and fn become "X = lib fn ".
    for (size_t i = 1; i < w.size(); ++i) line += w[i] + " ";
    session.bindings().addLine(line);
  } catch (const std::runtime_error& e) {
    throw Failure(std::string("bind: ") + e.what());
  }
}

// The one command that writes to the project database directly; checks
// (expect sql, show sql) only read.
void sqlCommand(Runner& runner, const Words& w, const Command&) {
  need(w, 3, 3, "sql exec \"ANWEISUNG\"");
  if (w[1] != "exec") throw Failure("sql exec \"ANWEISUNG\" erwartet");
  try {
    // The value execute returns becomes the command's result, so a scenario can check it
    // afterwards.
    runner.setResult(Session::get().project().db().execute(w[2]));
  } catch (const sql::Error& e) {
    // Database errors become a Failure, so a bad statement fails like any other command and shows
    // the database's own text.
    throw Failure(std::string("sql exec: ") + e.what());
  }
}

}  // namespace

void addProjectCommands(CommandTable& t) {
  t.add("project", "project new VERZEICHNIS [--sample] | project open VERZEICHNIS [VERFAHREN] | project close",
        projectCommand);
  t.add("plugin", "plugin install BIBLIOTHEK", pluginCommand);
  t.add("ini", "ini set DATEI ABSCHNITT SCHLÜSSEL WERT", iniCommand);
  t.add("registry", "registry set SCHLÜSSEL ABSCHNITT NAME WERT", registryCommand);
  t.add("file", "file write PFAD TEXT | file remove PFAD", fileCommand);
  t.add("bind", "bind EREIGNIS [NAME] = BIBLIOTHEK FUNKTION [utf16|ansi] | bind plugin BIBLIOTHEK", bindCommand);
  t.add("sql", "sql exec \"ANWEISUNG\"", sqlCommand);
}

}  // namespace kx::scenario
