/*
 * Answers the game's questions about screen, sleep, network and web pages from the settings, the
 * window and SDL. The sizes build on each other: safeArea takes the banners off displaySafeArea,
 * which takes its insets off screenSize. A sleep timeout is stored first and applied again every
 * frame through OnInput, so it may be set before video is up. OpenUrl checks and records an
 * address before it tries any browser.
 */
#include "platform/device/device.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/core/log.h"
#include "platform/device/haptics.h"
#include "platform/core/runtime.h"

// POSIX leaves this declaration to the program; the spawned opener is given the same environment.
extern char** environ;

namespace rt {

Device::Device(Runtime& runtime) : runtime_(runtime) {}

Device::~Device() {
  // The screen saver state is SDL's and would outlast this object, so a device that asked for no
  // sleep gives it back while video is still up.
  if (sleepTimeout_ == kSleepNever && SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableScreenSaver();
}

Device& Device::Of(Runtime& runtime) {
  if (Device* d = runtime.GetSystem<Device>()) return *d;
  return *runtime.AddSystem(std::make_unique<Device>(runtime));
}

Vec2 Device::screenSize() const {
  if (fixedScreen_.x > 0 && fixedScreen_.y > 0) return fixedScreen_;
  if (screenSource_) {
    Vec2 s = screenSource_();
    // A source that reports a zero or negative size falls through to the settings.
    if (s.x > 0 && s.y > 0) return s;
  }
  const Settings& s = runtime_.settings();
  return {s.Float("device.screen.width", 1080), s.Float("device.screen.height", 1920)};
}

Rect Device::safeArea() const {
  Rect r = displaySafeArea();
  // Banners never take more than the display has.
  const float top = std::min(bannerTop_, r.h), bottom = std::min(bannerBottom_, r.h - top);
  // The top banner is served first: with 100 pixels of height, a top of 80 and a bottom of 50, the
  // bottom gets 20 and the height ends at 0. Only the bottom inset moves y, because y runs
  // upwards.
  r.y += bottom;
  r.h -= top + bottom;
  return r;
}

void Device::SetBannerInsets(float top, float bottom) {
  bannerTop_ = std::max(0.0f, top);
  bannerBottom_ = std::max(0.0f, bottom);
}

float Device::pixelsPerDp() const {
  const Vec2 size = screenSize();
  // The tighter side decides: 720 x 1600 gives min(2, 2.5) = 2.
  return std::max(0.25f, std::min(size.x / 360.0f, size.y / 640.0f));
}

Rect Device::displaySafeArea() const {
  const Vec2 size = screenSize();
  const Settings& s = runtime_.settings();
  auto inset = [&](const char* side, float extent) {
    // Each inset is held to half the extent, so two opposite ones cannot make the size negative. A
    // top of 0.05 on 1920 pixels takes 96.
    return std::clamp(s.Float(std::string("device.safeArea.") + side, 0), 0.0f, 0.5f) * extent;
  };
  const float top = inset("top", size.y), bottom = inset("bottom", size.y);
  const float left = inset("left", size.x), right = inset("right", size.x);
  return {left, bottom, size.x - left - right, size.y - top - bottom};
}

void Device::HapticPulse() {
  if (!runtime_.settings().Bool("device.haptics.enabled", true)) return;
  // With no switch handed over, pulses are allowed.
  if (hapticsSwitch_ && !hapticsSwitch_()) return;
  ++hapticPulses_;
  Haptics::LightImpact(runtime_);
}

void Device::SetSleepTimeout(int timeout) {
  sleepTimeout_ = timeout;
  sleepSet_ = true;
  ApplySleepTimeout();
}

void Device::ApplySleepTimeout() {
  // A desktop screen saver is the nearest thing to a phone going to sleep.
  // Asked for before the window opened, it is applied once video is up.
  if (!sleepSet_ || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Any value other than kSleepNever, a number of seconds included, keeps the saver on.
  const bool wantSaver = sleepTimeout_ != kSleepNever;
  if (SDL_IsScreenSaverEnabled() == (wantSaver ? SDL_TRUE : SDL_FALSE)) return;
  if (wantSaver)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

std::string Device::applicationId() const { return runtime_.settings().String("app.id"); }

NetworkReachability Device::reachability() const { return runtime_.reachability(); }

void Device::SetReachable(bool reachable) {
  runtime_.SetReachability(reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                                     : NetworkReachability::NotReachable);
}

namespace {

bool HeadlessRun() {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const char* env = std::getenv("SDL_VIDEODRIVER");
  const char* driver = hint ? hint : env;
  return driver && std::string(driver) == "dummy";
}

bool SpawnOpener(const std::string& address) {
#ifdef __EMSCRIPTEN__
  // In the browser: a new tab (the address is a checked web address).
  return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank") ? 1 : 0; }, address.c_str()) != 0;
#else
  // No shell: the address is one argument of the desktop's opener.
  std::string program = "xdg-open";
  std::string arg = address;
  // The argument array needs writable char pointers, so it points into the two local strings,
  // which outlive the spawn call.
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // An exited child stays a zombie until it is waited for. A detached thread waits so that the
  // frame loop doesn't, and it copies pid because this function returns first.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
#endif
}

}  // namespace

bool Device::OpenUrl(const std::string& address) {
  if (!IsWebAddress(address)) {
    Log::Write("Open URL refused, not a web address: " + address);
    return false;
  }
  Log::Write("Open URL " + address);
  openedUrls_.push_back(address);
  // From here on the result is true whatever the browser does: it says that the address was
  // accepted, not that a page opened.
  if (!runtime_.settings().Bool("device.launchBrowser", false) || HeadlessRun()) return true;
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  if (SpawnOpener(address)) return true;
  Log::Write("Open URL failed: " + std::string(SDL_GetError()));
  return true;
}

bool IsWebAddress(const std::string& address) {
  std::string lower;
  for (char c : address.substr(0, 8)) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  size_t rest;
  if (lower.rfind("https://", 0) == 0)
    rest = 8;
  else if (lower.rfind("http://", 0) == 0)
    rest = 7;
  else
    return false;
  if (address.size() <= rest) return false;
  // Read as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values and refused as
  // control characters.
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return false;
  // The host: up to the first '/', '?' or '#', without user info or port.
  const size_t end = address.find_first_of("/?#", rest);
  std::string host = address.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
  if (const size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  // A bracketed IPv6 host such as "[::1]:8080" keeps its colons and its port; the character check
  // below accepts both.
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
    host = host.substr(0, colon);
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == '[' || c == ']' || c == ':' || c >= 0x80;
  });
}

}  // namespace rt
