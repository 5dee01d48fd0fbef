#pragma once
// Number of polygon parts in an object's GML text: the elements whose
// qualified name is exactly "gml:Polygon", not searched below a match, so the
// interior rings of a polygon do not count and a multi-polygon of n members
// counts n. Another namespace prefix is not recognised.
#include <string>
#include <string_view>

namespace kx::fieldkit {

struct GmlPartCount {
  int count = -1;     // -1: no GML text, or a text that is no XML
  std::string error;  // why the text is no XML (German); empty otherwise
};

GmlPartCount CountPolygonPartsInGml(std::string_view gml);

}  // namespace kx::fieldkit
