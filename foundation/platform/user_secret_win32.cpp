/*
 * Hands the secret to the system's data protection and stores the resulting blob as prefixed
 * base64 text; unprotect undoes these steps in reverse order. The purpose is passed as entropy in
 * both directions and has to be the same string each time, or the system refuses to open the blob.
 * No key is handled here, so keyPath is empty and the settings root plays no part.
 */
#include <windows.h>
#include <wincrypt.h>

#include <stdexcept>

#include "foundation/platform/user_secret.h"

namespace kx::platform {

namespace {

constexpr const char* kProtectPrefix = "dp1:";
constexpr DWORD kBase64 = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;

// A buffer the system allocated for a result: wiped and freed at the end.
struct SystemBlob {
  DATA_BLOB blob{0, nullptr};
  SystemBlob() = default;
  // Copying is ruled out because two owners of one pointer would both free it.
  SystemBlob(const SystemBlob&) = delete;
  SystemBlob& operator=(const SystemBlob&) = delete;
  ~SystemBlob() {
    if (blob.pbData) {
      ::SecureZeroMemory(blob.pbData, blob.cbData);
      ::LocalFree(blob.pbData);
    }
  }
};

// The blob only points into the string, so the string must outlive it; that is why the callers
// keep the entropy in a named variable. The const_cast is there because DATA_BLOB has no const
// form, and the blobs made here serve as input only.
DATA_BLOB blobOf(const std::string& bytes) {
  return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The purpose's name goes into the protection as its additional entropy: a
// text protected for one purpose does not open for another.
std::string entropyOf(const std::string& purpose) { return "kx.user-secret." + purpose; }

std::string toBase64(const DATA_BLOB& data) {
  DWORD length = 0;
  // Called without a buffer, the function reports the needed length including the terminating
  // zero. An empty result stands for failure, which protect turns into an exception.
  if (!::CryptBinaryToStringA(data.pbData, data.cbData, kBase64, nullptr, &length)) return {};
  std::string out(length, '\0');
  if (!::CryptBinaryToStringA(data.pbData, data.cbData, kBase64, out.data(), &length)) return {};
  out.resize(length);  // now without the terminating zero
  return out;
}

std::optional<std::string> fromBase64(const std::string& text) {
  DWORD length = 0;
  const auto size = static_cast<DWORD>(text.size());
  // Empty text is refused first, since a length of 0 would tell the function to look for a
  // terminating zero instead.
  if (text.empty() ||
      !::CryptStringToBinaryA(text.data(), size, CRYPT_STRING_BASE64, nullptr, &length, nullptr, nullptr))
    return std::nullopt;
  std::string out(length, '\0');
  if (!::CryptStringToBinaryA(text.data(), size, CRYPT_STRING_BASE64, reinterpret_cast<BYTE*>(out.data()),
                              &length, nullptr, nullptr))
    return std::nullopt;
  out.resize(length);
  return out;
}

}  // namespace

UserSecret::UserSecret(std::string settingsRoot, std::string purpose)
    : root_(std::move(settingsRoot)), purpose_(std::move(purpose)) {}

std::string UserSecret::keyPath() const { return {}; }

std::string UserSecret::protect(const std::string& secret) const {
  if (secret.empty()) return {};
  DATA_BLOB in = blobOf(secret);
  const std::string entropy = entropyOf(purpose_);
  DATA_BLOB salt = blobOf(entropy);
  SystemBlob out;
  // With UI forbidden the call fails rather than showing a prompt, so it also works where nobody
  // can answer one.
  if (!::CryptProtectData(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
    throw std::runtime_error("Das Passwort konnte nicht verschlüsselt werden.");
  const std::string text = toBase64(out.blob);
  if (text.empty()) throw std::runtime_error("Das Passwort konnte nicht verschlüsselt werden.");
  return kProtectPrefix + text;
}

std::optional<std::string> UserSecret::unprotect(const std::string& text) const {
  if (text.empty()) return std::string();
  if (text.rfind(kProtectPrefix, 0) != 0) return std::nullopt;
  auto bytes = fromBase64(text.substr(std::string(kProtectPrefix).size()));
  if (!bytes) return std::nullopt;
  DATA_BLOB in = blobOf(*bytes);
  const std::string entropy = entropyOf(purpose_);
  DATA_BLOB salt = blobOf(entropy);
  SystemBlob out;
  if (!::CryptUnprotectData(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
    return std::nullopt;
  // The blob has no terminating zero, so its length decides how much is copied. The copy is made
  // before out's destructor wipes the buffer.
  return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

}  // namespace kx::platform
