// libFuzzer target for the readers of the exchange documents.
//
// The input is read as a task document and as a transaction document. A bad
// document may only raise ReadError. What a reader accepts is used as the
// imports use it (feature collection, property values); an accepted
// transaction document that the writer writes again must read back. Anything
// else (a crash, a sanitizer report, another exception, a hang) is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/platform/regional.h"
#include "jobbridge/documents/documents.h"

using namespace kx::jobbridge;

namespace {

void useDataSet(const DataSet& set, const std::string& localId) {
  for (const Property& p : set.properties)
    for (const char* type : {kTextPropertyType, kDatePropertyType, kRefListPropertyType, p.xsiType.c_str()}) {
      const PropertyValue v = ReadPropertyValue(p, type);
      if (v.dateOutOfRange) (void)BadDateValueMessage(p.dateValue.value_or(""), localId, "T", "C");
    }
  for (const DependentTable& t : set.dependentTables)
    for (const DataSet& child : t.dataSets) useDataSet(child, localId);
}

void useObject(const DomainObject& o) {
  if (!o.geometry.empty()) (void)BuildFeatureCollection(o.localId, o.domainObjectClassId, o.geometry);
  if (o.mainDomainTable) useDataSet(o.mainDomainTable->dataSet, o.localId);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kx::platform::overrideRegionalSettings(kx::platform::RegionalSettings {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  try {
    const TaskDocument doc = ParseTaskDocument(xml, "fuzz.xml");
    for (const auto* list : {&doc.editTasks, &doc.objectSets})
      for (const DocumentTask& task : *list)
        for (const DomainObject& o : task.domainObjects) useObject(o);
  } catch (const ReadError&) {
  }
  try {
    const TransactionDocument doc = ParseTransactionDocument(xml, "fuzz.xml");
    for (const UpdateTask& task : doc.updateTasks)
      for (const auto* list : {&task.updatedObjects, &task.addedObjects})
        for (const DomainObject& o : *list) useObject(o);
    std::string written;
    try {
      written = TransactionDocumentText(doc);
    } catch (const DocumentError&) {
      return 0;  // the writer refuses some things the reader takes (a task without a name)
    }
    const TransactionDocument again = ParseTransactionDocument(written, "again.xml");
    if (again.updateTasks.size() != doc.updateTasks.size()) std::abort();
  } catch (const ReadError&) {
  }
  try {
    (void)FindGeometryElement(xml, static_cast<int32_t>(size % 8));
  } catch (const DocumentError&) {
  }
  return 0;
}
