/*
 * Builds the transaction document as a pugixml tree in memory and writes it to a file as UTF-8.
 * DocumentWriter walks the tasks, their deleted, updated and added objects and the nested tables,
 * checking texts and limits as it appends nodes. The first violation throws DocumentError,
 * prefixed with the task or object last entered, so no partial text is returned. Saving starts
 * only after the whole tree stands.
 */
#include "jobbridge/documents/writer.h"

#include <sstream>

#include <pugixml.hpp>

#include "foundation/platform/fs.h"
#include "foundation/platform/regional.h"
#include "jobbridge/documents/errors.h"
#include "jobbridge/documents/geometry.h"
#include "jobbridge/documents/namespaces.h"
#include "jobbridge/documents/values.h"

namespace kx::jobbridge {

namespace {

// Builds the elements of one document; `where` names the task or object
// being written, for messages.
class DocumentWriter {
 public:
  // Public because TransactionDocumentText() adds the declaration and saves the tree once tasks()
  // is done.
  pugi::xml_document doc;

  void tasks(const TransactionDocument& document) {
    doc.append_child(pugi::node_comment)
        .set_value(("Transaktionsexport aus Kartix für VELANO II (" + platform::formatDateTime(platform::now()) + ") ")
                       .c_str());
    pugi::xml_node root = doc.append_child("VelanoIIImport");
    root.append_attribute("xmlns:xsd") = kXmlSchemaNamespace;
    root.append_attribute("xmlns:xsi") = kXmlSchemaInstanceNamespace;
    // The elements are appended without a prefix and so inherit this default namespace; the
    // geometry's prefix is bound on GML2 in object().
    root.append_attribute("xmlns") = kDocumentNamespace;
    pugi::xml_node updateTasks = root.append_child("UpdateTasks");
    for (const UpdateTask& task : document.updateTasks) updateTask(updateTasks, task);
  }

 private:
  // Set by updateTask() and localId() and read by fail(). It keeps the last name entered, so
  // localId() has to run before the other checks of an object.
  std::string where_;

  [[noreturn]] void fail(const std::string& fault) const { throw DocumentError(where_ + ": " + fault); }

  // Returns its argument by reference so that calls can be nested in an append; the argument must
  // outlive the result.
  const std::string& text(const std::string& value, const char* what) const {
    // XML 1.0 forbids these control characters even when escaped. The cast matters where char is
    // signed: UTF-8 bytes from 0x80 up would otherwise be negative and count as control
    // characters.
    for (char c : value)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
        fail(std::string(what) + " enthält Steuerzeichen");
    if (!IsAnsiText(value))
      fail(std::string(what) + " \"" + value + "\" enthält Zeichen, die nicht in Windows-1252 darstellbar sind");
    return value;
  }

  static void element(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
  }

  void updateTask(pugi::xml_node parent, const UpdateTask& task) {
    where_ = "Transaktion " + task.taskName.value_or("");
    // The name is required here although the model makes it optional; a missing taskid is written
    // as -1 instead.
    if (!task.taskName || task.taskName->empty()) fail("Name fehlt");
    if (CharacterCount(*task.taskName) > kMaxTaskNameLength)
      fail("Name ist länger als " + std::to_string(kMaxTaskNameLength) + " Zeichen");
    pugi::xml_node node = parent.append_child("UpdateTask");
    node.append_attribute("taskname") = text(*task.taskName, "Name").c_str();
    node.append_attribute("taskid") = task.taskId.value_or(-1);
    // The three list elements are written even when their lists are empty.
    pugi::xml_node deleted = node.append_child("DeletedObjects");
    for (const DomainObject& o : task.deletedObjects) {
      pugi::xml_node e = deleted.append_child("DeletedObject");
      e.append_attribute("domainobjectid") = o.domainObjectId;
      e.append_attribute("localid") = localId(o).c_str();
    }
    pugi::xml_node updated = node.append_child("UpdatedObjects");
    for (const DomainObject& o : task.updatedObjects) {
      pugi::xml_node e = updated.append_child("UpdatedObject");
      e.append_attribute("geometryChanged") = o.geometryChanged ? "true" : "false";
      // Written as true for each updated object; o.technicalDataChanged has no influence here,
      // unlike geometryChanged.
      e.append_attribute("technicalDataChanged") = "true";
      object(e, o);
    }
    pugi::xml_node added = node.append_child("AddedObjects");
    for (const DomainObject& o : task.addedObjects) {
      pugi::xml_node e = added.append_child("AddedObject");
      e.append_attribute("creator") = "Kartix-Velano-Verfahren";
      object(e, o);
    }
  }

  std::string localId(const DomainObject& o) {
    // Set before the checks so that their messages, and those of the geometry and tables that
    // follow, name this object.
    where_ = "Objekt " + o.localId;
    if (o.localId.empty()) fail("Kennung fehlt");
    if (CharacterCount(o.localId) > kMaxLocalIdLength)
      fail("Kennung ist länger als " + std::to_string(kMaxLocalIdLength) + " Zeichen");
    return text(o.localId, "Kennung");
  }

  // The part shared by updated and added objects; the caller has already appended the attributes
  // special to its element.
  void object(pugi::xml_node e, const DomainObject& o) {
    e.append_attribute("domainobjectid") = o.domainObjectId;
    e.append_attribute("localid") = localId(o).c_str();
    e.append_attribute("domainobjectclassid") = o.domainObjectClassId;
    e.append_attribute("geometrytype") = GeometryTypeWord(o.hostGeometryType).c_str();
    // The default is today's date as platform::formatDate() gives it, not the year-month-day form
    // that DateValue uses.
    const std::string date = o.observationDate.empty() ? platform::formatDate(platform::today()) : o.observationDate;
    e.append_attribute("observationdate") = text(date, "observationdate").c_str();
    pugi::xml_node gml2 = e.append_child("Geometry").append_child("GML2");
    // The geometry text is inserted as it stands, so a "gml:" prefix it uses without declaring it
    // is bound here.
    gml2.append_attribute("xmlns:gml") = kGml2Namespace;
    // append_buffer() parses the text and hangs the result below GML2. An empty geometry skips it
    // and leaves GML2 without children.
    if (!o.geometry.empty() && !gml2.append_buffer(o.geometry.xml.data(), o.geometry.xml.size()))
      fail("die Geometrie ist kein gültiges XML");
    pugi::xml_node technicalData = e.append_child("TechnicalData");
    // TechnicalData has been appended by now, so an object without a main table still gets the
    // empty element.
    if (!o.mainDomainTable) return;
    pugi::xml_node main = technicalData.append_child("MainDomainTable");
    main.append_attribute("domaintableid") = o.mainDomainTable->domainTableId;
    main.append_attribute("basetablename") = text(o.mainDomainTable->baseTableName, "basetablename").c_str();
    dataSet(main.append_child("DataSets"), o.mainDomainTable->dataSet, 0);
  }

  void dataSet(pugi::xml_node parent, const DataSet& set, int depth) {
    // The same limit and count as in the reader, starting at 0 for the main table: depth 32 is
    // written, 33 is refused. A document written here therefore never fails the reader's depth
    // check.
    if (depth > kMaxTableDepth)
      fail("abhängige Tabellen sind tiefer als " + std::to_string(kMaxTableDepth) + " Ebenen verschachtelt");
    pugi::xml_node node = parent.append_child("DataSet");
    pugi::xml_node properties = node.append_child("Properties");
    for (const Property& p : set.properties) {
      pugi::xml_node e = properties.append_child("Property");
      element(e, "Name", text(p.name, "Spaltenname"));
      element(e, "DomainAttributeId", std::to_string(p.domainAttributeId));
      // Optional values get an element only when set, so an unset value and an empty one stay
      // distinct. The column name serves as the label in error messages.
      if (p.stringValue) element(e, "StringValue", text(*p.stringValue, p.name.c_str()));
      if (p.entityId) element(e, "EntityId", std::to_string(*p.entityId));
      if (p.defaultTerm) element(e, "DefaultTerm", text(*p.defaultTerm, p.name.c_str()));
      if (p.dateValue) element(e, "DateValue", text(*p.dateValue, p.name.c_str()));
    }
    if (set.dependentTables.empty()) return;
    pugi::xml_node tables = node.append_child("DependentTables");
    for (const DependentTable& t : set.dependentTables) {
      pugi::xml_node e = tables.append_child("DependentTable");
      e.append_attribute("basetablename") = text(t.baseTableName, "basetablename").c_str();
      e.append_attribute("domaintableid") = t.domainTableId;
      pugi::xml_node sets = e.append_child("DataSets");
      for (const DataSet& child : t.dataSets) dataSet(sets, child, depth + 1);
    }
  }
};

}  // namespace

std::string TransactionDocumentText(const TransactionDocument& document) {
  DocumentWriter writer;
  writer.tasks(document);
  // Prepended after tasks() because an XML declaration must come first, ahead of the comment and
  // the root. As the tree then holds a declaration, save() adds none of its own.
  pugi::xml_node declaration = writer.doc.prepend_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  std::ostringstream out;
  writer.doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

void WriteTransactionDocument(const TransactionDocument& document, const std::string& path) {
  // The text is complete before the path is touched, so a DocumentError from a check leaves an
  // existing file as it was.
  const std::string text = TransactionDocumentText(document);
  if (!platform::writeFileAtomic(path, text)) throw DocumentError("Die Datei " + path + " kann nicht geschrieben werden.");
}

}  // namespace kx::jobbridge
