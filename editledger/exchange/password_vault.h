#pragma once
// The check-in password at rest: never stored in the clear. It is protected
// as a secret of the current user (platform::UserSecret, purpose "checkin"):
// on Linux sealed under a key of the user in a file below the user's settings
// root that only the user may read, on Windows by the system's per-user data
// protection; and opened again when read.
#include <optional>
#include <string>

#include "foundation/platform/user_secret.h"

namespace kx::editledger {

class PasswordVault {
 public:
  // A vault whose key (where the system has no store of its own) lies below
  // the given settings root.
  explicit PasswordVault(std::string settingsRoot);
  // The vault of the current user (the root of the per-user settings store).
  static PasswordVault currentUser();

  // The key file (created by the first seal); empty where the system keeps
  // the key.
  std::string keyPath() const;

  // The sealed text of a password, fit to be stored as a settings value;
  // an empty password stays empty. Throws std::runtime_error when the key
  // cannot be made or kept.
  std::string seal(const std::string& password) const;
  // The password of a sealed text; empty stays empty; nullopt when the text
  // was not sealed with this user's key or was changed.
  std::optional<std::string> open(const std::string& sealed) const;

 private:
  platform::UserSecret secret_;
};

}  // namespace kx::editledger
