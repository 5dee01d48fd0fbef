#pragma once
// Geometry in the exchange documents: finding the geometry element in the
// host's GML, checking a read geometry, and the feature collection the host
// creates an imported object from.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "jobbridge/documents/model.h"

namespace kx::jobbridge {

// The word written as geometrytype: "polygon" (3), "polyline" (2), "point" (6), else "none".
std::string GeometryTypeWord(int32_t hostGeometryType);

// The first element, depth-first in document order, of the host's GML text
// whose qualified name is sought for the geometry type: 3 gml:MultiPolygon or
// gml:Polygon, 2 gml:MultiLineString, 6 gml:Point, 1 gml:MultiPoint, any
// other type every one of them (a multipoint before its points). nullopt when
// there is none; DocumentError when the text is not XML.
std::optional<Geometry> FindGeometryElement(std::string_view hostGml, int32_t hostGeometryType);

// The feature collection text for the host: local id, class id and the
// geometry (GML 3.2 namespace turned into GML 2) in the property its element
// name calls for (a single polygon becomes a multipolygon in EPSG:25832).
std::string BuildFeatureCollection(std::string_view localId, int32_t hostClassId, const Geometry& geometry);

// Why an element is no readable geometry (a German text), or empty when it
// is one: a known geometry element whose coordinates are all finite numbers.
std::string GeometryFault(const pugi::xml_node& element);

// The XML text of an element alone, without indentation.
std::string ElementText(const pugi::xml_node& element);

}  // namespace kx::jobbridge
