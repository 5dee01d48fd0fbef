#pragma once
// Host helpers that only FieldKit and ShapeRefresh need: an object's GML
// text, a class's master table and the spatial query of the selection.
// Like every helper they never fail towards their callers.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/intlist/integerlist.h"

namespace kx::fieldkit {

// The host's GML buffer: 4 MiB; the text ends at the first zero byte.
constexpr int32_t kGmlBufferSize = 4194304;
// The buffer the master table's name is read into.
constexpr int32_t kMasterTableBufferSize = 128;
// Slots of the spatial query's result.
constexpr int32_t kQueryResultCapacity = 1024;

// The object's geometry as GML text; nullopt when the host fails.
std::optional<std::string> MyGetObjectGML(int32_t objectId);

// Name of the class's master attribute table; empty when the host fails.
std::string MyGetMasterTable(int32_t classId);

// Appends to ids the objects of the class whose geometry intersects the
// reference object, in the host's order. A failing query adds nothing.
void MyQueryIntersectingObjects(int32_t referenceId, int32_t classId, TIntegerlist& ids);

}  // namespace kx::fieldkit
