#pragma once
// Helpers over the host's objects: identifiers set, looked up and tested,
// iteration over objects, an object's GML text, a class's master table and
// the spatial query. Texts are UTF-8; each call converts to and from the
// host's Windows-1252. Like every helper they never fail towards their
// callers.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/intlist/integerlist.h"

namespace kx {

// The GML text is first read into a buffer of this size (4 MiB).
constexpr int32_t kGmlBufferSize = 4194304;
// The buffer the master table's name is read into.
constexpr int32_t kMasterTableBufferSize = 128;
// Slots of the spatial query's first read.
constexpr int32_t kQueryResultCapacity = 1024;

// kxSetKennung; false when the host refuses.
bool MySetKennung(int32_t id, const std::string& kennung);
// The object that carries the identifier; <= 0 when none.
int32_t MyGetIDFromKennung(const std::string& kennung);
// Whether an object carries the identifier.
bool MyKennungExists(const std::string& kennung);
// Calls the export of the library once per selected object (all: every
// object); false when the host fails.
bool MyIterateObjects(bool all, const std::string& library, const std::string& exportName);

// The object's geometry as GML text, the host's bytes as they are (the text
// declares its encoding); nullopt when the host fails. A text longer than
// the first buffer is read again whole.
std::optional<std::string> MyGetObjectGML(int32_t objectId);

// Name of the class's master attribute table; empty when the host fails.
std::string MyGetMasterTable(int32_t classId);

// Spatial query modes of kxQueryGeoObjects.
constexpr int32_t kQueryIntersects = 1;  // geometries intersect
constexpr int32_t kQueryOverlaps = 0;    // areas overlap

// Appends to ids the objects of the class whose geometry intersects the
// reference object (or, with kQueryOverlaps, whose area overlaps it), in the
// host's order; all of them, however many. False when the query fails: then
// nothing is added.
bool MyQueryIntersectingObjects(int32_t referenceId, int32_t classId, TIntegerlist& ids,
                                int32_t mode = kQueryIntersects);

}  // namespace kx
