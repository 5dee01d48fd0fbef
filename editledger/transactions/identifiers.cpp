/*
 * Decides which identifiers an object may take and lets the user choose one. The class id is
 * turned into a short name, the short name into a prefix, and the transaction's free identifiers
 * are filtered by that prefix before a dialog offers them. Brandenburg goes another way and
 * composes identifiers in its own form. The edition's settings and the federal state select the
 * rules at each call, so nothing is cached here. Two helpers for the exchange derive a file-name
 * prefix and the Gauss-Krueger strip.
 */
#include "editledger/transactions/identifiers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "editledger/transactions/creation.h"
#include "editledger/transactions/edition.h"
#include "editledger/transactions/identifier_dialogs.h"
#include "editledger/transactions/module_state.h"
#include "editledger/transactions/transaction_tables.h"
#include "foundation/helpers/host_values.h"
#include "foundation/helpers/settings_access.h"
#include "foundation/hostapi/export.h"
#include "foundation/hostapi/kxapi.h"
#include "foundation/platform/codepage.h"
#include "foundation/platform/fs.h"
#include "foundation/platform/text.h"
#include "foundation/storage/sql/database.h"
#include "foundation/ui/backend.h"

namespace kx::editledger {

std::string KennungOfId(int32_t id) {
  // Reads with the full host buffer and shortens afterwards; a setting of 129 keeps at most 128
  // bytes.
  const std::string kennung = MyGetKennungOfID(id, kKennungBufferSize);
  // Identifiers are 8-bit at the host: one byte per character.
  const size_t taken = static_cast<size_t>(std::max(thisEdition().kennungBufferSize - 1, 0));
  const std::string bytes = cp::ansi(kennung);
  return bytes.size() <= taken ? kennung : cp::fromAnsi(std::string_view(bytes).substr(0, taken));
}

std::string GetBundesland() { return ReadStringFromApplicatIni("Config", "Bundesland", "NRW"); }

int32_t GetNSGPrefixFilter() { return ReadIntFromApplicatIni("VELANO", "NSGPrefixFilter", 0); }

std::string GetOKLShortName(int32_t classId) {
  if (thisEdition().classicKennungRules) return MyGetObjectClassName(classId);
  const std::string path = MyGetVerfahrenDB();
  if (path.empty()) return {};
  // A database error ends in the empty fallback. An empty name gives an empty prefix in
  // KennungFitsOKL, which every identifier fits.
  return reportingGuard(std::string(), [&] {
    sql::Database db(path, sql::OpenMode::ReadOnly);
    auto name = db.scalar("SELECT Shortname FROM ObjectClass WHERE OKL_ID = ?", {int64_t{classId}});
    return name ? sql::toText(*name) : std::string();
  });
}

// The comparison is case-sensitive and includes the hyphen where the prefix has one: for "ND",
// "ND-5" fits and "NDGLB-5" does not. Other classes use the bare short name as prefix.
bool KennungFitsOKL(const std::string& shortName, const std::string& kennung, const std::string& bundesland) {
  const bool classic = thisEdition().classicKennungRules;
  if (!classic && bundesland == cBrandenburg) return true;
  std::string prefix;
  if (shortName == "NSG") {
    // The NSG prefix is demanded only when the filter setting is above 0.
    if (GetNSGPrefixFilter() <= 0) return true;
    prefix = "NSG-";
  } else if (shortName == "FFH" || shortName == "VSG") {
    prefix = "DE-";
  } else if (!classic && shortName == "OEK") {
    prefix = "OEK-";
  } else if (!classic && shortName == "ND_GLB") {
    prefix = "NDGLB-";
  } else if (!classic && shortName == "ND") {
    prefix = "ND-";
  } else if (!classic && shortName == "OEK_TF") {
    prefix = "OEKTF-";
  } else {
    prefix = shortName;
  }
  return kennung.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> GetFittingKennungen(const std::string& shortName, int32_t tid,
                                             const std::string& bundesland) {
  std::vector<std::string> out;
  for (const auto& k : TTransactionTables::ofProject().GetKennungenOfTransaction(tid))
    if (KennungFitsOKL(shortName, k, bundesland)) out.push_back(k);
  return out;
}

bool KennungIsValid(const std::string& kennung, int32_t tid) {
  // Composed identifiers need not come from the transaction's pool, so the pool is not searched in
  // Brandenburg.
  if (thisEdition().federalStates && GetBundesland() == cBrandenburg) return true;
  for (const auto& k : TTransactionTables::ofProject().GetKennungenOfTransaction(tid))
    if (k == kennung) return true;
  return false;
}

namespace {

constexpr const char* kNoValidKennungen = "Es sind keine gültigen Kennungen für die Zieltransaktion definiert!";

// "Kennung wählen": the chosen entry, cKennungStop for "Abbrechen", else empty.
std::string ChooseKennung(const std::vector<std::string>& kennungen, const std::string& oldKennung) {
  TformGetKennung form;
  form.setup(kennungen, oldKennung);
  const int result = form.showModal();
  if (result == ui::mrNoToAll) return cKennungStop;
  // Any result other than mrOk and mrNoToAll falls through to the empty text, which skips this
  // object.
  if (result == ui::mrOk) return form.control("lbKennungen").selectedItem();
  return {};
}

}  // namespace

std::string GetNewKennung(const std::string& oldKennung, int32_t tid, const std::string& bundesland) {
  // Takes the current construction class, not the class of an existing object. An empty pool
  // returns the stop value, whereas GetFreeKennung returns empty text.
  const auto fitting = GetFittingKennungen(GetOKLShortName(kxGetObjectClass()), tid, bundesland);
  if (fitting.empty()) {
    ui::showWarning(kNoValidKennungen);
    return cKennungStop;
  }
  return ChooseKennung(fitting, oldKennung);
}

std::string GetFreeKennung(const std::string& oldKennung, int32_t tid, int32_t id) {
  const int32_t classId = id > 0 ? kxGetClassOf(id) : kxGetObjectClass();
  const auto fitting = GetFittingKennungen(GetOKLShortName(classId), tid, GetBundesland());
  if (fitting.empty()) {
    ui::showWarning(kNoValidKennungen);
    return {};
  }
  return ChooseKennung(fitting, oldKennung);
}

std::string KennungOfRecord(const TGetNewKennung& record) {
  if (!record.Kennung) return {};
  // The length is bounded by maxChar, so a buffer without a terminator is not read past its end.
  return cp::fromAnsi(std::string_view(record.Kennung, ::strnlen(record.Kennung, record.maxChar)));
}

void SetKennungOfRecord(TGetNewKennung& record, const std::string& kennung) {
  copyToAnsiBuffer(record.Kennung, record.maxChar, kennung);
}

bool GetKennungBB(TGetNewKennung& record) {
  // The target transaction is chosen before the form opens and stays set when the form is
  // cancelled.
  moduleState().TargetTID = GetTransaktionsID(true);
  TFormGetKennungBB form;
  if (form.showModal() != ui::mrOk) return false;
  // An empty identifier (the inputs did not allow one) leaves the host's proposal.
  const std::string kennung = form.kennung();
  if (!kennung.empty()) SetKennungOfRecord(record, kennung);
  return true;
}

// The result is in folded case. "projdf.dbf" gives "proj" through the mark "df.", and "projt.dbf"
// gives "proj" through "t."; a name without a known mark gives empty text.
std::string getFilenamePrefix(const std::string& fileName) {
  const std::string name = platform::foldCase(platform::fileName(fileName));
  const std::string beforePoint = name.substr(0, name.find('.'));
  auto contains = [&](const char* part) { return name.find(part) != std::string::npos; };
  // Must come before the marks: "projekt.xml" contains "t." and would otherwise lose its last
  // letter.
  if (contains(".xml") || contains(".log") || contains(".tid")) return beforePoint;
  for (const char* mark : {"df.", "dp.", "dl.", "tp.", "al.", "xf.", "pc.", "kl."})
    if (contains(mark)) return beforePoint.size() >= 2 ? beforePoint.substr(0, beforePoint.size() - 2) : "";
  if (contains("t.")) return beforePoint.empty() ? "" : beforePoint.substr(0, beforePoint.size() - 1);
  return {};
}

int GetGKStreifen() {
  double easting = 0;
  double northing = 0;
  int strip = 0;
  // The tests keep the conversion to an integer away from infinite or undefined values and ensure
  // that the first digit is not 0.
  if (kxGetCursorCoordinates(&easting, &northing) && std::isfinite(easting) && easting >= 1) {
    // The strip is the leading digit of the easting: 3456789.5 gives "3456789" and so strip 3.
    const std::string digits = std::to_string(static_cast<long long>(std::floor(easting)));
    strip = digits[0] - '0';
  }
  if (strip != 0) return strip;
  const std::string& key = thisEdition().registryKey;
  TFormGetGKStreifen form;
  auto& group = form.control("rgGKStreifen");
  // The registry holds the strip number, the group an index two lower; a stored value outside the
  // group falls back to the first entry.
  const int stored = ReadIntFromRegistry(key, "VL2Transaktionen", "GK-Streifen", 2) - 2;
  group.itemIndex = stored >= 0 && stored < static_cast<int>(group.items.size()) ? stored : 0;
  form.showModal();
  // The modal result is not looked at, so the selected entry counts however the form was closed.
  strip = (group.itemIndex < 0 ? 0 : group.itemIndex) + 2;
  WriteIntToRegistry(key, "VL2Transaktionen", "GK-Streifen", strip);
  return strip;
}

}  // namespace kx::editledger
