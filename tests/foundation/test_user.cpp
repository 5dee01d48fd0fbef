#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "foundation/platform/user.h"

TEST(CurrentUser, LogonNameOfTheProcessOwner) {
  const std::string name = kx::platform::currentUserName();
  ASSERT_FALSE(name.empty());
  EXPECT_LE(name.size(), 253u);
  if (const passwd* pw = ::getpwuid(::geteuid())) {
    EXPECT_EQ(name, pw->pw_name);
  }
}
