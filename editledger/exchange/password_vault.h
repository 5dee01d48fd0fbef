#pragma once
// The check-in password at rest: never stored in the clear. It is sealed
// with libsodium's secret box (XSalsa20-Poly1305, a random nonce per seal)
// under a key of the current user kept in a file below the user's settings
// root that only the user may read (mode 0600), and opened again when read.
#include <optional>
#include <string>

namespace kx::editledger {

class PasswordVault {
 public:
  // A vault whose key file lies below the given settings root.
  explicit PasswordVault(std::string settingsRoot);
  // The vault of the current user (the root of the per-user settings store).
  static PasswordVault currentUser();

  // The key file (created by the first seal).
  std::string keyPath() const;

  // The sealed text of a password, fit to be stored as a settings value;
  // an empty password stays empty. Throws std::runtime_error when the key
  // cannot be made or kept.
  std::string seal(const std::string& password) const;
  // The password of a sealed text; empty stays empty; nullopt when the text
  // was not sealed with this user's key or was changed.
  std::optional<std::string> open(const std::string& sealed) const;

 private:
  std::optional<std::string> readKey() const;
  std::string root_;
};

}  // namespace kx::editledger
