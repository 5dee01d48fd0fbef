#pragma once
// A secret of the current user at rest (the check-in password): kept so that
// only the same user can read it back, never in the clear.
//
// POSIX (user_secret_posix.cpp): sealed with libsodium's secret box
// (XSalsa20-Poly1305, a random nonce per seal) under a random key of the user
// in a key file below the settings root that only the user may read (mode
// 0600), made by the first protect; the text starts with "sb1:".
// Windows (user_secret_win32.cpp): the system's per-user data protection
// (CryptProtectData), whose key the system keeps for the logged-on user; no
// key file; the purpose's name is bound into the protected text, which starts
// with "dp1:".
#include <optional>
#include <string>

namespace kx::platform {

class UserSecret {
 public:
  // The secrets of one purpose (a plain name such as "checkin") of the user
  // whose settings store lies below settingsRoot.
  UserSecret(std::string settingsRoot, std::string purpose);

  // The key file (POSIX: settingsRoot/keys/PURPOSE.key); empty on Windows,
  // where the system keeps the key.
  std::string keyPath() const;

  // The protected text of a secret, printable and fit to be stored as a
  // settings value; an empty secret stays empty. Throws std::runtime_error
  // (German message) when the secret cannot be protected.
  std::string protect(const std::string& secret) const;
  // The secret of a protected text; empty stays empty; nullopt when the text
  // was not protected for this user and purpose, or was changed.
  std::optional<std::string> unprotect(const std::string& text) const;

 private:
  std::string root_;
  std::string purpose_;
};

}  // namespace kx::platform
