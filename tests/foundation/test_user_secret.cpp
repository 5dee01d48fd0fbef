// The user's secrets on POSIX: sealed under a key file only the user reads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/platform/fs.h"
#include "foundation/platform/user_secret.h"
#include "tests/support/temp_dir.h"

using kx::platform::UserSecret;

namespace {

class UserSecretTest : public ::testing::Test {
 protected:
  kx::test::TempDir dir;
  UserSecret secret{dir.path(), "checkin"};
};

TEST_F(UserSecretTest, SealedUnderAKeyOnlyTheUserReadsAndOpenedAgain) {
  EXPECT_EQ(secret.keyPath(), dir.path() + "/keys/checkin.key");
  EXPECT_FALSE(kx::platform::entryExists(secret.keyPath()));  // made by the first seal only
  const std::string text = secret.protect("geh eim\"$(touch x);");
  EXPECT_EQ(text.rfind("sb1:", 0), 0u);
  EXPECT_EQ(text.find("geh eim"), std::string::npos);
  struct stat key {};
  ASSERT_EQ(::stat(secret.keyPath().c_str(), &key), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  const auto keyBytes = kx::platform::readFile(secret.keyPath());

  // Each seal has its own nonce; the key stays the same.
  const std::string again = secret.protect("geh eim\"$(touch x);");
  EXPECT_NE(again, text);
  EXPECT_EQ(kx::platform::readFile(secret.keyPath()), keyBytes);
  EXPECT_EQ(secret.unprotect(text), "geh eim\"$(touch x);");
  EXPECT_EQ(secret.unprotect(again), "geh eim\"$(touch x);");
  EXPECT_EQ(UserSecret(dir.path(), "checkin").unprotect(secret.protect("Ümlaut ß")), "Ümlaut ß");
  EXPECT_EQ(secret.protect(""), "");
  EXPECT_EQ(secret.unprotect(""), "");
}

TEST_F(UserSecretTest, TextsNotSealedWithThisKeyAreRefused) {
  const std::string text = secret.protect("geheim");
  kx::test::TempDir other;
  std::string changed = text;
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"clear text", "geheim"},
      {"protected on Windows", "dp1:" + text.substr(4)},
      {"not base64", "sb1:**kein base64**"},
      {"shorter than nonce and tag", "sb1:AAAA"},
      {"prefix alone", "sb1:"},
      {"changed", changed},
      {"another user's key", UserSecret(other.path(), "checkin").protect("geheim")},
      {"another purpose's key", UserSecret(dir.path(), "anderes").protect("geheim")},
  };
  for (const auto& c : refused) EXPECT_EQ(secret.unprotect(c.text), std::nullopt) << c.what;
  EXPECT_EQ(secret.unprotect(text), "geheim");
}

TEST_F(UserSecretTest, AMissingOrDamagedKeyOpensNothing) {
  const std::string text = secret.protect("geheim");
  ASSERT_TRUE(kx::platform::writeFileAtomic(secret.keyPath(), "zu kurz", 0600));
  EXPECT_EQ(secret.unprotect(text), std::nullopt);
  ASSERT_TRUE(kx::platform::removeFile(secret.keyPath()));
  EXPECT_EQ(secret.unprotect(text), std::nullopt);
}

}  // namespace
