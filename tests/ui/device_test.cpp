// The device side: web addresses, reachability, identity, sleep timeout,
// screen size sources, haptics without controllers.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/device/haptics.h"

namespace {

// The scheme must be http or https, in any letter case, and a host must follow it. A user name, a
// port and a bracketed IPv6 host are accepted. A space or semicolon in the host, or a line break
// further on, makes the text no web address.
TEST(Device, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* address;
    bool web;
  };
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=com.screwfall.game", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/Privacy#top", true},
      {"https://user@example.org:8443/a", true},
      {"https://[2001:db8::1]/x", true},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n--flag", false},
      {"https://example.org;rm -rf", false},
      {"example.org", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::IsWebAddress(c.address), c.web) << c.address;

  rt::Runtime runtime;  // tests never start a browser ("device.launchBrowser" is off here)
  rt::Device& device = rt::Device::Of(runtime);
  rt::LogCapture log;
  // The result is true although no browser starts: an accepted address is logged and added to
  // openedUrls. A refused one leaves only a log line.
  EXPECT_TRUE(device.OpenUrl("https://example.org/privacy"));
  EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(device.openedUrls(), std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_TRUE(log.Contains("Open URL https://example.org/privacy"));
  EXPECT_TRUE(log.Contains("Open URL refused, not a web address: file:///etc/passwd"));
}

// One Device object is kept throughout while the settings change beneath it, so each expectation
// shows that the answer is worked out anew at the call.
TEST(Device, SettingsAnswerIdentityAndReachabilityAtEachCall) {
  rt::Runtime runtime;
  runtime.settings().MergeText(R"({"app": {"id": "com.screwfall.game"}})");
  rt::Device& device = rt::Device::Of(runtime);
  EXPECT_EQ(&rt::Device::Of(runtime), &device);  // one per runtime
  EXPECT_EQ(device.applicationId(), "com.screwfall.game");
  EXPECT_EQ(device.reachability(), rt::NetworkReachability::ReachableViaLocalAreaNetwork);  // default reachable
  device.SetReachable(false);
  EXPECT_EQ(device.reachability(), rt::NetworkReachability::NotReachable);
  EXPECT_EQ(static_cast<int>(device.reachability()), 0);
  EXPECT_EQ(runtime.reachability(), rt::NetworkReachability::NotReachable);  // one reachability for everyone
  // The later write wins over SetReachable(false) above; the number 1 reads back as the carrier
  // network.
  runtime.settings().Set("network.reachability", 1);
  EXPECT_EQ(device.reachability(), rt::NetworkReachability::ReachableViaCarrierDataNetwork);

  EXPECT_EQ(device.sleepTimeout(), rt::kSleepSystemSetting);
  device.SetSleepTimeout(rt::kSleepNever);
  EXPECT_EQ(device.sleepTimeout(), -1);
}

TEST(Device, ScreenSizeComesFromTheFixedSizeThenTheWindowThenTheSettings) {
  rt::Runtime runtime;
  rt::Device& device = rt::Device::Of(runtime);
  // With no source, no fixed size and nothing set, the default is 1080 x 1920. Each step below
  // adds a source of higher rank with different numbers, so the size shows which one answered.
  EXPECT_EQ(device.screenSize(), (rt::Vec2{1080, 1920}));
  runtime.settings().MergeText(R"({"device": {"screen": {"width": 720, "height": 1280}}})");
  EXPECT_EQ(device.screenSize(), (rt::Vec2{720, 1280}));
  device.SetScreenSizeSource([] { return rt::Vec2{540, 960}; });
  EXPECT_EQ(device.screenSize(), (rt::Vec2{540, 960}));
  device.SetScreenSize({800, 800});
  EXPECT_EQ(device.screenWidth(), 800);
  // Clearing removes only the fixed size. The window source is still in place, so the height is
  // its 960, not the 1280 from the settings.
  device.ClearScreenSize();
  EXPECT_EQ(device.screenHeight(), 960);
  // No notch: the safe area is the screen.
  EXPECT_EQ(device.safeArea(), (rt::Rect{0, 0, 540, 960}));
}

// The pulse returns 0 with haptics left at their default and again when they are switched off.
TEST(Haptics, APulseWithoutControllersDoesNothing) {
  rt::Runtime runtime;
  EXPECT_EQ(rt::Haptics::LightImpact(runtime), 0);
  runtime.settings().Set("device.haptics.enabled", false);
  EXPECT_EQ(rt::Haptics::LightImpact(runtime), 0);
  rt::Haptics::Shutdown();
}

}  // namespace
