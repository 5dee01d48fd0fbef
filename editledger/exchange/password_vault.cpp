/*
 * Keeps the check-in password as a sealed text by handing each call to a UserSecret bound to the
 * settings root and the purpose "checkin".
 */
#include "editledger/exchange/password_vault.h"

#include "foundation/platform/settings.h"

namespace kx::editledger {

PasswordVault::PasswordVault(std::string settingsRoot) : secret_(std::move(settingsRoot), "checkin") {}

PasswordVault PasswordVault::currentUser() { return PasswordVault(platform::SettingsStore::defaultRoot()); }

std::string PasswordVault::keyPath() const { return secret_.keyPath(); }

std::string PasswordVault::seal(const std::string& password) const { return secret_.protect(password); }

// The nullopt of a failed unprotect is passed on, distinct from an empty password.
std::optional<std::string> PasswordVault::open(const std::string& sealed) const {
  return secret_.unprotect(sealed);
}

}  // namespace kx::editledger
