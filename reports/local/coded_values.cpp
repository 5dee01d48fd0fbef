#include "reports/local/coded_values.h"

#include <cstring>

#include "foundation/hostapi/guards.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"

namespace kx::reportlocal {

namespace {
// A text field of the host's value record, read up to its end even when the
// host left it unterminated.
std::string recordText(const char (&field)[256]) {
  return cp::fromAnsi(std::string_view(field, strnlen(field, sizeof field)));
}
}  // namespace

TCodedValue MyGetValueByNameEX(const std::string& table, const std::string& attribute) {
  return silentGuard(TCodedValue{}, [&] {
    TKXValueData data{};
    data.AtomId = -1;
    if (!kxGetValueByNameEX(cp::ansi(table).c_str(), cp::ansi(attribute).c_str(), &data)) return TCodedValue{};
    return TCodedValue{data.AtomId, recordText(data.ShortText), recordText(data.LongText)};
  });
}

}  // namespace kx::reportlocal
