/*
 * Runs the two imports from the choice of the file to the closing summary. A run starts only when
 * prepareImport hands back a checked document; without one the import ends there. One TImportRun
 * and one RunLog then cover all tasks of the document, so a "to all" answer holds across tasks and
 * Cancel keeps the remaining ones from starting. Tasks and object sets of the back office go
 * through importTask, transactions of another project through importTransaction. Where a
 * transaction is needed, it is ensured before its first object is created.
 */
#include "jobbridge/exchange/task_import.h"

#include <optional>
#include <vector>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/platform/regional.h"
#include "foundation/ui/backend.h"
#include "jobbridge/datamodule/datamodule.h"
#include "jobbridge/datamodule/task_helpers.h"
#include "jobbridge/datamodule/task_log.h"
#include "jobbridge/exchange/input_file.h"
#include "jobbridge/exchange/object_import.h"
#include "jobbridge/exchange/table_tree_check.h"

namespace kx::jobbridge {

namespace {

constexpr const char* kDefaultOwner = "VELANO II";

std::string nowText() { return platform::formatDateTime(platform::now()); }

// The module, when the mapping and the Verfahren database are open. A
// missing one was reported when the module opened its connections; an
// import of a module made earlier says it again, once, and stops.
TDataModuleVl2Taskmanager* importModule() {
  // Has to be asked before the next line, because getting the module creates it when there is none
  // yet.
  const bool existed = DataModuleVl2TaskmanagerExists();
  auto& module = DataModuleVl2Taskmanager();
  // The mapping is tested first, so with both databases closed only its message is chosen.
  const char* missing = !module.MappingConnected()    ? "Fehler beim Öffnen der Mapping-Datenbank"
                        : !module.VerfahrenConnected() ? "Fehler beim Öffnen der Verfahrens-Datenbank"
                                                       : nullptr;
  if (!missing) return &module;
  if (existed) showErrorBox(missing);
  return nullptr;
}

// The pointers lead into the document's own vectors, so they are valid only while the document
// lives unchanged. The list built from them is used for the check alone.
void collect(std::vector<const DomainObject*>& out, const std::vector<DomainObject>& objects) {
  for (const auto& o : objects) out.push_back(&o);
}

// Everything a run needs before its first change: the databases, the file
// chosen, read and checked whole, and sound transaction tables.
std::optional<InputDocument> prepareImport(InputKind kind) {
  TDataModuleVl2Taskmanager* module = importModule();
  if (!module) return std::nullopt;
  const std::optional<std::string> chosen = ChooseInputFile();
  if (!chosen) return std::nullopt;
  auto checkTables = [module](const InputDocument& document, const std::string& xmlPath) {
    std::vector<const DomainObject*> objects;
    if (const auto* tasks = std::get_if<TaskDocument>(&document)) {
      for (const auto& t : tasks->editTasks) collect(objects, t.domainObjects);
      for (const auto& s : tasks->objectSets) collect(objects, s.domainObjects);
    } else {
      // The variant has two alternatives, so what is not a TaskDocument must be this one. Deleted
      // objects are not collected: the import uses only their ids and never writes their tables.
      for (const auto& t : std::get<TransactionDocument>(document).updateTasks) {
        collect(objects, t.updatedObjects);
        collect(objects, t.addedObjects);
      }
    }
    CheckTableTree(*module, objects, xmlPath);
  };
  std::optional<InputDocument> document = ReadInputFile(*chosen, kind, checkTables);
  if (!document) return std::nullopt;
  // Damaged transaction tables were reported by their check; nothing is
  // created that could not be entered in them.
  if (!module->EnsureTransactionTables()) return std::nullopt;
  return document;
}

// TAuftrag (an edit task or another child of EditTasks) and TObjektmenge.
void importTask(TImportRun& run, const DocumentTask& task, bool objectSet) {
  auto& module = DataModuleVl2Taskmanager();
  int32_t id = module.GetNewTransactionID();
  std::string name;
  std::string owner = kDefaultOwner;
  // Three cases part here. An edit task brings its own name, contractor and id; another child of
  // EditTasks keeps the new id and the default owner; an object set gets no transaction at all.
  // Only the objects of an edit task enter the transaction list, since this flag is passed on as
  // schreibend.
  const bool editTask = !objectSet && task.isEditTask();
  if (editTask) {
    name = MakeIdentifier(task.taskName.value_or("EditTask " + nowText()));
    owner = task.contractor.value_or(kDefaultOwner);
    id = task.taskId.value_or(-1);
  } else {
    name = task.name.value_or("ObjectSet " + nowText());
  }
  // For an object set the && stops before EnsureTransaction, so nothing is registered. Otherwise a
  // refused transaction ends the task before any object is created.
  if (!objectSet && !module.EnsureTransaction(id, name, owner)) return;

  std::vector<int32_t> imported;
  {
    ui::WaitCursor wait;
    for (const DomainObject& object : task.domainObjects) {
      // Leaves the loop but not the function, so objects created before the Cancel still get their
      // mark below.
      if (run.Cancelled()) break;
      const int32_t created = run.ImportObject(object, objectSet ? -1 : id, editTask);
      if (created > 0) imported.push_back(created);
    }
  }
  if (editTask)
    for (int32_t created : imported) module.SetObjectTransactionChangedValue(created, "IGNORED");
}

// TTransactionFromKX.
void importTransaction(TImportRun& run, const UpdateTask& task) {
  auto& module = DataModuleVl2Taskmanager();
  const std::string name = MakeIdentifier(task.taskName.value_or("EditTask " + nowText()));
  const std::string owner = task.contractor.value_or(kDefaultOwner);
  const int32_t id = task.taskId.value_or(-1);
  if (!module.EnsureTransaction(id, name, owner)) return;
  TaskLog().Write("Import von Transaktion " + std::to_string(id) + " - " + name + "(" + owner + ")");

  std::vector<int32_t> deleted, updated, added;
  ui::WaitCursor wait;
  TaskLog().Write("Verarbeiten gelöschter Objekte");
  // A deleted object has no host object to refer to, so its entry gets a free placeholder id. Each
  // call receives the id found last, beginning with -1000, and that id moves on even when the
  // insert fails. Only ids that were really entered reach the DELETE pass.
  int32_t last = -1000;
  for (const DomainObject& object : task.deletedObjects) {
    last = module.NextFreePlaceholderId(last);
    if (module.InsertObjectDataset(id, last, 3, object.localId, "DELETE", object.domainObjectId, false, false))
      deleted.push_back(last);
  }
  TaskLog().Write("Verarbeiten geänderter Objekte");
  for (const DomainObject& object : task.updatedObjects) {
    // After a Cancel here the loop over the added objects stops at its first object too. The
    // correction passes and the closing message still run, covering what was done up to then.
    if (run.Cancelled()) break;
    if (const int32_t created = run.ImportObject(object, id, true); created > 0) updated.push_back(created);
  }
  TaskLog().Write("Verarbeiten neuer Objekte");
  for (const DomainObject& object : task.addedObjects) {
    if (run.Cancelled()) break;
    if (const int32_t created = run.ImportObject(object, id, true); created > 0) added.push_back(created);
  }

  auto correct = [](const char* marker) { TaskLog().Write(std::string("Korrigieren der Transaktionsliste ") + marker); };
  auto note = [](int32_t object, const char* marker) {
    TaskLog().Write("Korrigiere Transaktionsliste: " + std::to_string(object) + " mit " + marker);
  };
  // The markers are set only after all three object loops. Updated objects were entered as
  // "IGNORED" by ImportObject and now get "UPDATE"; added ones go through NewKXObjectCorrection
  // instead of getting a marker directly.
  correct("UPDATE");
  for (int32_t object : updated) {
    note(object, "UPDATE");
    module.SetObjectTransactionChangedValue(object, "UPDATE");
  }
  correct("NEW");
  for (int32_t object : added) {
    note(object, "NEW");
    module.NewKXObjectCorrection(object);
  }
  correct("DELETE");
  for (int32_t object : deleted) {
    note(object, "DELETE");
    module.SetObjectTransactionChangedValue(object, "DELETE");
  }
  // Ends the wait cursor before the message box, which waits for the user; otherwise it would last
  // until the function returns.
  wait.restore();
  ui::showInformation("Import der Transaktion " + name + ": \r\n" + std::to_string(updated.size()) +
                      " geänderte Objekte\r\n" + std::to_string(added.size()) + " neue Objekte\r\n" +
                      std::to_string(deleted.size()) + " gelöschte Objekte");
}

// The log of one run, closed with the run's summary whatever happens.
class RunLog {
 public:
  explicit RunLog(const TImportRun& run) : run_(run) { TaskLog().Open(DataModuleVl2Taskmanager().Paths().projectDir); }
  // The summary goes into the log and so has to come before Close. As run_ is a reference, the
  // TImportRun must be declared before the RunLog: locals are destroyed in reverse order, and the
  // run is still needed here.
  ~RunLog() {
    run_.WriteSummary();
    TaskLog().Close();
  }
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

 private:
  const TImportRun& run_;
};

}  // namespace

void ImportVL2TasksProc() {
  std::optional<InputDocument> document = prepareImport(InputKind::TaskDocument);
  if (!document) return;
  // A reference into the optional above, which therefore has to live until the last task is done.
  const auto& tasks = std::get<TaskDocument>(*document);
  TImportRun run(TImportmode::imFromVL2);
  RunLog log(run);
  TaskLog().Write("Import von Aufträgen aus VELANO II");
  for (const auto& task : tasks.editTasks) {
    if (run.Cancelled()) break;
    reportingGuard([&] { importTask(run, task, false); });
  }
  // Object sets follow the edit tasks within the same run, so mrYesToAll given for an edit task
  // still holds here.
  for (const auto& set : tasks.objectSets) {
    if (run.Cancelled()) break;
    reportingGuard([&] { importTask(run, set, true); });
  }
}

void ImportVL2TasksFromKXProc() {
  std::optional<InputDocument> document = prepareImport(InputKind::TransactionDocument);
  if (!document) return;
  const auto& transactions = std::get<TransactionDocument>(*document);
  TImportRun run(TImportmode::imFromKX);
  RunLog log(run);
  TaskLog().Write("Import von Transaktionen aus kartix");
  TaskLog().Write("Import von " + std::to_string(transactions.updateTasks.size()) + " Transaktionen");
  for (const auto& task : transactions.updateTasks) {
    // Tested before importTransaction, so after a Cancel no further transaction is ensured and no
    // further deletions are entered.
    if (run.Cancelled()) break;
    reportingGuard([&] { importTransaction(run, task); });
  }
}

}  // namespace kx::jobbridge
