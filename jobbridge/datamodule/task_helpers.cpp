/*
 * Small helpers around the host's API: reading a value or its key by table and column name,
 * synchronizing one object, and turning text into an identifier. Names are converted with cp::ansi
 * before they reach the host.
 */
#include "jobbridge/datamodule/task_helpers.h"

#include <vector>

#include "foundation/helpers/host_values.h"
#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"

namespace kx::jobbridge {

std::string MyGetMemoValueByName(const std::string& table, const std::string& column) {
  // The value read grows its buffer until the text fits, so a memo of any
  // length arrives whole through the ordinary helper.
  return MyGetValueByName(table, column);
}

int32_t MyGetValueKey(const std::string& table, const std::string& column) {
  return silentGuard(int32_t{-1}, [&] {
    TKXValueData data{};
    // Preset, so that -1 is also returned when the call succeeds without setting AtomId.
    data.AtomId = -1;
    if (!kxGetValueByNameEX(cp::ansi(table).c_str(), cp::ansi(column).c_str(), &data)) return int32_t{-1};
    return data.AtomId;
  });
}

void MySynchronizeObject(int32_t id) {
  silentGuard([&] {
    // The host gets a raw pointer to this buffer, so it must outlive both calls below.
    std::vector<char> kennung(kKennungBufferSize, '\0');
    TKXObjectData data{};
    data.Id = id;
    data.Kennung = kennung.data();
    if (kxGetObjectData(&data)) kxSynchronize(&data);
  });
}

// Drops every byte other than ASCII letters, digits and underscore: "12-a b" becomes "12ab" and
// then "_12ab". Different texts can give the same result, as "a-b" and "ab" do.
std::string MakeIdentifier(const std::string& text) {
  std::string result;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') result += c;
  }
  if (result.empty()) return "_";
  if (result[0] >= '0' && result[0] <= '9') result.insert(result.begin(), '_');
  return result;
}

}  // namespace kx::jobbridge
