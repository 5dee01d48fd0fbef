#include "foundation/helpers/host_values.h"

#include <vector>

#include "foundation/helpers/guarded.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"
#include "foundation/tokens/paths.h"
#include "foundation/ui/backend.h"

namespace kx {
namespace {

constexpr int32_t kValueBufferSize = 4096;
constexpr int32_t kNumberBufferSize = 1024;

// A host text result: a zero-filled buffer that stays terminated whatever
// the host writes into its capacity.
class HostBuffer {
 public:
  explicit HostBuffer(int32_t size) : bytes_(static_cast<size_t>(size), '\0') {}
  char* data() { return bytes_.data(); }
  int32_t capacity() const { return static_cast<int32_t>(bytes_.size()) - 1; }
  std::string text() {
    bytes_.back() = '\0';
    return cp::fromAnsi(bytes_.data());
  }

 private:
  std::vector<char> bytes_;
};

std::optional<std::string> hostValue(const std::string& table, const std::string& attribute, int32_t size) {
  HostBuffer buffer(size);
  if (!kxGetValueByName(cp::ansi(table).c_str(), cp::ansi(attribute).c_str(), buffer.data(), buffer.capacity()))
    return std::nullopt;
  return buffer.text();
}

using PathFn = KxBool(KX_CALL*)(char*, int32_t);

std::string hostPath(PathFn fn) {
  HostBuffer buffer(kxPathCapacity + 1);
  if (!fn(buffer.data(), buffer.capacity())) return {};
  return buffer.text();
}

std::string hostDirectory(PathFn fn) {
  const std::string path = hostPath(fn);
  // No directory is no directory: a lone separator would point at the root.
  return path.empty() ? std::string() : WithSlash(path);
}

}  // namespace

std::string MyGetValueByName(const std::string& table, const std::string& attribute) {
  return detail::guarded(std::string(), [&] {
    auto text = hostValue(table, attribute, kValueBufferSize);
    return text ? platform::trimText(*text) : std::string();
  });
}

int32_t MyGetIntValueByName(const std::string& table, const std::string& attribute) {
  return detail::guarded(int32_t{-1}, [&] {
    auto text = hostValue(table, attribute, kNumberBufferSize);
    if (!text) return int32_t{-1};
    return platform::parseInt32(*text).value_or(-1);
  });
}

bool MyGetIntValueByNameEx(const std::string& table, const std::string& attribute, int32_t& value) {
  return detail::guarded(false, [&] {
    auto text = hostValue(table, attribute, kNumberBufferSize);
    if (!text) return false;
    auto number = platform::parseInt32(*text);
    if (!number) return false;
    value = *number;
    return true;
  });
}

void MySetValueByName(const std::string& table, const std::string& attribute, const std::string& value) {
  detail::guardedVoid([&] {
    kxSetValueByName(cp::ansi(table).c_str(), cp::ansi(attribute).c_str(), cp::ansi(value).c_str());
  });
}

std::string MyGetKennungOfID(int32_t id, int kennungBufferSize) {
  return detail::guarded(std::string(), [&] {
    HostBuffer buffer(kennungBufferSize > 1 ? kennungBufferSize : kKennungBufferSize);
    TKXObjectData data{};
    data.Id = id;
    data.Kennung = buffer.data();
    if (!kxGetObjectData(&data)) return std::string();
    return buffer.text();
  });
}

std::string MyGetObjectClassName(int32_t classId, uint8_t classType) {
  try {
    HostBuffer shortName(kClassNameCapacity);
    HostBuffer longName(kClassNameCapacity);
    TObjectClassData data{};
    data.ClassId = classId;
    data.ClassType = classType;
    data.ShortName = shortName.data();
    data.LongName = longName.data();
    if (kxGetObjectClassData(&data)) return shortName.text();
    ui::backend().setCursor(ui::Cursor::Default);
    ui::showError("Der Name der Objektklasse " + std::to_string(classId) + " konnte nicht ermittelt werden.");
  } catch (const std::exception& e) {
    detail::guardedVoid([&] {
      ui::backend().setCursor(ui::Cursor::Default);
      ui::showError(e.what());
    });
  } catch (...) {
  }
  return {};
}

std::string MyGetProjectDir() {
  return detail::guarded(std::string(), [] { return hostDirectory(kxGetProjectDir); });
}

std::string MyGetVerfahrenDir() {
  return detail::guarded(std::string(), [] { return hostDirectory(kxGetVerfahrenDir); });
}

std::string MyGetProjectDB() {
  return detail::guarded(std::string(), [] { return hostPath(kxGetProjectDB); });
}

std::string MyGetVerfahrenDB() {
  return detail::guarded(std::string(), [] { return hostPath(kxGetVerfahrenDB); });
}

}  // namespace kx
