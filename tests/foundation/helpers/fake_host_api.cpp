// Test double of the host functions the helpers call (see fake_host_api.h).
#include "tests/foundation/helpers/fake_host_api.h"

#include <algorithm>
#include <cstring>

#include "foundation/hostapi/kxapi.h"

namespace kx::test {

// Built on the first call and kept until the program ends, so whatever a test fills in or records
// stays for the next test until reset() is called.
FakeHostApi& fakeHost() {
  static FakeHostApi host;
  return host;
}

}  // namespace kx::test

namespace {

using kx::test::fakeHost;

// Copies at most capacity bytes and a terminating zero, as the host does.
KxBool answer(const std::optional<std::string>& text, char* buffer, int32_t capacity) {
  // The capacity is recorded before the text is looked at, so refused calls show up in the list
  // too.
  fakeHost().lastCapacity = capacity;
  fakeHost().capacities.push_back(capacity);
  // A failure leaves the caller's buffer untouched.
  if (!text) return 0;
  // Capacity counts text bytes without the terminating zero, so the buffer needs capacity + 1
  // bytes. With capacity 4095 a text of 5000 bytes is cut to 4095 and the zero goes to index 4095.
  // A cut text still returns 1; the caller can only notice it by the length.
  const size_t n = std::min(text->size(), static_cast<size_t>(capacity));
  std::memcpy(buffer, text->data(), n);
  buffer[n] = '\0';
  return 1;
}

}  // namespace

extern "C" {

// For the four path functions an unset optional is a failure, while an empty string is a success
// with an empty text.
KxBool KX_CALL kxGetProjectDir(char* buffer, int32_t capacity) {
  return answer(fakeHost().projectDir, buffer, capacity);
}
KxBool KX_CALL kxGetVerfahrenDir(char* buffer, int32_t capacity) {
  return answer(fakeHost().verfahrenDir, buffer, capacity);
}
KxBool KX_CALL kxGetProjectDB(char* buffer, int32_t capacity) {
  return answer(fakeHost().projectDB, buffer, capacity);
}
KxBool KX_CALL kxGetVerfahrenDB(char* buffer, int32_t capacity) {
  return answer(fakeHost().verfahrenDB, buffer, capacity);
}

KxBool KX_CALL kxGetValueByName(const char* table, const char* attribute, char* buffer, int32_t capacity) {
  auto& host = fakeHost();
  // Table and attribute are recorded even when the lookup fails. The key is matched byte for byte,
  // so a name in another encoding is not found.
  host.lastTable = table;
  host.lastAttribute = attribute;
  auto it = host.values.find({table, attribute});
  return answer(it == host.values.end() ? std::nullopt : std::optional<std::string>(it->second), buffer,
                capacity);
}

// Only records the call: values stays as it is, so a later kxGetValueByName does not return the
// new text.
KxBool KX_CALL kxSetValueByName(const char* table, const char* attribute, const char* value) {
  fakeHost().lastSet = kx::test::FakeHostApi::SetCall{table, attribute, value};
  return 1;
}

KxBool KX_CALL kxGetObjectData(TKXObjectData* data) {
  auto& host = fakeHost();
  auto it = host.kennungen.find(data->Id);
  if (it == host.kennungen.end()) return 0;
  // The host fills the caller's buffer with the whole identifier: the
  // caller's buffer size is its business.
  std::strcpy(data->Kennung, it->second.c_str());
  // Type and class are the same for every known id.
  data->Typ = dtArea;
  data->Klasse = 7;
  return 1;
}

KxBool KX_CALL kxGetObjectClassData(TObjectClassData* data) {
  auto& host = fakeHost();
  // Recorded before the lookup, so an unknown class id leaves its type here as well.
  host.lastClassType = data->ClassType;
  auto it = host.classShortNames.find(data->ClassId);
  if (it == host.classShortNames.end()) return 0;
  // strncpy adds no terminating zero when the name fills the limit, so the end of the text then
  // rests on what the caller's struct held before.
  std::strncpy(data->ShortName, it->second.c_str(), kClassNameCapacity - 1);
  std::strncpy(data->LongName, ("Lang " + it->second).c_str(), kClassNameCapacity - 1);
  return 1;
}

KxBool KX_CALL kxGetSimpleQueryResult(const char* statement, char* buffer, int32_t capacity) {
  auto& host = fakeHost();
  host.capacities.push_back(capacity);
  auto it = host.queries.find(statement);
  // A text of exactly capacity bytes is accepted and its zero is copied as well, so here too the
  // buffer needs capacity + 1 bytes.
  if (it == host.queries.end() || it->second.size() > static_cast<size_t>(capacity)) return 0;
  std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
  return 1;
}

KxBool KX_CALL kxGetObjectGML(int32_t id, char* buffer, int32_t size) {
  auto& host = fakeHost();
  host.capacities.push_back(size);
  auto it = host.gml.find(id);
  // Here size includes the terminating zero, unlike in answer(). The check for size <= 0 has to
  // come first, because size - 1 would wrap to a huge unsigned number for 0.
  if (it == host.gml.end() || size <= 0) return 0;
  const size_t n = std::min(it->second.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = '\0';
  return 1;
}

KxBool KX_CALL kxGetMasterTable(int32_t classId, char* buffer, int32_t capacity) {
  auto it = fakeHost().masterTables.find(classId);
  return answer(it == fakeHost().masterTables.end() ? std::nullopt : std::optional<std::string>(it->second), buffer,
                capacity);
}

// The first four arguments and the filter are ignored. A count equal to Capacity does not tell
// whether more ids were left out.
int32_t KX_CALL kxQueryGeoObjects(int32_t, int32_t, int32_t, int32_t, TKXClassFilter*, TKXQueryResult* result) {
  auto& host = fakeHost();
  host.capacities.push_back(result->Capacity);
  int32_t n = 0;
  for (int32_t id : host.intersecting) {
    if (n >= result->Capacity) break;
    result->Ids[n++] = id;
  }
  return n;
}

KxBool KX_CALL kxSetKennung(int32_t id, const char* kennung) {
  fakeHost().lastSetKennung = std::make_pair(id, std::string(kennung));
  return 1;
}

// The map runs in ascending id order, so the lowest id wins when two share an identifier. 0 stands
// for not found.
int32_t KX_CALL kxGetIDFromKennung(const char* kennung) {
  for (const auto& [id, k] : fakeHost().kennungen)
    if (k == kennung) return id;
  return 0;
}

KxBool KX_CALL kxKennungExists(const char* kennung) { return kxGetIDFromKennung(kennung) > 0 ? 1 : 0; }

KxBool KX_CALL kxIterateObjects(uint8_t all, const char* library, const char* exportName) {
  // to_string writes the flag as a number, so 1 becomes "1" and not a control character.
  fakeHost().lastIteration = std::to_string(all) + " " + library + " " + exportName;
  return 1;
}

}  // extern "C"
