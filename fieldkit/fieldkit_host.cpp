#include "fieldkit/fieldkit_host.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"

namespace kx::fieldkit {

std::optional<std::string> MyGetObjectGML(int32_t objectId) {
  auto buffer = std::make_unique_for_overwrite<char[]>(kGmlBufferSize);
  buffer[0] = 0;
  if (!kxGetObjectGML(objectId, buffer.get(), kGmlBufferSize)) return std::nullopt;
  // A host that fills the whole buffer without terminating it is read no further.
  return std::string(buffer.get(), strnlen(buffer.get(), kGmlBufferSize));
}

std::string MyGetMasterTable(int32_t classId) {
  // One byte more than the size handed to the host, for its terminating zero.
  std::array<char, kMasterTableBufferSize + 1> buffer{};
  if (!kxGetMasterTable(classId, buffer.data(), kMasterTableBufferSize)) return {};
  buffer.back() = 0;
  return cp::toUtf8(buffer.data());
}

void MyQueryIntersectingObjects(int32_t referenceId, int32_t classId, TIntegerlist& ids) {
  try {
    std::vector<int32_t> found(kQueryResultCapacity, 0);
    int32_t classIds[1] = {classId};
    TKXClassFilter filter{1, classIds};
    TKXQueryResult result{kQueryResultCapacity, found.data()};
    const int32_t count = kxQueryGeoObjects(referenceId, 0, 0, 1, &filter, &result);
    // More than the result holds cannot have been written; read no further.
    const int32_t usable = count < kQueryResultCapacity ? count : kQueryResultCapacity;
    for (int32_t i = 0; i < usable; ++i) ids.add(found[static_cast<size_t>(i)]);
  } catch (...) {
    // A failing query counts as an empty result.
  }
}

}  // namespace kx::fieldkit
