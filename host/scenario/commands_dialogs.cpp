// Dialog commands: answers queued for message boxes, forms and file dialogs,
// and steps on an open non-modal form.
#include <optional>

#include "host/scenario/command_table.h"
#include "host/scenario/command_words.h"
#include "host/scenario/runner.h"

namespace kx::scenario {
namespace {

void answerCommand(Runner& r, const Words& w, const Command& c) {
  need(w, 3, 1000, "answer message|form|file|directory ...");
  hostui::ScriptedBackend* ui = r.scriptedBackend();
  // Without a scripted backend nothing can be queued; this prints a hint and returns normally, so
  // the command does not count as failed.
  if (!ui) {
    r.out() << "  (In der Shell beantworten Sie Dialoge selbst, wenn sie erscheinen.)\n";
    return;
  }
  if (w[1] == "message") {
    // Each further word is a separate answer, queued in the order given: two words answer two
    // message boxes.
    for (size_t i = 2; i < w.size(); ++i) ui->queueMessageAnswer(hostui::modalResultOf(w[i]));
  } else if (w[1] == "form") {
    hostui::FormScript script;
    script.className = w[2];
    // Word 2 is the class, so the steps begin at word 3; formCommand has the class at word 1 and
    // passes 2.
    script.actions = r.formSteps(c, 3);
    ui->queueForm(std::move(script));
  } else if (w[1] == "file") {
    need(w, 3, 4, "answer file PFAD|cancel [FILTERNUMMER]");
    const int index = w.size() == 4 ? static_cast<int>(integer(w[3], "Filter")) : 0;
    // The word "cancel" becomes an empty optional, so a file of exactly that name can only be
    // given with a directory in front. The filter index stays 0 when no number is given.
    ui->queueFile(w[2] == "cancel" ? std::nullopt : std::optional<std::string>(w[2]), index);
  } else if (w[1] == "directory") {
    need(w, 3, 3, "answer directory PFAD|cancel");
    ui->queueDirectory(w[2] == "cancel" ? std::nullopt : std::optional<std::string>(w[2]));
  } else {
    throw Failure("answer message|form|file|directory erwartet");
  }
}

// form CLASS STEP: in the shell without a step (or with "show") the form is shown.
void formCommand(Runner& r, const Words& w, const Command& c) {
  need(w, 2, 1000, "form KLASSE SCHRITT");
  if (hostui::ConsoleBackend* console = r.consoleBackend()) {
    ui::Form* form = console->findOpenForm(w[1]);
    if (!form) throw Failure("kein offenes Formular " + w[1]);
    // Steps given in a block leave the word count at 2, so c.steps must be empty as well before
    // the command is taken as a mere request to show the form.
    if ((w.size() == 2 || (w.size() == 3 && w[2] == "show")) && c.steps.empty()) {
      console->render(*form);
      return;
    }
    for (const auto& step : r.formSteps(c, 2)) {
      // An empty string means the step succeeded. The first failing step ends the command, and the
      // steps before it have already been applied.
      const std::string failure = hostui::applyFormStep(*form, step);
      if (!failure.empty()) throw Failure(failure);
    }
    return;
  }
  hostui::ScriptedBackend* ui = r.scriptedBackend();
  ui::Form* form = ui->findOpenForm(w[1]);
  if (!form) throw Failure("kein offenes Formular " + w[1]);
  ui->operate(*form, r.formSteps(c, 2));
}

}  // namespace

void addDialogCommands(CommandTable& t) {
  t.add("answer",
        "answer message KNOPF... | answer form KLASSE { SCHRITT; SCHRITT } | answer form KLASSE ... end\n"
        "answer file PFAD|cancel [FILTERNUMMER] | answer directory PFAD|cancel",
        answerCommand);
  t.add("form", "form KLASSE SCHRITT | form KLASSE { SCHRITT; SCHRITT }", formCommand);
}

}  // namespace kx::scenario
