// What the game asks of the device it runs on: the screen's size and safe
// area, the sleep timeout, the application identifier, network reachability
// and opening a web page in the system's browser.
//
// One per runtime, found (and added on first use) with Device::Of(runtime).
// The window tells it the screen size each frame; tests and headless runs fix
// a size with SetScreenSize. Values that are configuration come from the
// settings ("app.id", "device.*") and are read at each call, so a test can
// switch them at run time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reachability.h"
#include "platform/core/system.h"

namespace rt {

class Runtime;

// Sleep timeout values besides a number of seconds.
constexpr int kSleepNever = -1;
constexpr int kSleepSystemSetting = -2;

class Device : public System {
 public:
  explicit Device(Runtime& runtime);
  ~Device() override;

  // The runtime's device, added to it when missing.
  static Device& Of(Runtime& runtime);

  // --- screen
  // Screen size in pixels: the fixed size if one was set, else what the
  // window reports, else the "device.screen" setting (1080 x 1920).
  Vec2 screenSize() const;
  int screenWidth() const { return static_cast<int>(screenSize().x); }
  int screenHeight() const { return static_cast<int>(screenSize().y); }
  void SetScreenSizeSource(std::function<Vec2()> source) { screenSource_ = std::move(source); }
  void SetScreenSize(Vec2 pixels) { fixedScreen_ = pixels; }
  void ClearScreenSize() { fixedScreen_ = {}; }

  // The part of the screen the interface can use, in pixels, x and y
  // measured from the lower-left corner of the screen (the way interface
  // anchors run): clear of notches and rounded corners (displaySafeArea) and
  // of the ad banners showing at the top and bottom edges.
  Rect safeArea() const;
  // The part of the screen clear of notches and rounded corners alone: the
  // whole screen unless "device.safeArea" sets insets (fractions of the
  // screen's width or height: top, bottom, left, right). Banners stand in it.
  Rect displaySafeArea() const;
  // Pixels of one density-independent pixel: the screen taken as a phone of
  // at least 360 x 640 dp (3 on the 1080 x 1920 reference).
  float pixelsPerDp() const;

  // Room the banners showing now take at the top and bottom of the display
  // safe area, in pixels; the ad network client keeps it up to date.
  void SetBannerInsets(float top, float bottom);
  float bannerInsetTop() const { return bannerTop_; }
  float bannerInsetBottom() const { return bannerBottom_; }

  // --- haptics
  // One light-impact pulse through rt::Haptics, unless "device.haptics.enabled"
  // is false (the player's or the tester's way to turn them off). Counts the
  // pulses given, so a run without a controller can still tell.
  // The player's own switch is asked too, when the game has handed one over
  // (it reads the saved switch at each pulse, so a change holds at once).
  void HapticPulse();
  int hapticPulses() const { return hapticPulses_; }
  void SetHapticsSwitch(std::function<bool()> on) { hapticsSwitch_ = std::move(on); }

  // --- sleep timeout: seconds, kSleepNever or kSleepSystemSetting
  void SetSleepTimeout(int timeout);
  int sleepTimeout() const { return sleepTimeout_; }
  void OnInput(Runtime&) override { ApplySleepTimeout(); }

  // --- identity and network
  std::string applicationId() const;  // "app.id"
  // The runtime's reachability ("network.reachability"), switchable at run time.
  NetworkReachability reachability() const;
  void SetReachable(bool reachable);

  // --- web pages
  // Opens an http or https address in the system's browser, without a shell.
  // Every accepted address is logged ("Open URL <address>") and remembered;
  // the browser is started only when "device.launchBrowser" is true and the
  // run has a real display. False for an address that is not a web address.
  bool OpenUrl(const std::string& address);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  void ApplySleepTimeout();

  Runtime& runtime_;
  std::function<Vec2()> screenSource_;
  Vec2 fixedScreen_{};
  float bannerTop_ = 0;
  float bannerBottom_ = 0;
  int sleepTimeout_ = kSleepSystemSetting;
  bool sleepSet_ = false;  // left to SDL's own choice until the game sets one
  int hapticPulses_ = 0;
  std::function<bool()> hapticsSwitch_;
  std::vector<std::string> openedUrls_;
};

// An absolute http:// or https:// address with a host and no spaces or
// control characters.
bool IsWebAddress(const std::string& address);

}  // namespace rt
