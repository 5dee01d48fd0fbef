#pragma once
// Test double of the host API: the few kx* functions the helper family
// calls, answering from a table the test fills, and recording what the
// helpers passed. Texts on the host side are Windows-1252 bytes.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kx::test {

struct FakeHostApi {
  // kxGetValueByName: (table, attribute) -> text; absent means failure.
  std::map<std::pair<std::string, std::string>, std::string> values;
  // kxGetObjectData: id -> Kennung; absent means failure.
  std::map<int32_t, std::string> kennungen;
  // kxGetObjectClassData: class id -> short name; absent means failure.
  std::map<int32_t, std::string> classShortNames;
  // Paths; nullopt means failure.
  std::optional<std::string> projectDir, verfahrenDir, projectDB, verfahrenDB;
  // kxGetSimpleQueryResult: statement -> result; absent means failure. A
  // result longer than the capacity is refused, not cut.
  std::map<std::string, std::string> queries;
  // kxGetObjectGML: id -> text, cut to the buffer size less one.
  std::map<int32_t, std::string> gml;
  // kxGetMasterTable: class id -> table name.
  std::map<int32_t, std::string> masterTables;
  // kxQueryGeoObjects: the ids found, as many as the result holds.
  std::vector<int32_t> intersecting;

  // Every capacity (buffer size for GML, slots for queries) the helpers
  // offered, in order.
  std::vector<int32_t> capacities;

  // What the helpers passed last.
  int32_t lastCapacity = 0;
  std::string lastTable, lastAttribute;
  uint8_t lastClassType = 0;
  struct SetCall {
    std::string table, attribute, value;
  };
  std::optional<SetCall> lastSet;
  // kxSetKennung: id and identifier bytes passed last.
  std::optional<std::pair<int32_t, std::string>> lastSetKennung;
  // kxIterateObjects: flag, library and export passed last.
  std::optional<std::string> lastIteration;

  void reset() { *this = FakeHostApi(); }
};

// The one instance the fake functions answer from.
FakeHostApi& fakeHost();

}  // namespace kx::test
