#pragma once
// The spatial reference of exported shapefile sets: the GML srsName of the
// objects ("EPSG:25832", "urn:ogc:def:crs:EPSG::25832",
// "http://www.opengis.net/gml/srs/epsg.xml#25832") as the ESRI WKT of a .prj,
// which GIS tools read to place the set.
#include <optional>
#include <string>
#include <string_view>

namespace kx::host {

// The EPSG code an srsName names; none when it names none.
std::optional<int> epsgCodeOf(std::string_view srsName);
// The ESRI WKT for an srsName; none for a system this host does not know
// (the reference systems of German field work: ETRS89/UTM 32 and 33, DHDN
// Gauss-Krüger zones 2 to 5, WGS 84, ETRS89 geographic).
std::optional<std::string> esriWktOf(std::string_view srsName);

}  // namespace kx::host
