#include <cstdio>
#include <string>

#include "tests/support/host_fixture.h"

namespace {
using Outcome = kx::testing::CommandOutcome;
Outcome run(const std::string& command) { return kx::testing::runCommand(command); }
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
  r = run(kxhost + " call HostTestPlugin.dll ReturnSum 0x10 010");  // hexadecimal, and decimal despite the 0
  EXPECT_EQ(r.out, "26\n");
  r = run(kxhost + " call HostTestPlugin.dll ReturnSum 1.5");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("'1.5' ist keine ganze Zahl"), std::string::npos) << r.out;
  r = run(kxhost + " call HostTestPlugin.dll GibtEsNicht");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("GibtEsNicht"), std::string::npos);
  r = run(kxhost + " call Fehlt.dll X");
  EXPECT_NE(r.status, 0);
}
