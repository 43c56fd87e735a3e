// The simulated mobile ad network client. It has the shape of the real SDKs
// it stands in for: initialisation with an adapter map, five formats with
// load / can-show / show / destroy and their full-screen events, banner views,
// an app-state notifier, a next-frame queue, and a switch that raises every ad
// callback on the frame loop. Behaviour comes from the "ads.client" settings
// and, in tests, from a script of outcomes (script()).
//
// The client is a runtime system; its per-frame step (at the input stage)
// runs the next-frame queue, advances the ad on screen, then raises the
// callbacks that are due. While a full-screen ad is up its layer
// (AdScreenLayer) takes every tap and the back key, and holds its close
// button as a tap target. Until SetRaiseAdEventsOnFrameLoop(true), ad
// callbacks are raised on a worker thread of the client, as a real SDK does.
//
// Banner views that are visible and loaded are drawn at their positions (a
// render overlay, in the window and in headless runs that draw), and the
// device's safe area leaves out the room they take at the top and bottom.
//
// Chaos ("ads.client.chaos", off unless "enabled"): random no-fill, load
// errors, failures to show, early closes, slow loads and network drops, each
// with its own rate, drawn from a source seeded by the run's seed (--seed), so
// a chaotic run plays the same way again with the same seed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/reachability.h"
#include "platform/core/random.h"
#include "platform/core/system.h"
#include "platform/services/delayed_callbacks.h"
#include "platform/services/ad_presenter.h"
#include "platform/services/ad_screen_layer.h"
#include "platform/services/ad_script.h"
#include "platform/services/ad_types.h"
#include "platform/services/banner_view.h"
#include "platform/services/full_screen_ad.h"

namespace rt {

class Runtime;

class AdNetworkClient : public System {
 public:
  template <class Ad>
  using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const LoadAdError* error)>;

  explicit AdNetworkClient(Runtime& runtime);
  ~AdNetworkClient() override;
  AdNetworkClient(const AdNetworkClient&) = delete;
  AdNetworkClient& operator=(const AdNetworkClient&) = delete;

  // The runtime's client; added on first use.
  static AdNetworkClient& Get(Runtime& runtime);

  // --- start-up
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  void SetRaiseAdEventsOnFrameLoop(bool on) { onFrameLoop_ = on; }
  bool raisesAdEventsOnFrameLoop() const { return onFrameLoop_; }

  // --- formats; the callback gets the ad, or no ad and an error, after the load latency
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request, LoadCallback<InterstitialAd> done);
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> done);
  void LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                LoadCallback<RewardedInterstitialAd> done);
  void LoadAppOpen(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback<AppOpenAd> done);
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position);

  // --- banners on screen
  // Views that are visible, loaded and not destroyed, oldest first.
  std::vector<std::shared_ptr<BannerView>> bannersOnScreen() const;
  // Where a view stands, in output pixels (origin top-left, y down): its size
  // in dp at the device's pixels per dp (never wider than the display), placed
  // by its position inside the display's safe area.
  Rect BannerRect(const BannerView& view) const;
  // Hands the room the banners on screen take at the top and bottom to the
  // device (called by the views when they change, and every frame).
  void BannersChanged();

  // --- app-state notifier
  Event<AppState> AppStateChanged;
  AppState appState() const { return appState_; }
  // From the window (read every frame when there is one): focus and minimise
  // changes; the app is in the foreground when focused and not minimised. A
  // change is raised as AppStateChanged.
  void OnWindowFocusChanged(bool focused);
  void OnWindowMinimizedChanged(bool minimized);
  // Raises AppStateChanged with `state` (window loop and tests).
  void NotifyAppState(AppState state);

  // --- next-frame queue: runs `action` on the frame loop during the client's next per-frame step
  void RunOnNextFrame(std::function<void()> action);

  // --- test mode: the network's published sample unit of a format ("ads.client.sampleUnits")
  std::string SampleAdUnitId(AdFormat format) const;

  // --- simulation
  AdScript& script() { return script_; }
  AdPresenter& presenter() { return *presenter_; }
  void SetPresenter(std::unique_ptr<AdPresenter> presenter);
  std::shared_ptr<FullScreenAd> adOnScreen() const { return onScreen_.lock(); }
  const AdScreenLayer& adLayer() const { return layer_; }

  struct Request {
    AdFormat format;
    std::string adUnitId;
    double realTime;  // when it was asked for
  };
  // Every load and every show asked of the client, in order.
  const std::vector<Request>& loadRequests() const { return loads_; }
  const std::vector<Request>& showRequests() const { return shows_; }
  size_t LoadCount(AdFormat format) const;
  size_t ShowCount(AdFormat format) const;
  int initializeCalls() const { return initializeCalls_; }
  // Every full-screen ad that left the screen, in order, and how.
  struct Presented {
    AdFormat format;
    bool watchedToEnd;
  };
  const std::vector<Presented>& presentations() const { return presented_; }
  bool chaosOn() const;
  int networkDrops() const { return networkDrops_; }

  void OnInput(Runtime& runtime) override;

 private:
  friend class FullScreenAd;
  friend class BannerView;
  void Present(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward);
  void LoadBanner(std::shared_ptr<BannerView> view, const AdRequest& request);
  template <class Ad>
  void Load(AdFormat format, const std::string& adUnitId, LoadCallback<Ad> done);
  // The outcome of a load: the script's next one, else offline -> network error, else the fill rate.
  LoadOutcome DecideLoad(AdFormat format);
  // What a decided load turns into when it is delivered (the network may have gone since).
  LoadOutcome Deliver(LoadOutcome outcome) const;
  ResponseInfo NextResponse(const std::string& adUnitId);
  // Queues a callback for the first per-frame step at least `delay` seconds of real time from now.
  void Raise(float delay, std::function<void()> callback);
  void RaiseDue();
  void UpdateAppState();
  // Chaos: the chance `name` ("noFill", ...) of the setting comes up.
  bool Chance(const char* name);
  float LoadLatency();
  void ChaosStep();
  InitializationStatus::AdapterMap ConfiguredAdapters() const;

  Runtime& runtime_;
  std::shared_ptr<AdNetworkClient*> link_;  // ads and views reach the client through it; empty once it is gone
  AdScript script_;
  std::unique_ptr<AdPresenter> presenter_;
  std::weak_ptr<FullScreenAd> onScreen_;
  AdScreenLayer layer_;  // taps, the close button and Back while an ad is up
  Random random_;
  std::vector<std::function<void()>> nextFrame_;
  DelayedCallbacks pending_;
  std::vector<Request> loads_;
  std::vector<Request> shows_;
  std::vector<Presented> presented_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  Random chaos_;
  double closeAt_ = 0;  // chaos: real time the ad on screen is closed early (0: none)
  double dropUntil_ = 0;  // chaos: real time the network comes back (0: no drop)
  NetworkReachability beforeDrop_ = NetworkReachability::ReachableViaLocalAreaNetwork;
  int networkDrops_ = 0;
  uint64_t responses_ = 0;
  int initializeCalls_ = 0;
  bool onFrameLoop_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  AppState appState_ = AppState::Foreground;
};

}  // namespace rt
