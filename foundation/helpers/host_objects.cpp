#include "foundation/helpers/host_objects.h"

#include <vector>

#include "foundation/helpers/host_buffer.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"

namespace kx {

bool MySetKennung(int32_t id, const std::string& kennung) {
  return silentGuard(false, [&] { return kxSetKennung(id, cp::ansi(kennung).c_str()) != 0; });
}

int32_t MyGetIDFromKennung(const std::string& kennung) {
  return silentGuard(int32_t{0}, [&] { return kxGetIDFromKennung(cp::ansi(kennung).c_str()); });
}

bool MyKennungExists(const std::string& kennung) {
  return silentGuard(false, [&] { return kxKennungExists(cp::ansi(kennung).c_str()) != 0; });
}

bool MyIterateObjects(bool all, const std::string& library, const std::string& exportName) {
  return silentGuard(false, [&] {
    return kxIterateObjects(all ? 1 : 0, cp::ansi(library).c_str(), cp::ansi(exportName).c_str()) != 0;
  });
}

std::optional<std::string> MyGetObjectGML(int32_t objectId) {
  return silentGuard(std::optional<std::string>(), [&] {
    // The host is given the buffer's size, its terminating zero included.
    return readGrowing(kGmlBufferSize - 1, [&](HostBuffer& buffer) {
      return kxGetObjectGML(objectId, buffer.data(), buffer.size()) != 0;
    });
  });
}

std::string MyGetMasterTable(int32_t classId) {
  return silentGuard(std::string(), [&] {
    // One byte more than the size handed to the host, for its terminating zero.
    HostBuffer buffer(kMasterTableBufferSize);
    if (!kxGetMasterTable(classId, buffer.data(), kMasterTableBufferSize)) return std::string();
    return buffer.text();
  });
}

bool MyQueryIntersectingObjects(int32_t referenceId, int32_t classId, TIntegerlist& ids, int32_t mode) {
  return silentGuard(false, [&] {
    int32_t classIds[1] = {classId};
    TKXClassFilter filter{1, classIds};
    // The host fills at most the slots it is given: a full result is asked
    // again with more slots.
    for (int64_t capacity = kQueryResultCapacity; capacity <= kHostBufferLimit / 4; capacity *= 4) {
      std::vector<int32_t> found(static_cast<size_t>(capacity), 0);
      TKXQueryResult result{static_cast<int32_t>(capacity), found.data()};
      const int32_t count = kxQueryGeoObjects(referenceId, 0, 0, mode, &filter, &result);
      if (count < 0) return false;
      if (count >= capacity) continue;
      for (int32_t i = 0; i < count; ++i) ids.add(found[static_cast<size_t>(i)]);
      return true;
    }
    return false;
  });
}

}  // namespace kx
