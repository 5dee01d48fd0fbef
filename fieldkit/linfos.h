#pragma once
// The derived geometry attributes of table LINFOS, and how FieldKit and
// ShapeRefresh write them: reals in the general number format with the user's
// decimal separator, the part count as a plain decimal integer.
#include <cstdint>

namespace kx::fieldkit {

inline constexpr const char* kLinfos = "LINFOS";
inline constexpr const char* kFlaeche = "FLAECHE";
inline constexpr const char* kUtmEast = "UTM_East";
inline constexpr const char* kUtmNorth = "UTM_North";
inline constexpr const char* kGkRw = "GK_RW";
inline constexpr const char* kGkHw = "GK_HW";
inline constexpr const char* kFlanz = "FLANZ";

// Geometry type of area objects.
constexpr int32_t kGeoTypePolygon = 3;

// Writes a real value into an attribute of the current LINFOS record.
void WriteRealAttribute(const char* attribute, double value);

// Number of polygon parts of the object, taken from its GML text: -1 when
// the host gives no text or a text that is no XML (the user is told which).
int32_t CountPolygonParts(int32_t objectId);

// Writes FLANZ with the count when the count is greater than 0.
void WritePartCount(int32_t count);

}  // namespace kx::fieldkit
