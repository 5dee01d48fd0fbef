#include "editledger/exchange/password_vault.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "foundation/platform/fs.h"
#include "foundation/platform/settings.h"

namespace kx::editledger {

namespace {

constexpr const char* kSealPrefix = "sb1:";
constexpr unsigned kOwnerOnly = 0600;

void ensureSodium() {
  if (sodium_init() < 0) throw std::runtime_error("Die Verschlüsselung konnte nicht gestartet werden.");
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
  std::vector<unsigned char> out(text.size());
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace

PasswordVault::PasswordVault(std::string settingsRoot) : root_(std::move(settingsRoot)) {}

PasswordVault PasswordVault::currentUser() { return PasswordVault(platform::SettingsStore::defaultRoot()); }

std::string PasswordVault::keyPath() const { return root_ + "/keys/checkin.key"; }

std::optional<std::string> PasswordVault::readKey() const {
  auto key = platform::readFile(keyPath());
  if (!key || key->size() != crypto_secretbox_KEYBYTES) return std::nullopt;
  return key;
}

std::string PasswordVault::seal(const std::string& password) const {
  if (password.empty()) return {};
  ensureSodium();
  auto key = readKey();
  if (!key) {
    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(fresh.data()));
    if (!platform::createDirectories(root_ + "/keys") || !platform::writeFileAtomic(keyPath(), fresh, kOwnerOnly))
      throw std::runtime_error("Der Schlüssel für das Passwort konnte nicht gespeichert werden.");
    sodium_memzero(fresh.data(), fresh.size());
    key = readKey();
    if (!key) throw std::runtime_error("Der Schlüssel für das Passwort konnte nicht gelesen werden.");
  }
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(password.data()), password.size(), box.data(),
                        reinterpret_cast<const unsigned char*>(key->data()));
  sodium_memzero(key->data(), key->size());
  return kSealPrefix + toBase64(box);
}

std::optional<std::string> PasswordVault::open(const std::string& sealed) const {
  if (sealed.empty()) return std::string();
  if (sealed.rfind(kSealPrefix, 0) != 0) return std::nullopt;
  ensureSodium();
  auto box = fromBase64(sealed.substr(std::string(kSealPrefix).size()));
  auto key = readKey();
  if (!box || !key || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  std::string plain(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                            box->data() + crypto_secretbox_NONCEBYTES,
                                            box->size() - crypto_secretbox_NONCEBYTES, box->data(),
                                            reinterpret_cast<const unsigned char*>(key->data()));
  sodium_memzero(key->data(), key->size());
  if (rc != 0) return std::nullopt;
  return plain;
}

}  // namespace kx::editledger
