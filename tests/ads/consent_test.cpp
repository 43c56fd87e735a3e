#include <unistd.h>

#include <filesystem>

#include "ads_fixture.h"
#include "game/ads/ConsentScreen.h"
#include "platform/core/settings.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"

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
    // Notes, at the moment the error line is written, whether the screen change has already been
    // asked for; after the run that order could no longer be seen. It refers to locals of this
    // pass and is removed once the wait is over.
    log.SetObserver([&](std::string_view line) {
      if (*c.formError && line == c.formError) pendingAtErrorLine = run.screenLoadPending();
    });

    run.LoadScreen(0);
    ASSERT_TRUE(drive.RunUntil([&] { return built > 0; }, 3));
    log.SetObserver(nullptr);

    EXPECT_TRUE(client.raisesAdEventsOnFrameLoop());
    EXPECT_EQ(run.screenIndex(), 1);
    EXPECT_EQ(consent.updateRequests(), c.updates);
    // The offline case makes no request, so there is no last request to look at.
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

// A data folder of this process's own, for runs that keep what they learn.
struct DataFolder {
  // The path depends on the process id alone. Leftovers are cleared here, so each object starts
  // with an empty folder, but two alive at once would share it and the first to go would delete it
  // for both.
  DataFolder() : dir(std::filesystem::temp_directory_path() / ("sf-consent-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~DataFolder() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// One launch in the EEA: the consent screen until it hands over (or offers a way on).
struct Launch {
  Launch(const DataFolder& data, const char* answer, const std::string& extra = "") : run(Configured(data, answer, extra)), drive(run) {
    RegisterConsentScreen(run);
    run.RegisterScreen("Splash", 1, [this](rt::Runtime&) { ++splash; });
    run.LoadScreen(0);
    // The result is ignored on purpose: with the answer "wait" and nothing remembered, Splash is
    // never built, and the launch stops after 3 s with the form still open.
    drive.RunUntil([&] { return splash > 0; }, 3);
  }
  static rt::RuntimeConfig Configured(const DataFolder& data, const char* answer, const std::string& extra) {
    rt::RuntimeConfig c = TestConfig();
    c.dataDir = data.dir.string();
    // The answer is pasted into the JSON as it is, so it must not contain quotes. `extra` is
    // merged afterwards and can therefore add to these settings or override them.
    c.settings.MergeText(std::string(R"({"consent": {"region": "EEA", "answer": ")") + answer + R"("}})");
    if (!extra.empty()) c.settings.MergeText(extra);
    return c;
  }
  rt::ConsentClient& consent() { return rt::ConsentClient::Get(run); }
  // Members are built in the order declared, so `run` has to stay ahead of `drive`, which takes it
  // in its constructor.
  rt::Runtime run;
  rt::HeadlessDriver drive;
  int splash = 0;
};

TEST_F(ConsentTest, TheSpinnerIsPutAwayWhileTheFormWaitsOnThePlayer) {
  DataFolder data;
  AdsManager::ResetRunState();
  Launch open(data, "wait");
  ASSERT_TRUE(open.consent().form().showing());
  // The second argument lets the search find inactive objects, which the spinner is expected to be
  // by now.
  rt::Object* spinner = open.run.FindObject("Spinner", true);
  ASSERT_NE(spinner, nullptr);
  EXPECT_FALSE(spinner->activeInHierarchy()) << "turning behind the form, it redraws the window every frame";
}

TEST_F(ConsentTest, TheAnswerIsKeptAcrossLaunchesAndASettingForgetsIt) {
  for (const char* answer : {"accept", "decline"}) {
    SCOPED_TRACE(answer);
    DataFolder data;
    {
      AdsManager::ResetRunState();
      // The inner block ends this launch before the next one starts, so the answer can only come
      // back through the data folder.
      Launch first(data, answer);
      EXPECT_EQ(first.consent().formsShown(), 1);
      EXPECT_EQ(first.splash, 1);
    }
    {
      AdsManager::ResetRunState();
      Launch again(data, "wait");  // a form now would never be answered
      EXPECT_EQ(again.consent().formsShown(), 0) << "asked again";
      EXPECT_EQ(again.splash, 1);
      EXPECT_TRUE(again.consent().CanRequestAds());
      // A remembered refusal still allows ad requests, as the line above checks for both answers;
      // only consentGiven tells accept from decline.
      EXPECT_EQ(again.consent().consentGiven(), std::string(answer) == "accept");
    }
    {
      AdsManager::ResetRunState();
      Launch reset(data, answer, R"({"consent": {"reset": true}})");
      EXPECT_EQ(reset.consent().formsShown(), 1) << "the reset asks again";
    }
  }
}

TEST_F(ConsentTest, AWaitingScreenShowsTheLogoAndASpinnerAndNoAdsStillHasAWayOn) {
  DataFolder data;
  AdsManager::ResetRunState();
  // Built by hand rather than through Launch, whose constructor would run on for up to 3 s and
  // miss the first frames, where the logo and spinner are checked.
  rt::Runtime run(Launch::Configured(data, "dismiss", ""));
  rt::HeadlessDriver drive(run);
  int splash = 0;
  RegisterConsentScreen(run);
  run.RegisterScreen("Splash", 1, [&](rt::Runtime&) { ++splash; });
  run.LoadScreen(0);
  drive.Frame();
  // While the client answers: the logo and a turning spinner.
  rt::Object* logo = run.FindObject("Logo");
  rt::Object* spinner = run.FindObject("Spinner");
  ASSERT_TRUE(logo && spinner);
  EXPECT_TRUE(logo->activeInHierarchy());
  EXPECT_TRUE(spinner->activeInHierarchy());
  const float angle = spinner->localRotation();
  drive.Frames(5);
  EXPECT_NE(spinner->localRotation(), angle);
  // The form dismissed: no ads may be requested, and the screen offers a way on.
  drive.RunFor(2);
  EXPECT_FALSE(rt::ConsentClient::Get(run).CanRequestAds());
  EXPECT_EQ(splash, 0);
  rt::Object* play = run.FindObject("PlayWithoutAds");
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(spinner->activeInHierarchy());
  // Clicking is the only way on here: Splash was still unbuilt after the 2 s above, and it is
  // built once the click has had two frames to take effect.
  ASSERT_TRUE(play->GetComponent<rt::Button>()->Click());
  drive.Frames(2);
  EXPECT_EQ(splash, 1);
}

// A first launch in the EEA: nothing of the ad network runs behind "Your
// privacy" (no start, no request, no banner), the answer is waited for, and
// "Play without ads" means what it says for the rest of the run.
TEST_F(ConsentTest, TheAdNetworkWaitsForTheConsentStepAndNoAdsMeansNone) {
  struct Case {
    const char* answer;
    bool playWithoutAds;  // the dismissed form's way on is taken
    bool ads;             // ads are requested once the step is over
  };
  const Case cases[] = {
      {"wait", false, false},     // the form stays up: the step is not over
      {"dismiss", true, false},   // ads may not be requested
      {"accept", false, true},
      {"decline", false, true},   // not personalised, still allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    DataFolder data;
    AdsManager::ResetRunState();
    rt::Runtime run(Launch::Configured(data, c.answer, ""));
    rt::HeadlessDriver drive(run);
    rt::AddServiceClients(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    double handedOver = -1;
    RegisterConsentScreen(run);
    run.RegisterScreen("Splash", 1, [&](rt::Runtime& r) { handedOver = r.clock().realTime; });
    run.LoadScreen(0);
    drive.RunFor(3);
    if (c.playWithoutAds) {
      rt::Object* play = run.FindObject("PlayWithoutAds");
      ASSERT_NE(play, nullptr);
      EXPECT_EQ(client.initializeCalls(), 0) << "nothing starts while the way on waits";
      ASSERT_TRUE(play->GetComponent<rt::Button>()->Click());
    }
    drive.RunFor(6);
    EXPECT_EQ(handedOver >= 0, c.answer != std::string("wait"));
    if (!c.ads) {
      EXPECT_EQ(client.initializeCalls(), 0);
      EXPECT_TRUE(client.loadRequests().empty()) << client.loadRequests().size() << " requests";
      EXPECT_TRUE(client.bannersOnScreen().empty());
      continue;
    }
    EXPECT_EQ(client.initializeCalls(), 1);
    ASSERT_FALSE(client.loadRequests().empty());
    for (const rt::AdNetworkClient::Request& r : client.loadRequests())
      EXPECT_GT(r.realTime, handedOver) << "asked for before the consent step was over";
  }
}

}  // namespace
