#include "ads_fixture.h"
#include "game/ads/ConsentScreen.h"

namespace {

class ConsentTest : public AdsTest {};

TEST_F(ConsentTest, EveryPathHandsOverToTheNextScreenWithoutWaiting) {
  struct Case {
    const char* label;
    rt::NetworkReachability reachability;
    const char* region;
    const char* formError;
    int updates;  // consent requests made
  };
  const Case cases[] = {
      {"offline", rt::NetworkReachability::NotReachable, "EEA", "", 0},
      {"not required here", rt::NetworkReachability::ReachableViaLocalAreaNetwork, "Other", "", 1},
      {"form error", rt::NetworkReachability::ReachableViaCarrierDataNetwork, "EEA", "Consent form unavailable.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    rt::ConsentClient& consent = rt::ConsentClient::Get(run);
    run.SetReachability(c.reachability);
    consent.script().region = c.region;
    consent.script().formError = c.formError;
    int built = 0;
    RegisterConsentScreen(run);
    run.RegisterScreen("Splash", 1, [&](rt::Runtime&) { ++built; });
    bool pendingAtErrorLine = false;
    log.SetObserver([&](std::string_view line) {
      if (*c.formError && line == c.formError) pendingAtErrorLine = run.screenLoadPending();
    });

    run.LoadScreen(0);
    ASSERT_TRUE(drive.RunUntil([&] { return built > 0; }, 3));
    log.SetObserver(nullptr);

    EXPECT_TRUE(client.raisesAdEventsOnFrameLoop());
    EXPECT_EQ(run.screenIndex(), 1);
    EXPECT_EQ(consent.updateRequests(), c.updates);
    if (c.updates) {
      EXPECT_FALSE(consent.lastRequest()->tagForUnderAgeOfConsent);
    }
    EXPECT_EQ(consent.formsShown(), 0);
    if (*c.formError) {
      EXPECT_TRUE(log.Contains(c.formError));
      EXPECT_TRUE(pendingAtErrorLine) << "the error is logged after the screen change is asked for";
    }
    EXPECT_NE(run.FindComponent<AdsManager>(), nullptr);  // kept for the rest of the run
  }
}

}  // namespace
