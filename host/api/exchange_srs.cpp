/*
 * Turns the name of a reference system into the text that exportShapes writes as a .prj.
 * epsgCodeOf reads the number off the end of the name, and esriWktOf looks that number up in a
 * fixed table. There is no shared state. A name without a usable code and a code without a table
 * row both end in an empty result, not an error, so the exporter simply leaves the .prj out.
 * Supporting another system takes one more row.
 */
#include "host/api/exchange_srs.h"

#include <cctype>
#include <utility>

namespace kx::host {
namespace {

// ESRI WKT by EPSG code, as GIS tools write them into .prj files.
constexpr std::pair<int, const char*> kEsriWkt[] = {
    {25832, R"(PROJCS["ETRS_1989_UTM_Zone_32N",GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",9.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])"},
    {25833, R"(PROJCS["ETRS_1989_UTM_Zone_33N",GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",15.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])"},
    {31466, R"(PROJCS["DHDN_3_Degree_Gauss_Zone_2",GEOGCS["GCS_Deutsches_Hauptdreiecksnetz",DATUM["D_Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Gauss_Kruger"],PARAMETER["False_Easting",2500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",6.0],PARAMETER["Scale_Factor",1.0],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])"},
    {31467, R"(PROJCS["DHDN_3_Degree_Gauss_Zone_3",GEOGCS["GCS_Deutsches_Hauptdreiecksnetz",DATUM["D_Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Gauss_Kruger"],PARAMETER["False_Easting",3500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",9.0],PARAMETER["Scale_Factor",1.0],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])"},
    {31468, R"(PROJCS["DHDN_3_Degree_Gauss_Zone_4",GEOGCS["GCS_Deutsches_Hauptdreiecksnetz",DATUM["D_Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Gauss_Kruger"],PARAMETER["False_Easting",4500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",12.0],PARAMETER["Scale_Factor",1.0],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])"},
    {31469, R"(PROJCS["DHDN_3_Degree_Gauss_Zone_5",GEOGCS["GCS_Deutsches_Hauptdreiecksnetz",DATUM["D_Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Gauss_Kruger"],PARAMETER["False_Easting",5500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",15.0],PARAMETER["Scale_Factor",1.0],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])"},
    {4326, R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])"},
    {4258, R"(GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])"},
};

}  // namespace

// Works backwards: white space, then digits, then a separator right before them, with EPSG in any
// case somewhere in front. "urn:ogc:def:crs:EPSG::25832" gives 25832; "EPSG25832" gives none,
// because a G stands before the digits.
std::optional<int> epsgCodeOf(std::string_view srsName) {
  // The code is the number at the end, after "EPSG" and a separator.
  size_t end = srsName.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(srsName[end - 1]))) --end;
  // The digits end up in [start, end): "EPSG:25832" with one trailing space has size 11, end 10
  // and start 5.
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(srsName[start - 1]))) --start;
  // At most six digits, which also keeps std::stoi below within the range of int.
  if (start == end || end - start > 6) return std::nullopt;
  // Compared in upper case, so that "epsg.xml#25832" passes too.
  std::string upper;
  for (char c : srsName.substr(0, start)) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("EPSG") == std::string::npos) return std::nullopt;
  const char last = upper.empty() ? ' ' : upper.back();
  // The separator must touch the number, so digits that merely end some other word are not taken
  // for a code.
  if (last != ':' && last != '#' && last != '/') return std::nullopt;
  return std::stoi(std::string(srsName.substr(start, end - start)));
}

// Returns a copy the caller owns. "EPSG:4326" finds the WGS 84 row; a well-formed code such as
// "EPSG:3857" has no row and gives none.
std::optional<std::string> esriWktOf(std::string_view srsName) {
  const auto code = epsgCodeOf(srsName);
  if (!code) return std::nullopt;
  for (const auto& [epsg, wkt] : kEsriWkt)
    if (epsg == *code) return std::string(wkt);
  return std::nullopt;
}

}  // namespace kx::host
