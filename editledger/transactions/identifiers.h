#pragma once
// Identifier (Kennung) rules. Outside Brandenburg a new or reassigned object
// takes a free identifier of its transaction (TA_KL) whose prefix fits its
// class; in Brandenburg (applicat.ini [Config] Bundesland=BRB) identifiers
// are composed in a dialog from client code, year, number and map sheet.
// Also two name rules of the exchange: file-name prefixes and the
// Gauss-Krueger strip.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/hostapi/records.h"

namespace kx::editledger {

// The Kennung of an object, read with this edition's buffer; empty when the
// host fails.
std::string KennungOfId(int32_t id);

// Result of the choice dialogs: stop the whole operation.
constexpr const char* cKennungStop = "-1";

constexpr const char* cBrandenburg = "BRB";

// applicat.ini [Config] Bundesland, default NRW.
std::string GetBundesland();
// applicat.ini [VELANO] NSGPrefixFilter, default 0.
int32_t GetNSGPrefixFilter();

// Short name of an object class (Verfahren database, ObjectClass.Shortname
// by OKL_ID; the host's class data with the classic rules); empty when unknown.
std::string GetOKLShortName(int32_t classId);

// Whether the identifier fits the class with that short name.
bool KennungFitsOKL(const std::string& shortName, const std::string& kennung, const std::string& bundesland);
// The free identifiers of the transaction that fit the class, in file order.
std::vector<std::string> GetFittingKennungen(const std::string& shortName, int32_t tid,
                                             const std::string& bundesland);
// In Brandenburg always true; otherwise whether TA_KL holds (tid, kennung).
bool KennungIsValid(const std::string& kennung, int32_t tid);

// An identifier for an object being assigned to a transaction, chosen in
// "Kennung wählen" among those fitting the current construction class. The
// chosen identifier, cKennungStop, or empty text (skip this object).
std::string GetNewKennung(const std::string& oldKennung, int32_t tid, const std::string& bundesland);
// The same for switching an object's identifier; the class is the object's
// own (the construction class when id <= 0). An empty pool gives empty text.
std::string GetFreeKennung(const std::string& oldKennung, int32_t tid, int32_t id);

// The Brandenburg identifier for a new object: chooses the target
// transaction, shows "Objektkennung eingeben" and, on OK, copies the
// identifier into the host's record. True on OK.
bool GetKennungBB(TGetNewKennung& record);

// The prefix of an exchange set from the name of one of its members.
std::string getFilenamePrefix(const std::string& fileName);
// The Gauss-Krueger strip of the project (asked when it cannot be told).
int GetGKStreifen();

// The identifier text of a host record, and copying one into it.
std::string KennungOfRecord(const TGetNewKennung& record);
void SetKennungOfRecord(TGetNewKennung& record, const std::string& kennung);

}  // namespace kx::editledger
