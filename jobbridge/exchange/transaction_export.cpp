/*
 * Turns the local transactions picked in a dialog into one TransactionDocument and hands it to the
 * writer and then to the compressor. The ids listed for a transaction are wrapped in
 * TExportObject, which gathers class ids and change info. exportOneObject then makes the object
 * the host's active one and reads its geometry and its tables, walking dependent tables
 * recursively with the host's cursors. An exception from one object ends the whole run before the
 * XML is written, while an unreadable geometry is only reported. The shared state is the data
 * module, the task log and the host's active object and cursors.
 */
#include "jobbridge/exchange/transaction_export.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/regional.h"
#include "foundation/ui/backend.h"
#include "jobbridge/datamodule/datamodule.h"
#include "jobbridge/datamodule/task_helpers.h"
#include "jobbridge/datamodule/task_log.h"
#include "jobbridge/documents/errors.h"
#include "jobbridge/documents/geometry.h"
#include "jobbridge/documents/gzip.h"
#include "jobbridge/documents/values.h"
#include "jobbridge/documents/writer.h"
#include "jobbridge/exchange/form_get_tids4export.h"
#include "jobbridge/exchange/settings.h"

namespace kx::jobbridge {

namespace {

constexpr const char* kMainTable = "LINFOS";

// A failure while one object is written: the export ends and names it.
class ObjectExportError : public DocumentError {
 public:
  using DocumentError::DocumentError;
};

// TExportObject: one object with what TA_LIST says about it.
struct TExportObject {
  // Id of the object in the host; together with Kennung it identifies the object in the lookup of
  // ExistsInProject.
  int32_t KartixId = 0;
  std::string Action;
  std::string Kennung;
  // Filled by GetObjectInfo; the export takes DomainObjectId and the GeometryChanged flag from it.
  TObjectInfo Info;
  // Class of the object as the host knows it, and below it the domain class derived from it. The
  // first selects which columns are read, the second how they are mapped.
  int32_t VL1OklID = -1;
  int32_t DomainObjectClassId = -1;

  TExportObject(int32_t id, const std::string& action) : KartixId(id), Action(action) {
    auto& module = DataModuleVl2Taskmanager();
    // A deleted object gets its Kennung from the transaction list, any other action from the host.
    // This has to come first, because GetObjectInfo looks up by id and Kennung.
    Kennung = action == "DELETE" ? module.GetKennungFromTAList(id, "DELETE") : MyGetKennungOfID(id);
    module.GetObjectInfo(id, Kennung, Info);
    VL1OklID = kxGetClassOf(id);
    DomainObjectClassId = module.GetVL2DOCId(VL1OklID);
  }
  // Stricter than a check by id alone: the id has to be found together with this object's Kennung.
  bool ExistsInProject() { return DataModuleVl2Taskmanager().ObjectIDInObjMaster(KartixId, Kennung); }
};

// The mapped property of one column of the current record of a table.
void writeMappedProperty(const TExportObject& object, const std::string& table, const std::string& column,
                         int32_t tableId, std::vector<Property>& properties) {
  // A column without a mapping for this class and table has no positive id and is left out of the
  // export without a message.
  const TDomainAttribute attribute =
      DataModuleVl2Taskmanager().GetDomainAttributeID(object.DomainObjectClassId, tableId, column);
  if (attribute.Id <= 0) return;
  // The mapped data type decides the reader, so memo columns go through their own call. Both calls
  // take no object id and read the current record, so the caller has to have activated the object
  // and placed the cursor.
  const std::string value =
      attribute.VL1DataType == "memo" ? MyGetMemoValueByName(table, column) : MyGetValueByName(table, column);
  // Only a reflist value has a key besides its text; -1 stands for no key.
  const int32_t key = attribute.VL1DataType == "reflist" ? MyGetValueKey(table, column) : -1;
  WriteProperty(properties, column, attribute.Id, attribute.VL1DataType, value, key);
}

// A dependent table: one DataSet per record the host visits, child tables to any depth.
void writeDependentTable(const TExportObject& object, const std::string& table, std::vector<DependentTable>& out) {
  auto& module = DataModuleVl2Taskmanager();
  const int32_t tableId = module.GetDomainTableId(object.DomainObjectClassId, table);
  // A table without a domain id is skipped together with all tables below it.
  if (tableId < 0) return;
  // The host calls take the table name in ANSI, while the module and the value helpers take it
  // unconverted.
  const std::string hostTable = cp::ansi(table);
  kxTableFirst(hostTable.c_str());
  // An empty table adds no DependentTable at all, rather than one without data sets.
  if (kxTableEOF(hostTable.c_str())) return;
  std::vector<std::string> columns, children;
  module.GetVL1TableAttributes(object.VL1OklID, table, columns);
  module.GetVL1ChildTables(table, children);
  // Filled locally and moved into the parent's list after the loop, so each level of the recursion
  // owns its result until it is complete.
  DependentTable dependent;
  dependent.baseTableName = table;
  dependent.domainTableId = tableId;
  while (!kxTableEOF(hostTable.c_str())) {
    DataSet record;
    for (const auto& column : columns) writeMappedProperty(object, table, column, tableId, record.properties);
    // The children are walked before this table's cursor advances, so the recursion runs while
    // their parent record is the current one. With no columns the children are left out, but the
    // record still counts as a data set without properties.
    if (!columns.empty())
      for (const auto& child : children) writeDependentTable(object, child, record.dependentTables);
    dependent.dataSets.push_back(std::move(record));
    kxTableNext(hostTable.c_str());
  }
  out.push_back(std::move(dependent));
}

void writeTechnicalData(const TExportObject& object, DomainObject& out) {
  auto& module = DataModuleVl2Taskmanager();
  std::vector<std::string> columns;
  // Without columns for the main table the object goes out with no mainDomainTable, and its
  // dependent tables are not visited either.
  if (!module.GetVL1TableAttributes(object.VL1OklID, kMainTable, columns)) return;
  MainDomainTable main;
  main.domainTableId = module.GetDomainTableId(object.DomainObjectClassId, kMainTable);
  for (const auto& column : columns)
    writeMappedProperty(object, kMainTable, column, main.domainTableId, main.dataSet.properties);
  std::vector<std::string> children;
  if (module.GetVL1ChildTables(kMainTable, children))
    for (const auto& child : children) writeDependentTable(object, child, main.dataSet.dependentTables);
  out.mainDomainTable = std::move(main);
}

// ExportOneObject.
DomainObject exportOneObject(const TExportObject& object) {
  try {
    // Activation comes before any reading: the value and cursor calls further down name only a
    // table and would otherwise read the records of another object.
    kxSetActiveObject(object.KartixId);
    MySynchronizeObject(object.KartixId);
    kxEnsureData(object.KartixId);
    DomainObject out;
    out.domainObjectId = object.Info.DomainObjectId;
    out.localId = object.Kennung;
    out.domainObjectClassId = object.DomainObjectClassId;
    out.hostGeometryType = kxGetGeoTypeOf(object.KartixId);
    // The observation date is the day of the export, not a date stored with the object.
    out.observationDate = platform::formatDate(platform::now().date);
    // A geometry that cannot be read is said, and the object goes without it.
    reportingGuard([&] {
      // Both throws end inside the guard, which reports them. out.geometry then keeps its default,
      // and the technical data below is still written.
      const std::optional<std::string> gml = MyGetObjectGML(object.KartixId);
      if (!gml) throw DocumentError("Die Geometrie des Objekts " + object.Kennung + " kann nicht gelesen werden.");
      const std::optional<Geometry> geometry = FindGeometryElement(*gml, out.hostGeometryType);
      if (!geometry) throw DocumentError("Das Objekt " + object.Kennung + " hat keine exportierbare Geometrie.");
      out.geometry = *geometry;
    });
    writeTechnicalData(object, out);
    return out;
  } catch (const std::exception& e) {
    // Adds the Kennung and id to the message, so the user learns which object stopped the run, for
    // example "Objekt A7 (42): " followed by the cause.
    throw ObjectExportError("Objekt " + object.Kennung + " (" + std::to_string(object.KartixId) + "): " + e.what());
  }
}

// TVL1Transaction.export.
UpdateTask exportTransaction(int32_t tid) {
  auto& module = DataModuleVl2Taskmanager();
  UpdateTask task;
  task.taskName = module.GetVl1TransactionName(tid);
  task.taskId = tid;
  TaskLog().Write("Update-Objekte prüfen");
  // Has to run before the id lists are fetched below, so that the loops see any change it makes to
  // the transaction list.
  module.CorrectUpdatedObjectsInTransactionList(tid);

  // A missing object is only logged and skipped; the rest of the transaction is still exported.
  auto missing = [](const char* what, int32_t id) {
    TaskLog().Write(std::string(what) + " mit KartixID " + std::to_string(id) + " nicht im Projekt gefunden!");
  };
  // Shared by the UPDATE pass and the pass over wrongly deleted objects. The geometry flag comes
  // from the list, whereas technical data is reported as changed for every such object.
  auto asUpdated = [&](TExportObject& object) {
    DomainObject out = exportOneObject(object);
    out.geometryChanged = object.Info.GeometryChanged;
    out.technicalDataChanged = true;
    task.updatedObjects.push_back(std::move(out));
    TaskLog().Write("Objekt " + object.Kennung + " als GEÄNDERT exportiert!");
  };

  TaskLog().Write("Delete-Objekte exportieren");
  for (int32_t id : module.GetObjectIDsOfTransaction(tid, "DELETE")) {
    TExportObject object(id, "DELETE");
    // An object that is still in the master table must not be reported as deleted. The later pass
    // over the DELETE change flag can pick it up as an update instead.
    if (module.ObjectIDInObjMaster(id, object.Kennung)) {
      TaskLog().Write("Das Objekt " + object.Kennung + "(" + std::to_string(id) +
                      ") ist in der OBJ_Master-Tabelle enthalten!");
      TaskLog().Write("Es wird NICHT zur Löschung in die Exportdatei eingetragen!");
      continue;
    }
    // A deletion carries only its two ids; exportOneObject is not called, as it would read the
    // object from the host.
    DomainObject out;
    out.domainObjectId = object.Info.DomainObjectId;
    out.localId = object.Kennung;
    task.deletedObjects.push_back(std::move(out));
    TaskLog().Write("Objekt " + object.Kennung + " als GELÖSCHT exportiert!");
  }

  TaskLog().Write("Update-Objekte exportieren");
  for (int32_t id : module.GetObjectIDsOfTransaction(tid, "UPDATE")) {
    // Tested before the TExportObject is built, because its constructor already asks the host for
    // the Kennung and class.
    if (!module.ObjectExistsInProject(id)) {
      missing("Geändertes Objekt", id);
      continue;
    }
    TExportObject object(id, "UPDATE");
    asUpdated(object);
  }

  TaskLog().Write("Irrtümlich als gelöscht gekennzeichnete Objekte!");
  // Selected by change flag, unlike the first pass. An object is exported as updated only if its
  // id exists and also matches the Kennung from the list; a mismatch in the second test is skipped
  // without a log entry.
  for (int32_t id : module.GetObjectIDsOfTransactionWithChangeFlag(tid, "DELETE")) {
    if (!module.ObjectExistsInProject(id)) {
      missing("Geändertes Objekt", id);
      continue;
    }
    TExportObject object(id, "DELETE");
    if (object.ExistsInProject()) asUpdated(object);
  }

  TaskLog().Write("New-Objekte exportieren");
  const std::vector<int32_t> added = module.GetObjectIDsOfTransaction(tid, "NEW");
  // Counts the listed ids, including those skipped below: with 5 listed and 1 not found, the log
  // says 5 and 4 are exported.
  TaskLog().Write(std::to_string(added.size()) + " neue Objekte");
  for (int32_t id : added) {
    if (!module.ObjectExistsInProject(id)) {
      missing("Neues Objekt", id);
      continue;
    }
    TExportObject object(id, "NEW");
    DomainObject out = exportOneObject(object);
    task.addedObjects.push_back(std::move(out));
    TaskLog().Write("Objekt " + object.Kennung + " als NEU exportiert!");
  }
  return task;
}

std::vector<int32_t> chooseTransactions() {
  auto& module = DataModuleVl2Taskmanager();
  TFormGetTIDs4Export form;
  form.Fill(module.GetLocalTaskList());
  // A cancelled dialog gives the same empty list as a selection of nothing, and the caller stops
  // on either.
  if (form.showModal() != ui::mrOk) return {};
  return form.SelectedTIDs();
}

std::optional<std::string> chooseOutputFile() {
  const std::string last = ReadStringFromRegistry(kVelanoSettingsKey, kVl2TasksSection, "OutputFileName", "");
  ui::FileDialog dialog;
  dialog.filter = "XML-Dateien (*.xml)|*.xml|GML-Dateien (*.gml)|*.gml";
  dialog.defaultExt = "xml";
  dialog.fileName = platform::fileName(last);
  dialog.initialDir = platform::directoryPart(last);
  if (!ui::backend().saveFile(dialog)) return std::nullopt;
  // Answering anything but yes ends the export; the file dialog is not shown again.
  if (platform::fileExists(dialog.fileName) &&
      ui::messageBox(ui::MsgKind::Confirmation, "Die Datei " + dialog.fileName + " ist bereits vorhanden. Überschreiben?",
                     ui::kYesNo) != ui::mrYes)
    return std::nullopt;
  // Stored only after the choice is final, so a cancelled dialog keeps the previously remembered
  // name.
  WriteStringToRegistry(kVelanoSettingsKey, kVl2TasksSection, "OutputFileName", dialog.fileName);
  return dialog.fileName;
}

}  // namespace

void ExportVL2TasksProc() {
  ResetNegativeDomainObjectIds();
  auto& module = DataModuleVl2Taskmanager();
  // Checked before anything is created: without transactions there is nothing to export.
  if (!platform::fileExists(TablePath(module.Paths().projectDir, "TA_ID"))) {
    ui::showInformation("Das Projekt enthält keine Transaktionsdaten. Daher kann kein Export durchgeführt werden!");
    return;
  }
  if (!module.EnsureTransactionTables()) return;
  const std::vector<int32_t> tids = chooseTransactions();
  if (tids.empty()) return;
  const std::optional<std::string> file = chooseOutputFile();
  if (!file) return;

  ui::WaitCursor wait;
  // Opened only after both dialogs, so a cancelled export leaves the log alone.
  TaskLog().Open(module.Paths().projectDir);
  TaskLog().Write("Exportfunktion gestartet");
  bool written = false;  // the XML file has been replaced
  try {
    TransactionDocument document;
    for (int32_t tid : tids) {
      TaskLog().Write("VL1-Transaktionsobjekt anlegen");
      TaskLog().Write("VL1-Transaktionsobjekt exportieren");
      document.updateTasks.push_back(exportTransaction(tid));
    }
    TaskLog().Write("Exportdatei schließen");
    // Reached only when every chosen transaction was exported without an exception, so no partial
    // document is written.
    WriteTransactionDocument(document, *file);
    // Set between writing and compressing, so that the handler can tell a failed compression, with
    // the new XML already in place, from an export that replaced nothing.
    written = true;
    TaskLog().Write("Exportdatei komprimieren");
    CompressToGz(*file);
    TaskLog().Write("Export beendet");
  } catch (const std::exception& e) {
    const std::string text = std::string(written ? "Die Exportdatei wurde geschrieben, aber nicht komprimiert.\r"
                                                 : "Der Export wurde abgebrochen; vorhandene Exportdateien bleiben "
                                                   "unverändert.\r") +
                             e.what();
    TaskLog().Write(text);
    showErrorBox(text);
  }
  // Runs after success and after a caught error alike.
  TaskLog().Close();
}

}  // namespace kx::jobbridge
