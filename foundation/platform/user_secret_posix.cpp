/*
 * Seals a secret with a key that lives in a file and turns the result into prefixed base64 text,
 * and opens such text again. The first protect creates the key file; unprotect never creates one
 * and answers nullopt when the key is missing. Both directions must agree on the layout inside the
 * base64 part: nonce first, then the authenticated box.
 */
#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "foundation/platform/fs.h"
#include "foundation/platform/user_secret.h"

namespace kx::platform {

namespace {

constexpr const char* kSealPrefix = "sb1:";
constexpr unsigned kOwnerOnly = 0600;

void ensureSodium() {
  if (sodium_init() < 0) throw std::runtime_error("Die Verschlüsselung konnte nicht gestartet werden.");
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
  // The encoded length includes the terminating zero, which the resize below cuts off again.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
  // Decoded bytes never outnumber the base64 characters, so the text's length is room enough;
  // length then gives the real size.
  std::vector<unsigned char> out(text.size());
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::optional<std::string> readKey(const std::string& path) {
  auto key = readFile(path);
  // A key of the wrong length counts as no key, because the secret box functions read exactly
  // KEYBYTES bytes from the pointer they get.
  if (!key || key->size() != crypto_secretbox_KEYBYTES) return std::nullopt;
  return key;
}

}  // namespace

UserSecret::UserSecret(std::string settingsRoot, std::string purpose)
    : root_(std::move(settingsRoot)), purpose_(std::move(purpose)) {}

std::string UserSecret::keyPath() const { return root_ + "/keys/" + purpose_ + ".key"; }

std::string UserSecret::protect(const std::string& secret) const {
  if (secret.empty()) return {};
  ensureSodium();
  auto key = readKey(keyPath());
  if (!key) {
    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    if (!createDirectories(root_ + "/keys") || !writeFileAtomic(keyPath(), fresh, kOwnerOnly))
      throw std::runtime_error("Der Schlüssel für das Passwort konnte nicht gespeichert werden.");
    sodium_memzero(fresh.data(), fresh.size());
    // Sealing uses the key as read back from the file, so a key that cannot be read again raises
    // an error before any text depends on it.
    key = readKey(keyPath());
    if (!key) throw std::runtime_error("Der Schlüssel für das Passwort konnte nicht gelesen werden.");
  }
  // The box holds 24 bytes of nonce, 16 of authentication code and the ciphertext, which is as
  // long as the secret. An 8-byte secret gives 48 bytes, or 64 base64 characters after the prefix.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), box.data(),
                        reinterpret_cast<const unsigned char*>(key->data()));
  sodium_memzero(key->data(), key->size());
  return kSealPrefix + toBase64(box);
}

std::optional<std::string> UserSecret::unprotect(const std::string& text) const {
  if (text.empty()) return std::string();
  if (text.rfind(kSealPrefix, 0) != 0) return std::nullopt;
  ensureSodium();
  auto box = fromBase64(text.substr(std::string(kSealPrefix).size()));
  auto key = readKey(keyPath());
  // The length check must come before the subtraction below, whose unsigned result would wrap
  // around for a shorter box.
  if (!box || !key || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  std::string plain(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                            box->data() + crypto_secretbox_NONCEBYTES,
                                            box->size() - crypto_secretbox_NONCEBYTES, box->data(),
                                            reinterpret_cast<const unsigned char*>(key->data()));
  sodium_memzero(key->data(), key->size());
  // A nonzero result means that the authentication code did not match: another key or altered
  // bytes. plain is then not a secret and is dropped.
  if (rc != 0) return std::nullopt;
  return plain;
}

}  // namespace kx::platform
