// Plain values of the simulated ad network client: formats, adapter states,
// positions and sizes, requests, errors, response info and rewards.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rt {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2, RewardedInterstitial = 3, AppOpen = 4 };
constexpr int kAdFormatCount = 5;
// Settings and log name of a format: "banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen".
const char* AdFormatName(AdFormat format);

// State of one mediation adapter after initialisation.
enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
  int latencyMs = 0;
};

// What initialisation reports: every adapter by class name, in the order the network lists them.
class InitializationStatus {
 public:
  using AdapterMap = std::vector<std::pair<std::string, AdapterStatus>>;
  InitializationStatus() = default;
  explicit InitializationStatus(AdapterMap adapters) : adapters_(std::move(adapters)) {}
  const AdapterMap& getAdapterStatusMap() const { return adapters_; }

 private:
  AdapterMap adapters_;
};

// Whether the app is in front of the player.
enum class AppState { Background = 0, Foreground = 1 };

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
// "Top", "Bottom", ...; unknown names read as `fallback`.
AdPosition AdPositionFromName(const std::string& name, AdPosition fallback);

struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
};

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };
ScreenOrientation ScreenOrientationFromName(const std::string& name, ScreenOrientation fallback);

// A default ad request carries nothing; keywords are passed through untouched.
struct AdRequest {
  std::vector<std::string> keywords;
};

// Who answered a request; its text goes into debug lines.
struct ResponseInfo {
  std::string responseId;
  std::string adapterClassName;
  std::string adUnitId;
  std::string ToString() const;
};

// Error of a show or of any other ad operation.
struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "rt.ads";
  int GetCode() const { return code; }
  const std::string& GetMessage() const { return message; }
  std::string ToString() const;
};

// Error of a load; carries the response info of the failed request.
struct LoadAdError : AdError {
  ResponseInfo responseInfo;
};

// Error codes the simulated network uses.
namespace AdErrorCode {
constexpr int Internal = 0;
constexpr int InvalidRequest = 1;
constexpr int NetworkError = 2;
constexpr int NoFill = 3;
constexpr int AdReused = 4;
constexpr int AnotherAdShowing = 5;
}  // namespace AdErrorCode

// What a rewarded format pays when watched to the end (the game does not read it).
struct Reward {
  std::string type;
  double amount = 0;
};

}  // namespace rt
