/*
 * Passes UTF-8 arguments to the host in its 8-bit code page, lends it a buffer for the answer and
 * turns that answer into text or a number. Attribute reads share one helper, path reads another,
 * and the public functions add only their own guard and fallback value. Nothing is cached, so each
 * call asks the host again. Attribute calls name no object: they act on the table's current
 * record, which the caller must have made current beforehand.
 */
#include "foundation/helpers/host_values.h"

#include <stdexcept>

#include "foundation/helpers/host_buffer.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/text.h"
#include "foundation/tokens/paths.h"

namespace kx {
namespace {

// The attribute's text as UTF-8, read first with the given capacity.
std::optional<std::string> hostValue(const std::string& table, const std::string& attribute, int32_t capacity) {
  // Converted once into named strings, because the lambda below may run several times and needs
  // the pointers to stay valid throughout.
  const std::string t = cp::ansi(table);
  const std::string a = cp::ansi(attribute);
  auto bytes = readGrowing(capacity, [&](HostBuffer& buffer) {
    return kxGetValueByName(t.c_str(), a.c_str(), buffer.data(), buffer.capacity()) != 0;
  });
  // Keeps a refused read apart from an empty attribute; the callers turn it into "", -1 or false.
  if (!bytes) return std::nullopt;
  return cp::fromAnsi(*bytes);
}

using PathFn = KxBool(KX_CALL*)(char*, int32_t);

std::string hostPath(PathFn fn) {
  // One read of fixed capacity, without the growing retry used for attribute values.
  HostBuffer buffer(kxPathCapacity);
  if (!fn(buffer.data(), buffer.capacity())) return {};
  return buffer.text();
}

// The host does not guarantee a trailing separator, so it is settled here and callers can append a
// file name directly.
std::string hostDirectory(PathFn fn) {
  const std::string path = hostPath(fn);
  // No directory is no directory: a lone separator would point at the root.
  return path.empty() ? std::string() : WithSlash(path);
}

}  // namespace

std::string MyGetValueByName(const std::string& table, const std::string& attribute) {
  return silentGuard(std::string(), [&] {
    auto text = hostValue(table, attribute, kxTextCapacity);
    return text ? platform::trimText(*text) : std::string();
  });
}

int32_t MyGetIntValueByName(const std::string& table, const std::string& attribute) {
  return silentGuard(int32_t{-1}, [&] {
    auto text = hostValue(table, attribute, kxNumberCapacity);
    if (!text) return int32_t{-1};
    // Text that is no integer, such as "abc", ends in the same -1 as a failed read.
    return platform::parseInt32(*text).value_or(-1);
  });
}

bool MyGetIntValueByNameEx(const std::string& table, const std::string& attribute, int32_t& value) {
  return silentGuard(false, [&] {
    auto text = hostValue(table, attribute, kxNumberCapacity);
    if (!text) return false;
    auto number = platform::parseInt32(*text);
    if (!number) return false;
    // Assigned last, so a caller can preset its own default and ignore the result.
    value = *number;
    return true;
  });
}

void MySetValueByName(const std::string& table, const std::string& attribute, const std::string& value) {
  silentGuard([&] {
    // The converted temporaries live until the end of the full expression, so their pointers hold
    // for the whole host call.
    kxSetValueByName(cp::ansi(table).c_str(), cp::ansi(attribute).c_str(), cp::ansi(value).c_str());
  });
}

std::string MyGetSimpleQueryResult(const std::string& statement) {
  return MyReadSimpleQueryResult(statement).value_or(std::string());
}

std::optional<std::string> MyReadSimpleQueryResult(const std::string& statement) {
  return silentGuard(std::optional<std::string>(), [&]() -> std::optional<std::string> {
    // Retries with a larger buffer send the same statement again, so it should be a query that can
    // be repeated without effect.
    const std::string s = cp::ansi(statement);
    // The host refuses a buffer too small for the result instead of cutting it.
    auto bytes = readGrowing(
        kSimpleQueryCapacity,
        [&](HostBuffer& buffer) { return kxGetSimpleQueryResult(s.c_str(), buffer.data(), buffer.capacity()) != 0; },
        true, kSimpleQueryLimit);
    if (!bytes) return std::nullopt;
    return cp::fromAnsi(*bytes);
  });
}

std::optional<std::string> MyHostSqlName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // The unsigned type matters: as signed char, a UTF-8 byte like 0xC3 would be -61, fall below
  // 0x20 and reject every name with an umlaut.
  for (unsigned char c : name)
    if (c < 0x20 || c == '[' || c == ']') return std::nullopt;
  return "[" + name + "]";
}

// The size counts the terminating zero while the buffer's capacity does not: 129 becomes 128, 31
// becomes 30, and a size of 1 or less falls back to 129.
std::string MyGetKennungOfID(int32_t id, int kennungBufferSize) {
  return silentGuard(std::string(), [&] {
    // The identifier buffer is fixed: the host cuts a longer identifier.
    HostBuffer buffer((kennungBufferSize > 1 ? kennungBufferSize : kKennungBufferSize) - 1);
    TKXObjectData data{};
    data.Id = id;
    // The record only borrows the buffer, which therefore has to outlive the host call.
    data.Kennung = buffer.data();
    if (!kxGetObjectData(&data)) return std::string();
    return buffer.text();
  });
}

std::string MyGetObjectClassName(int32_t classId, uint8_t classType) {
  return reportingGuard(std::string(), [&] {
    HostBuffer shortName(kClassNameCapacity - 1);
    // The long name is not returned, but the host convention asks for a buffer behind both
    // pointers.
    HostBuffer longName(kClassNameCapacity - 1);
    TObjectClassData data{};
    data.ClassId = classId;
    data.ClassType = classType;
    data.ShortName = shortName.data();
    data.LongName = longName.data();
    // Throwing is how the message reaches the user: the surrounding guard shows it and returns the
    // empty text.
    if (!kxGetObjectClassData(&data))
      throw std::runtime_error("Der Name der Objektklasse " + std::to_string(classId) +
                               " konnte nicht ermittelt werden.");
    return shortName.text();
  });
}

std::string MyGetProjectDir() {
  return silentGuard(std::string(), [] { return hostDirectory(kxGetProjectDir); });
}

std::string MyGetVerfahrenDir() {
  return silentGuard(std::string(), [] { return hostDirectory(kxGetVerfahrenDir); });
}

std::string MyGetProjectDB() {
  // Names a file, so no separator is added as it is for the directories.
  return silentGuard(std::string(), [] { return hostPath(kxGetProjectDB); });
}

std::string MyGetVerfahrenDB() {
  return silentGuard(std::string(), [] { return hostPath(kxGetVerfahrenDB); });
}

}  // namespace kx
