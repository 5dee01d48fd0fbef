#include <cstdio>
#include <string>

#include "tests/support/host_fixture.h"

namespace {
struct Outcome {
  int status;
  std::string out;
};
Outcome run(const std::string& command) {
  Outcome r{0, {}};
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  r.status = p ? ::pclose(p) : -1;
  return r;
}
}  // namespace

using KxhostCall = kx::testing::HostFixture;

TEST_F(KxhostCall, PrintsMessagesAndTheResult) {
  const std::string kxhost = std::string(KX_BIN_DIR) + "/kxhost";
  session().closeProject();
  Outcome r = run(kxhost + " call --project " + dir() + "/Projekt HostTestPlugin.dll ShowActive");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Information: Aktiv: keins\n7\n");
  r = run(kxhost + " call HostTestPlugin.dll ReturnSum 1 -5");
  EXPECT_EQ(r.out, "-4\n");
  r = run(kxhost + " call HostTestPlugin.dll GibtEsNicht");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("GibtEsNicht"), std::string::npos);
  r = run(kxhost + " call Fehlt.dll X");
  EXPECT_NE(r.status, 0);
}
