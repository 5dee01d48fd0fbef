/*
 * Turns the XML text of an exchange document into the plain structures of the model.
 * DocumentReader parses the text once in its constructor; its const methods then descend from the
 * root through tasks, objects, tables and properties and copy what they find into strings and
 * numbers. A failed check throws ReadError, so a half-built structure is dropped and the caller
 * gets a whole document or none. The two Parse functions differ in the root they demand and the
 * lists they walk; the Read functions load the file's bytes and hand them on.
 */
#include "jobbridge/documents/reader.h"

#include <algorithm>
#include <vector>

#include <pugixml.hpp>

#include "foundation/platform/fs.h"
#include "foundation/platform/codepage.h"
#include "jobbridge/documents/errors.h"
#include "jobbridge/documents/geometry.h"
#include "jobbridge/documents/values.h"
#include "jobbridge/documents/xml_names.h"

namespace kx::jobbridge {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One read of one document: the parsed tree, where its lines begin, and the
// checks that turn a fault into a ReadError at the element's line.
class DocumentReader {
 public:
  // Leaves a tree with exactly one root element or throws, so the other methods can use root()
  // without testing it.
  DocumentReader(std::string_view xml, std::string fileName) : file_(std::move(fileName)) {
    // The offsets are collected before parsing because a parse error already needs lineAt() for
    // its message.
    for (size_t i = 0; i < xml.size(); ++i)
      if (xml[i] == '\n') newlines_.push_back(i);
    // parse_default leaves comments, processing instructions and blank-only text out of the tree;
    // geometry() depends on that when it takes the first child. load_buffer works on its own copy,
    // so the nodes do not point into `xml`.
    const pugi::xml_parse_result parsed = doc_.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!parsed) notReadable(lineAt(parsed.offset), parseFault(parsed.status));
    // pugixml accepts several top-level elements, which XML does not allow, so they are counted
    // here.
    int roots = 0;
    for (pugi::xml_node node : doc_.children()) {
      if (node.type() == pugi::node_element) ++roots;
      if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        notReadable(lineOf(node), "Text außerhalb des Wurzelelements");
    }
    if (roots != 1) notReadable(0, roots == 0 ? "kein Wurzelelement" : "mehr als ein Wurzelelement");
  }

  pugi::xml_node root() const { return doc_.document_element(); }

  // The line (from 1) of a byte offset or of a node; 0 when unknown.
  int lineAt(ptrdiff_t offset) const {
    if (offset < 0) return 0;
    return static_cast<int>(std::lower_bound(newlines_.begin(), newlines_.end(), static_cast<size_t>(offset)) -
                            newlines_.begin()) + 1;
  }
  // offset_debug() returns -1 when it has no position for the node, which lineAt() turns into 0.
  int lineOf(const pugi::xml_node& node) const { return lineAt(node.offset_debug()); }

  [[noreturn]] void fail(const pugi::xml_node& node, const std::string& fault) const {
    throw ReadError(file_, lineOf(node), fault);
  }

  // The first child element of that name, ignoring any prefix.
  static pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    // A null node has no children, so calls can be nested: when an outer element is missing, the
    // inner call returns a null node too, and callers need to test the last result alone.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && LocalName(c.name()) == name) return c;
    return {};
  }

  static std::vector<pugi::xml_node> elements(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> out;
    // A null node gives an empty vector, so a missing list element reads like an empty list.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element) out.push_back(c);
    return out;
  }

  // Text the host will be given: well-formed and representable in Windows-1252.
  std::string text(const pugi::xml_node& node, std::string_view what, std::string_view value) const {
    // Tested separately although IsAnsiText() refuses broken UTF-8 as well: this message names the
    // real fault and does not quote the broken bytes.
    if (!cp::isValidUtf8(value)) fail(node, std::string(what) + " ist kein gültiger UTF-8-Text");
    if (!IsAnsiText(value))
      fail(node, std::string(what) + " " + quoted(value) + " enthält Zeichen, die nicht in Windows-1252 darstellbar sind");
    return std::string(value);
  }

  std::optional<std::string> optionalText(const pugi::xml_node& node, const char* attribute) const {
    const pugi::xml_attribute a = node.attribute(attribute);
    // A missing attribute gives nullopt, an empty one gives an empty string; callers that need a
    // value have to handle both.
    if (!a) return std::nullopt;
    return text(node, attribute, a.value());
  }

  std::optional<int32_t> optionalInteger(const pugi::xml_node& node, const char* attribute) const {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return std::nullopt;
    const auto value = ParseDocumentInteger(a.value());
    // An attribute that is present but empty also ends here, since an empty text is no integer;
    // nullopt is returned for a missing attribute alone.
    if (!value) fail(node, std::string(attribute) + " ist keine ganze Zahl: " + quoted(a.value()));
    return value;
  }

  int32_t requiredInteger(const pugi::xml_node& node, const char* attribute) const {
    const auto value = optionalInteger(node, attribute);
    if (!value) fail(node, std::string(attribute) + " fehlt");
    return *value;
  }

  bool optionalBoolean(const pugi::xml_node& node, const char* attribute) const {
    const pugi::xml_attribute a = node.attribute(attribute);
    // Missing means false, but a present attribute must hold a readable value, so an empty one is
    // refused below.
    if (!a) return false;
    const auto value = ParseDocumentBoolean(a.value());
    if (!value) fail(node, std::string(attribute) + " ist kein Wahrheitswert: " + quoted(a.value()));
    return *value;
  }

  std::optional<std::string> taskName(const pugi::xml_node& node, const char* attribute) const {
    auto name = optionalText(node, attribute);
    // The limit counts code points, not bytes: a name of 75 umlauts takes 150 bytes in UTF-8 and
    // still passes, while 76 characters fail.
    if (name && CharacterCount(*name) > kMaxTaskNameLength)
      fail(node, std::string(attribute) + " ist länger als " + std::to_string(kMaxTaskNameLength) +
                     " Zeichen: " + quoted(*name));
    return name;
  }

  std::string localId(const pugi::xml_node& node) const {
    // value_or merges the missing and the empty attribute, as both are refused with the same
    // message.
    const std::string id = optionalText(node, "localid").value_or("");
    if (id.empty()) fail(node, "localid fehlt oder ist leer");
    if (CharacterCount(id) > kMaxLocalIdLength)
      fail(node, "localid ist länger als " + std::to_string(kMaxLocalIdLength) + " Zeichen: " + quoted(id));
    return id;
  }

  Geometry geometry(const pugi::xml_node& object) const {
    const pugi::xml_node gml2 = child(child(object, "Geometry"), "GML2");
    const pugi::xml_node first = gml2.first_child();
    // A missing Geometry, a missing GML2 and an empty GML2 all end here and give the empty
    // Geometry, which is no fault.
    if (!first) return {};
    const std::string fault = GeometryFault(first);
    // GeometryFault() returns an empty string when it has no objection. If the first child is text
    // rather than an element, the fault is reported at the line of GML2 instead.
    if (!fault.empty()) fail(first.type() == pugi::node_element ? first : gml2, fault);
    return Geometry {first.name(), ElementText(first)};
  }

  Property property(const pugi::xml_node& node) const {
    Property p;
    p.line = lineOf(node);
    // Looked up by the literal prefix "xsi"; the attribute is not found under another prefix and
    // the type then stays empty.
    p.xsiType = node.attribute("xsi:type").value();
    if (const pugi::xml_node name = child(node, "Name")) p.name = name.text().get();
    if (const pugi::xml_node id = child(node, "DomainAttributeId")) {
      // A missing DomainAttributeId keeps the default -1, but an element that is present without a
      // number is refused.
      const auto value = ParseDocumentInteger(id.text().get());
      if (!value) fail(id, "DomainAttributeId ist keine ganze Zahl: " + quoted(id.text().get()));
      p.domainAttributeId = *value;
    }
    if (const pugi::xml_node value = child(node, "StringValue"))
      p.stringValue = text(value, "StringValue", value.text().get());
    if (const pugi::xml_node date = child(node, "DateValue")) {
      p.dateValue = text(date, "DateValue", date.text().get());
      // Checks form and calendar only. The year range is applied later by ReadPropertyValue(), so
      // 1750-1-1 passes here and is flagged there.
      if (!ParseDocumentDate(*p.dateValue))
        fail(date, "DateValue ist kein Datum der Form Jahr-Monat-Tag: " + quoted(*p.dateValue));
    }
    return p;
  }

  DataSet dataSet(const pugi::xml_node& node, int depth) const {
    // Depth 0 is the main table's own DataSet, so 32 levels of dependent tables pass and the 33rd
    // is refused. The check stands before the descent and thereby also bounds the recursion of
    // this method.
    if (depth > kMaxTableDepth)
      fail(node, "Abhängige Tabellen sind tiefer als " + std::to_string(kMaxTableDepth) + " Ebenen verschachtelt");
    DataSet set;
    set.line = lineOf(node);
    for (const pugi::xml_node& p : elements(child(node, "Properties")))
      if (LocalName(p.name()) == "Property") set.properties.push_back(property(p));
    for (const pugi::xml_node& t : elements(child(node, "DependentTables"))) {
      // Elements of other names are skipped here without an error, as in the loops over Properties
      // and DataSets.
      if (LocalName(t.name()) != "DependentTable") continue;
      DependentTable table;
      table.line = lineOf(t);
      table.baseTableName = optionalText(t, "basetablename").value_or("");
      if (table.baseTableName.empty()) fail(t, "DependentTable ohne basetablename");
      // More lenient than the other ids: a missing or unreadable domaintableid becomes -1 instead
      // of raising an error. The same holds for the main table in object().
      table.domainTableId = ParseDocumentInteger(t.attribute("domaintableid").value()).value_or(-1);
      for (const pugi::xml_node& d : elements(child(t, "DataSets")))
        if (LocalName(d.name()) == "DataSet") table.dataSets.push_back(dataSet(d, depth + 1));
      set.dependentTables.push_back(std::move(table));
    }
    return set;
  }

  // A domain object, UpdatedObject or AddedObject (`full`), or a DeletedObject.
  DomainObject object(const pugi::xml_node& node, bool full) const {
    DomainObject o;
    o.elementName = LocalName(node.name());
    o.line = lineOf(node);
    o.domainObjectId = requiredInteger(node, "domainobjectid");
    o.localId = localId(node);
    // A DeletedObject needs just its two ids; class id, change flags, geometry and tables keep
    // their defaults and are not checked even if the element carries them.
    if (!full) return o;
    o.domainObjectClassId = requiredInteger(node, "domainobjectclassid");
    o.geometryChanged = optionalBoolean(node, "geometryChanged");
    o.technicalDataChanged = optionalBoolean(node, "technicalDataChanged");
    o.geometry = geometry(node);
    const pugi::xml_node main = child(child(node, "TechnicalData"), "MainDomainTable");
    // child() returns the first match, so further DataSet elements of the main table are ignored.
    const pugi::xml_node first = child(child(main, "DataSets"), "DataSet");
    // Without a DataSet the whole MainDomainTable stays unset, even if its element exists with
    // attributes.
    if (first) {
      MainDomainTable table;
      table.domainTableId = ParseDocumentInteger(main.attribute("domaintableid").value()).value_or(-1);
      table.baseTableName = main.attribute("basetablename").as_string("LINFOS");
      table.dataSet = dataSet(first, 0);
      o.mainDomainTable = std::move(table);
    }
    return o;
  }

  std::vector<DomainObject> objects(const pugi::xml_node& list, bool full) const {
    std::vector<DomainObject> out;
    // The element name is not filtered: each child element of the list is read as an object, and
    // one without the required ids fails the document.
    for (const pugi::xml_node& o : elements(list)) out.push_back(object(o, full));
    return out;
  }

  // A root of another name is refused with the message of the count that would find nothing.
  void requireRoot(std::string_view expected, const std::string& head, const std::string& tail) const {
    // Compares the name without prefix, while the message below quotes the root as written.
    if (LocalName(root().name()) == expected) return;
    fail(root(), head + "\rDas Wurzelelement ist " + root().name() + ", nicht " + std::string(expected) + ".\r" + tail);
  }

 private:
  // For faults of the document as a whole: unlike fail(), it puts the "cannot open" sentence
  // before the detail and takes a line number, because a parse error has no node.
  [[noreturn]] void notReadable(int line, const std::string& error) const {
    throw ReadError(file_, line, "Fehler beim Öffnen der VELANO II-Auftragsdatei " + file_ + "!\r" + error);
  }


  static std::string parseFault(pugi::xml_parse_status status) {
    switch (status) {
      case pugi::status_out_of_memory: return "Zu wenig Speicher zum Lesen der Datei";
      case pugi::status_no_document_element: return "kein Wurzelelement";
      case pugi::status_end_element_mismatch: return "Endtag passt nicht zum offenen Element oder fehlt (Datei abgeschnitten?)";
      case pugi::status_unrecognized_tag: return "Element unvollständig oder nicht erkannt (Datei abgeschnitten?)";
      case pugi::status_bad_attribute: return "fehlerhaftes Attribut";
      case pugi::status_bad_start_element: return "fehlerhaftes Starttag";
      case pugi::status_bad_end_element: return "fehlerhaftes Endtag";
      case pugi::status_bad_comment: return "fehlerhafter Kommentar";
      case pugi::status_bad_cdata: return "fehlerhafter CDATA-Abschnitt";
      case pugi::status_bad_doctype: return "fehlerhafte Dokumenttyp-Deklaration";
      case pugi::status_bad_pcdata: return "fehlerhafter Text";
      case pugi::status_bad_pi: return "fehlerhafte Verarbeitungsanweisung";
      // Catches the remaining status values of pugixml, so a failed parse always has a text.
      default: return "kein wohlgeformtes XML";
    }
  }

  std::string file_;
  // Byte offsets in ascending order, which the binary search in lineAt() requires.
  std::vector<size_t> newlines_;
  // Owns the nodes: handles from root(), child() and elements() are valid only while this reader
  // lives.
  pugi::xml_document doc_;
};

std::string readWhole(const std::string& path) {
  auto bytes = platform::readFile(path);
  if (!bytes)
    throw ReadError(path, 0, "Fehler beim Öffnen der VELANO II-Auftragsdatei " + path + "!\rDie Datei kann nicht gelesen werden.");
  // The explicit move is needed because the string sits inside the optional and would otherwise be
  // copied.
  return std::move(*bytes);
}

}  // namespace

// A missing EditTasks or ObjectSets element is no error and leaves the list empty. Domain objects
// are read in full in both lists, so each needs a domainobjectclassid.
TaskDocument ParseTaskDocument(std::string_view xml, const std::string& fileName) {
  const DocumentReader r(xml, fileName);
  r.requireRoot("VelanoIIExport", "Fehler beim Lesen der Anzahl der Aufträge!",
                "Möglicherweise sind keine VL-II-Transaktionen in der Datei enthalten!");
  TaskDocument doc;
  for (const pugi::xml_node& node : DocumentReader::elements(DocumentReader::child(r.root(), "EditTasks"))) {
    DocumentTask task;
    task.elementName = LocalName(node.name());
    task.line = r.lineOf(node);
    // The element name decides which fields are filled: an EditTask leaves `name` unset, and
    // another element leaves taskName, taskId and contractor unset. The length limit applies to
    // both kinds of name.
    if (task.isEditTask()) {
      task.taskName = r.taskName(node, "taskname");
      task.taskId = r.optionalInteger(node, "taskid");
      task.contractor = r.optionalText(node, "contractor");
    } else {
      task.name = r.taskName(node, "name");
    }
    task.domainObjects = r.objects(DocumentReader::child(node, "DomainObjects"), true);
    doc.editTasks.push_back(std::move(task));
  }
  for (const pugi::xml_node& node : DocumentReader::elements(DocumentReader::child(r.root(), "ObjectSets"))) {
    DocumentTask set;
    set.elementName = LocalName(node.name());
    set.line = r.lineOf(node);
    set.name = r.taskName(node, "name");
    set.domainObjects = r.objects(DocumentReader::child(node, "DomainObjects"), true);
    doc.objectSets.push_back(std::move(set));
  }
  return doc;
}

// Name, id and contractor of an UpdateTask may be missing here, whereas the writer refuses a task
// without a name.
TransactionDocument ParseTransactionDocument(std::string_view xml, const std::string& fileName) {
  const DocumentReader r(xml, fileName);
  r.requireRoot("VelanoIIImport", "Fehler beim Lesen der Anzahl der Transaktionen aus anderem kartix-Projekt!",
                "Möglicherweise liegt eine VL-II-Transaktion vor!");
  TransactionDocument doc;
  for (const pugi::xml_node& node : DocumentReader::elements(DocumentReader::child(r.root(), "UpdateTasks"))) {
    UpdateTask task;
    task.line = r.lineOf(node);
    task.taskName = r.taskName(node, "taskname");
    task.taskId = r.optionalInteger(node, "taskid");
    task.contractor = r.optionalText(node, "contractor");
    // `false` selects the short form for deleted objects; updated and added objects are read in
    // full.
    task.deletedObjects = r.objects(DocumentReader::child(node, "DeletedObjects"), false);
    task.updatedObjects = r.objects(DocumentReader::child(node, "UpdatedObjects"), true);
    task.addedObjects = r.objects(DocumentReader::child(node, "AddedObjects"), true);
    doc.updateTasks.push_back(std::move(task));
  }
  return doc;
}

// The temporary string from readWhole() lives until the parse call has returned, so the
// string_view parameter stays valid; the same applies to the function below.
TaskDocument ReadTaskDocument(const std::string& path) { return ParseTaskDocument(readWhole(path), path); }

TransactionDocument ReadTransactionDocument(const std::string& path) {
  return ParseTransactionDocument(readWhole(path), path);
}

}  // namespace kx::jobbridge
