/*
 * Checks how changes to records and objects raise events in HostTestPlugin.dll. The fixtures
 * differ in the handlers they bind; a test causes changes through the kx functions, then fetches
 * with takeLog what the plugin noted meanwhile.
 */
#include "foundation/hostapi/kxapi.h"
#include "tests/support/host_fixture.h"

namespace {

// The vectors travel as addresses cast to integers, so both must outlive the call. With ids left
// null, a test gets the log only.
std::vector<std::string> takeLog(kx::testing::HostFixture& f, std::vector<int32_t>* ids = nullptr) {
  std::vector<std::string> log;
  kx::host::Session::get().events().call("HostTestPlugin.dll", "TakeLog", reinterpret_cast<intptr_t>(&log),
                                         reinterpret_cast<intptr_t>(ids));
  (void)f;
  return log;
}

class NestedEvents : public kx::testing::HostFixture {
  std::vector<std::string> extraBindings() const override {
    return {"AfterChangeKennung = HostTestPlugin.dll AfterChangeNested",
            "OnTablePost = HostTestPlugin.dll LogPost", "CheckStatus = HostTestPlugin.dll Refuse"};
  }
};

class GuardedEvents : public kx::testing::HostFixture {
  std::vector<std::string> extraBindings() const override {
    return {"AfterChangeKennung = HostTestPlugin.dll AfterChangeGuarded"};
  }
};

}  // namespace

// The handler changes the identifier again, so the event re-enters itself twice; the number after
// @ is the depth.
TEST_F(NestedEvents, IdentifierEventsNestInsideTheChange) {
  const int32_t nd = id("ND-001");
  ASSERT_NE(kxSetKennung(nd, "ND-X"), 0);
  EXPECT_EQ(takeLog(*this), (std::vector<std::string>{"after@1:ND-X", "after@2:ND-X+", "after@3:ND-X++"}));
  EXPECT_EQ(project().object(nd)->kennung, "ND-X++");
}

TEST_F(GuardedEvents, ABusyFlagKeepsTheNestedEventOut) {
  const int32_t nd = id("ND-001");
  ASSERT_NE(kxSetKennung(nd, "ND-X"), 0);
  EXPECT_EQ(takeLog(*this), (std::vector<std::string>{"guarded@1:ND-X"}));
  EXPECT_EQ(project().object(nd)->kennung, "ND-X+");
}

TEST_F(NestedEvents, PostsCarryTableAndCodeAndRefusalStopsGeometryChange) {
  ASSERT_NE(kxSetActiveObject(id("NSG-MS-001")), 0);
  // The logged codes are 2 for posting an appended record, 1 for a changed one and 0 for a
  // deletion, which needs no kxPostRecord.
  const int32_t pkey = kxAppendRecord("Objektphotos");
  kxPostRecord("Objektphotos");
  kxSetValueByName("Objektphotos", "PhotoID", "3");
  kxPostRecord("Objektphotos");
  kxDeleteRecord("Objektphotos", pkey);
  EXPECT_EQ(takeLog(*this), (std::vector<std::string>{"post:Objektphotos:2", "post:Objektphotos:1", "post:Objektphotos:0"}));
  auto before = project().object(id("ND-002"))->geometry;
  // CheckStatus is bound to Refuse, so the old geometry must stay.
  EXPECT_FALSE(session().changeGeometry(id("ND-002"), project().object(id("ND-001"))->geometry));
  EXPECT_EQ(project().object(id("ND-002"))->geometry, before);
}

TEST_F(NestedEvents, IterationCallsTheSameLoadedInstance) {
  kxDeselectAll();
  // ND-002 goes in first, so that selection order differs from identifier order.
  kxAddToSelection(id("ND-002"));
  kxAddToSelection(id("ND-001"));
  ASSERT_NE(kxIterateObjects(0, "HostTestPlugin.dll", "Collect"), 0);
  std::vector<int32_t> ids;
  takeLog(*this, &ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{id("ND-002"), id("ND-001")}));
  EXPECT_EQ(kxIterateObjects(0, "Fehlt.dll", "Collect"), 0);
}
