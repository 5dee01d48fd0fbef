/*
 * Creates the objects of a document in the host one at a time and fills in their attribute data.
 * ImportObject first settles whether an object already imported is to be replaced, then creates
 * the geometry, writes the attribute tables from LINFOS downwards and, when asked to, enters the
 * object in the transaction list. One TImportRun serves a whole run: the overwrite answer, the
 * count of created objects and the skip reasons carry over from object to object, and WriteSummary
 * logs the last two.
 */
#include "jobbridge/exchange/object_import.h"

#include "foundation/helpers/host_objects.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/realformat.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/ui/backend.h"
#include "jobbridge/datamodule/datamodule.h"
#include "jobbridge/datamodule/task_helpers.h"
#include "jobbridge/datamodule/task_log.h"
#include "jobbridge/documents/geometry.h"
#include "jobbridge/documents/values.h"

namespace kx::jobbridge {

namespace {

constexpr const char* kMainTable = "LINFOS";

// The five buttons of the question about an object already imported.
const ui::Buttons kOverwriteButtons{ui::mrYes, ui::mrNo, ui::mrCancel, ui::mrNoToAll, ui::mrYesToAll};

int askOverwrite(const std::string& localId) {
  return ui::messageBoxWithDefaultCursor(ui::MsgKind::Confirmation,
                                         "Das Objekt " + localId + " wurde bereits importiert. Überschreiben?",
                                         kOverwriteButtons);
}

}  // namespace

// Stays true once Cancel was chosen, because replaceExisting asks again only after -1, Yes or No.
bool TImportRun::Cancelled() const { return OverwriteAnswer == ui::mrCancel; }

void TImportRun::skip(const std::string& kennung, const std::string& reason) {
  skipped_.push_back(kennung + ": " + reason);
}

void TImportRun::WriteSummary() const {
  TaskLog().Write("Zusammenfassung: " + std::to_string(created_) + " Objekte angelegt, " +
                  std::to_string(skipped_.size()) + " Objekte übersprungen");
  for (const auto& line : skipped_) TaskLog().Write("Übersprungen: " + line);
}

// Returns true only after the old object and its transaction entry have been deleted, so that the
// caller may create the replacement. Every false is returned before the first deletion; each
// refusal except Cancel also records a skip reason.
bool TImportRun::replaceExisting(const DomainObject& object, int32_t kartixOkl, int32_t oldId) {
  auto& module = DataModuleVl2Taskmanager();
  TaskLog().Write("In Transaktionsliste vorhanden: " + std::to_string(oldId));
  // Yes and No hold for one object, so the next one asks again, while the two "to all" answers
  // stay in force. After mrYesToAll on the first of three existing objects, the other two go on to
  // the checks below without a question; after mrNoToAll they are skipped.
  if (OverwriteAnswer == -1 || OverwriteAnswer == ui::mrYes || OverwriteAnswer == ui::mrNo)
    OverwriteAnswer = askOverwrite(object.localId);
  if (OverwriteAnswer == ui::mrCancel) return false;
  if (OverwriteAnswer != ui::mrYes && OverwriteAnswer != ui::mrYesToAll) {
    skip(object.localId, "bereits importiert, nicht überschrieben");
    return false;
  }
  // The old object goes only when its replacement can be made: a geometry
  // (checked when the document was read) and a class the mapping knows.
  if (object.geometry.empty() || kartixOkl <= 0) {
    skip(object.localId, object.geometry.empty() ? "keine Geometrie; das vorhandene Objekt bleibt"
                                                 : "Objektklasse nicht zugeordnet; das vorhandene Objekt bleibt");
    return false;
  }
  // The old object's own LINFOS record, read while the object exists.
  kxSetActiveObject(oldId);
  MySynchronizeObject(oldId);
  const int32_t oldKey = MyGetIntValueByName("linfos", "PKEY");
  TaskLog().Write("Löschen aus Transaktionsliste: " + std::to_string(oldId));
  module.DeleteObjectFromTransactionList(oldId);
  kxDeleteObject(oldId);
  if (oldKey > 0) kxDeleteRecord(kMainTable, oldKey);
  return true;
}

int32_t TImportRun::ImportObject(const DomainObject& object, int32_t tid, bool schreibend) {
  auto& module = DataModuleVl2Taskmanager();
  const int32_t kartixOkl = module.GetKxOklId(object.domainObjectClassId);
  TaskLog().Write("Objekt instanziiert: -1 " + object.localId);
  if (Cancelled()) return -1;

  TaskLog().Write("Import von Objekt " + object.localId);
  const int32_t oldId = MyGetIDFromKennung(object.localId);
  TaskLog().Write("KartixID: " + std::to_string(oldId));
  // Only an object with an entry in TA_LIST leads to the question. The order of the && operands
  // matters, since replaceExisting deletes: it must not run for an id of 0 or below or for an
  // object outside the list. In those cases the import goes straight on to creating.
  if (oldId > 0 && module.ObjectDatasetExists(oldId, "TA_LIST") && !replaceExisting(object, kartixOkl, oldId))
    return -1;

  // Stays -1 unless the host is called, so one test below covers a missing geometry, an unmapped
  // class and a refusal by the host. Each of these cases records exactly one skip reason.
  int32_t id = -1;
  if (object.geometry.empty()) {
    skip(object.localId, "keine Geometrie");
  } else if (kartixOkl <= 0) {
    skip(object.localId, "Objektklasse " + std::to_string(object.domainObjectClassId) + " nicht zugeordnet");
  } else {
    const std::string gml = BuildFeatureCollection(object.localId, kartixOkl, object.geometry);
    id = kxCreateObjectGML(cp::ansi(object.localId).c_str(), cp::ansi(gml).c_str(), kartixOkl);
    if (id < 1) skip(object.localId, "vom Host nicht angelegt");
  }
  TaskLog().Write("Neue KartixID: " + std::to_string(id));
  if (id < 1) {
    TaskLog().Write("Geometrie für Objekt " + object.localId + " konnte nicht angelegt werden!");
    return id;
  }
  // Counted before the attribute data is written, so an object whose attributes fail still counts
  // as created.
  ++created_;

  kxSetActiveObject(id);
  writeTechnicalData(object, id);
  // These three writes come after the document's attributes, so the values the host computes from
  // the geometry win over any the document carries for the same columns.
  MySetValueByName(kMainTable, "FLAECHE", FormatRealGeneral(kxGetObjectArea(id)));
  MySetValueByName(kMainTable, "UTM_East", FormatRealGeneral(kxGetObjectRWert(id)));
  MySetValueByName(kMainTable, "UTM_North", FormatRealGeneral(kxGetObjectHWert(id)));

  // With schreibend false the object exists in the host without an entry from here, and tid goes
  // unused.
  if (schreibend) {
    TaskLog().Write("Eintragen in Transaktionsliste: " + std::to_string(id));
    module.InsertObjectDataset(tid, id, 1, object.localId, "IGNORED", object.domainObjectId, object.geometryChanged,
                               object.technicalDataChanged);
  }
  return id;
}

void TImportRun::writeTechnicalData(const DomainObject& object, int32_t id) {
  if (!object.mainDomainTable) return;
  kxEnsureData(id);
  kxSetActiveObject(id);
  writeDataSet(kMainTable, object.mainDomainTable->dataSet, object, id);
}

// Fills the current record of the table, then appends one record per dependent data set and calls
// itself for it. LINFOS with one child table of two data sets makes three calls: one for LINFOS
// and two for the child table.
void TImportRun::writeDataSet(const std::string& table, const DataSet& dataSet, const DomainObject& object,
                              int32_t id) {
  auto& module = DataModuleVl2Taskmanager();
  // The try covers a single data set. A failure drops the rest of it, including its dependent
  // tables, but is not passed on, so the calling level continues with its next record.
  try {
    const int32_t key = MyGetIntValueByName(table, "PKEY");
    for (const Property& property : dataSet.properties) {
      const std::string column = module.GetDomainAttributeName(property.domainAttributeId);
      const std::string type = mode_ == TImportmode::imFromVL2
                                   ? property.xsiType
                                   : PropertyTypeOfDataType(module.GetDomainAttributeDataType(property.domainAttributeId));
      const PropertyValue value = ReadPropertyValue(property, type);
      // The box does not stop the import: the loop goes on with this property, and value.value is
      // still written if the column is known.
      if (value.dateOutOfRange)
        showErrorBox(BadDateValueMessage(property.dateValue.value_or(""), object.localId, table, column));
      if (column.empty()) continue;  // an attribute the mapping does not know
      // Reference list values go through the module with the record's key instead of being set by
      // name. An empty one is left out, whereas an empty value of another type is written.
      if (value.type == kRefListPropertyType) {
        if (!value.value.empty()) module.UpdateReferenceListValue(table, column, key, value.value);
      } else {
        MySetValueByName(table, column, value.value);
      }
    }
    // The record is posted and the object synchronised before any dependent record is appended.
    kxPostRecord(cp::ansi(table).c_str());
    kxTableRefresh(cp::ansi(table).c_str());
    kxSetActiveObject(id);
    MySynchronizeObject(id);
    for (const DependentTable& child : dataSet.dependentTables) {
      const std::string childTable = cp::ansi(child.baseTableName);
      for (const DataSet& record : child.dataSets) {
        // The new record has to exist before the recursive call, which begins by reading PKEY from
        // this table.
        kxAppendRecord(childTable.c_str());
        kxPostRecord(childTable.c_str());
        writeDataSet(child.baseTableName, record, object, id);
      }
    }
  } catch (const std::exception& e) {
    showErrorBox(table + " " + e.what());
  }
}

}  // namespace kx::jobbridge
