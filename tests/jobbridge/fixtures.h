/*
 * Builds, wholly in memory, the input that document tests can share. Three GML strings supply the
 * geometries, property() and object() fill the flat records, and sampleTransactionDocument() nests
 * these into tables, objects and tasks from the innermost record outwards. That order matters
 * because each push_back or assignment copies its argument, so a change made to a part afterwards
 * would not reach the document. GermanFormats stands apart from the data: it switches process-wide
 * settings, so a test holds one for as long as it needs them.
 */
#pragma once
// Shared fixtures of the JobBridge document tests: a transaction document
// with every section, value kind and geometry kind, and German regional
// formats for the length of a test.
#include <optional>
#include <string>

#include "foundation/platform/regional.h"
#include "jobbridge/documents/model.h"

namespace kx::jobbridge::test {

// The first X has a decimal point and the others have none; the ring closes by repeating its first
// pair.
inline const std::string kMultiPolygon =
    "<gml:MultiPolygon srsName=\"EPSG:25832\"><gml:polygonMember><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing>"
    "<gml:coordinates>405000.5,5757000 405100,5757000 405100,5757100 405000.5,5757000</gml:coordinates>"
    "</gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></gml:polygonMember></gml:MultiPolygon>";
inline const std::string kMultiPoint =
    "<gml:MultiPoint><gml:pointMember><gml:Point><gml:coordinates>1,2</gml:coordinates></gml:Point></gml:pointMember>"
    "<gml:pointMember><gml:Point><gml:coordinates>3,4</gml:coordinates></gml:Point></gml:pointMember></gml:MultiPoint>";
inline const std::string kLine =
    "<gml:MultiLineString><gml:lineStringMember><gml:LineString><gml:coordinates>1,2 3,4 5,6</gml:coordinates>"
    "</gml:LineString></gml:lineStringMember></gml:MultiLineString>";

// German formats (dd.MM.yyyy) while the object lives.
class GermanFormats {
 public:
  // The earlier override is not saved. The destructor passes nullopt, so an inner object would end
  // the override while an outer one still lives.
  GermanFormats() { platform::overrideRegionalSettings(platform::RegionalSettings {}); }
  ~GermanFormats() { platform::overrideRegionalSettings(std::nullopt); }
};

inline Property property(std::string name, int32_t id, std::string value) {
  Property p;
  p.name = std::move(name);
  p.domainAttributeId = id;
  p.stringValue = std::move(value);
  return p;
}

// Flags and the main domain table keep their defaults; a caller that needs them sets them on the
// result, as the area below does.
inline DomainObject object(std::string localId, int32_t domainId, int32_t classId, int32_t geoType,
                           std::string geometryName, std::string geometryXml) {
  DomainObject o;
  o.localId = std::move(localId);
  o.domainObjectId = domainId;
  o.domainObjectClassId = classId;
  o.hostGeometryType = geoType;
  o.observationDate = "16.12.2026";
  o.geometry = {std::move(geometryName), std::move(geometryXml)};
  return o;
}

// Two transactions: the first with a deleted, an updated (area with a child
// table two levels deep) and two added objects (line, multipoint); the second empty.
inline TransactionDocument sampleTransactionDocument() {
  TransactionDocument doc;
  UpdateTask t;
  t.taskName = "Kartierung Münster Süd";
  t.taskId = 4711;
  // A deleted object carries its two identifiers and nothing else, so object() is not used here.
  DomainObject deleted;
  deleted.localId = "B-0815";
  deleted.domainObjectId = 9001;
  t.deletedObjects.push_back(deleted);

  DomainObject area = object("Biotop Ä-1", 1234, 77, 3, "gml:MultiPolygon", kMultiPolygon);
  area.geometryChanged = true;
  MainDomainTable main;
  main.domainTableId = 12;
  main.dataSet.properties = {property("BEMERKUNG", 501, "Größe über 5 m², Straße"), property("KOSTEN", 502, "€ 5,50")};
  // The same day in two spellings: the German text, and year-month-day without leading zeros.
  Property date = property("DATUM", 503, "05.03.2012");
  date.dateValue = "2012-3-5";
  Property ref = property("TYP", 504, "17");
  ref.entityId = 17;
  ref.defaultTerm = "Feuchtwiese";
  main.dataSet.properties.push_back(date);
  main.dataSet.properties.push_back(ref);
  DependentTable child;
  child.baseTableName = "ARTEN";
  child.domainTableId = 13;
  // Both species get a FUNDE table of their own with one record.
  for (const char* name : {"Wiesen-Schaumkraut", "Sumpfdotterblume"}) {
    DataSet record;
    record.properties = {property("ART", 601, name)};
    DependentTable grandChild;
    grandChild.baseTableName = "FUNDE";
    DataSet find;
    find.properties = {property("ANZAHL", 701, "3")};
    grandChild.dataSets.push_back(find);
    record.dependentTables.push_back(grandChild);
    child.dataSets.push_back(record);
  }
  main.dataSet.dependentTables.push_back(child);
  area.mainDomainTable = main;
  t.updatedObjects.push_back(area);

  t.addedObjects.push_back(object("Hecke 1", -1, 78, 2, "gml:MultiLineString", kLine));
  t.addedObjects.push_back(object("Bäume", -2, 79, 1, "gml:MultiPoint", kMultiPoint));
  // A table that is present but holds defaults, unlike the line object before it, which has no
  // table at all.
  t.addedObjects.back().mainDomainTable = MainDomainTable {};
  doc.updateTasks.push_back(t);

  UpdateTask empty;
  empty.taskName = "Leer";
  empty.taskId = -1;
  doc.updateTasks.push_back(empty);
  return doc;
}

}  // namespace kx::jobbridge::test
