/*
 * Parses GML text with pugixml and counts the outermost polygon elements by walking the tree along
 * its child, sibling and parent links. A parse failure becomes a German message with a position,
 * and the count stays at -1. Well-formed XML without a polygon gives 0, so callers can tell the
 * two apart.
 */
#include "fieldkit/gml_partcount.h"

#include <cstring>

#include <pugixml.hpp>

namespace kx::fieldkit {
namespace {

constexpr const char* kPolygonName = "gml:Polygon";

std::string parseFailureText(const pugi::xml_parse_result& result) {
  const char* reason = "ungültiges XML";
  switch (result.status) {
    case pugi::status_out_of_memory: reason = "nicht genug Speicher"; break;
    case pugi::status_no_document_element: reason = "kein Wurzelelement"; break;
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_start_element:
    case pugi::status_bad_end_element: reason = "fehlerhaftes Element"; break;
    case pugi::status_end_element_mismatch: reason = "Endtag passt nicht zum Element"; break;
    case pugi::status_bad_attribute: reason = "fehlerhaftes Attribut"; break;
    case pugi::status_bad_pcdata:
    case pugi::status_bad_cdata: reason = "fehlerhafter Text"; break;
    case pugi::status_bad_comment: reason = "fehlerhafter Kommentar"; break;
    case pugi::status_bad_pi:
    case pugi::status_bad_doctype: reason = "fehlerhafte Deklaration"; break;
    case pugi::status_append_invalid_root: reason = "mehrere Wurzelelemente"; break;
    default: break;
  }
  // The parser's offset starts at 0, so an error at the very beginning is reported as character 1.
  return std::string(reason) + " bei Zeichen " + std::to_string(result.offset + 1);
}

bool isPolygon(const pugi::xml_node& node) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), kPolygonName) == 0;
}

// Counts over every node below root in document order, without descending
// into a match. Iterative, so that deeply nested input cannot exhaust the stack.
int countPolygons(const pugi::xml_node& root) {
  int count = 0;
  pugi::xml_node node = root.first_child();
  while (node) {
    if (isPolygon(node)) {
      ++count;
    } else if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    // Climbs to the nearest ancestor that has a next sibling; arriving at root means the whole
    // tree is done. With two members holding one polygon each, the first match climbs to its
    // member and moves on to the second; after the second match the climb reaches root and 2 is
    // returned.
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == root) return count;
    }
    if (node) node = node.next_sibling();
  }
  return count;
}

}  // namespace

GmlPartCount CountPolygonPartsInGml(std::string_view gml) {
  GmlPartCount result;
  // Empty text returns -1 with no error text, unlike broken XML, which sets both.
  if (gml.empty()) return result;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(gml.data(), gml.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    result.error = parseFailureText(parsed);
    return result;
  }
  result.count = countPolygons(document);
  return result;
}

}  // namespace kx::fieldkit
