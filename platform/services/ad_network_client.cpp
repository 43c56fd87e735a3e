/*
 * Simulates an ad network inside the program: loads, shows and app-state changes are answered from
 * a script, from settings or by seeded chance. A load is decided when it is asked for, but its
 * answer waits in pending_ until its time comes and RaiseDue calls it. Present hands a full-screen
 * ad to the presenter and turns the way it ended into reward and closed events. OnInput drives all
 * of this once per step, so without it no callback arrives, no ad ends and no simulated network
 * drop is over. Banners are held weakly, and the room they need is passed to the device as insets.
 */
#include "platform/services/ad_network_client.h"

#include <algorithm>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/services/headless_ad_presenter.h"
#include "platform/services/window_state.h"

namespace rt {

namespace {
// Builds a settings path from a group, the format's name and an optional leaf, such as
// "ads.client.present.", the name, then ".seconds".
std::string Key(const char* group, AdFormat format, const char* leaf = nullptr) {
  std::string k = std::string("ads.client.") + group + "." + AdFormatName(format);
  if (leaf) k += std::string(".") + leaf;
  return k;
}
}  // namespace

// link_ is a shared cell holding this client's address. Ads and banners get a copy of it, and the
// destructor sets the cell to null, so they can tell that the client is gone. The fill draws and
// the chaos draws use separate generators with separate seeds; with chaos off, chaos_ is not
// advanced by Chance.
AdNetworkClient::AdNetworkClient(Runtime& runtime)
    : runtime_(runtime),
      link_(std::make_shared<AdNetworkClient*>(this)),
      presenter_(std::make_unique<HeadlessAdPresenter>()),
      layer_(runtime),
      random_(static_cast<uint64_t>(runtime.settings().Int("ads.client.seed", 1))),
      chaos_(runtime.seed() * 0x9e3779b97f4a7c15ull + 0x61645f6368616f73ull) {}

AdNetworkClient::~AdNetworkClient() { *link_ = nullptr; }

// The first call creates the client and gives it to the runtime, which owns it from then on; later
// calls find that same one.
AdNetworkClient& AdNetworkClient::Get(Runtime& runtime) {
  if (auto* c = runtime.GetSystem<AdNetworkClient>()) return *c;
  return *runtime.AddSystem(std::make_unique<AdNetworkClient>(runtime));
}

void AdNetworkClient::SetPresenter(std::unique_ptr<AdPresenter> presenter) {
  // Null is ignored, so presenter_ can be used without a check everywhere else.
  if (presenter) presenter_ = std::move(presenter);
}

// --- start-up

InitializationStatus::AdapterMap AdNetworkClient::ConfiguredAdapters() const {
  InitializationStatus::AdapterMap map;
  DataNode list = runtime_.settings().Node("ads.client.adapters");
  for (size_t i = 0; i < list.Size(); ++i) {
    DataNode a = list.At(i);
    AdapterStatus status;
    DataNode state = a["state"];
    // The state may be written as the text "Ready" or as the number 1; anything else counts as not
    // ready.
    status.state = (state.IsString() ? state.AsString() == "Ready" : state.AsInt() == 1) ? AdapterState::Ready
                                                                                           : AdapterState::NotReady;
    status.description = a["description"].AsString();
    status.latencyMs = a["latencyMs"].AsInt();
    map.emplace_back(a["name"].AsString(), std::move(status));
  }
  return map;
}

void AdNetworkClient::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  ++initializeCalls_;
  // The status is fixed at the time of the call and copied into the callback, so changing the
  // script or settings during the delay does not alter the answer.
  InitializationStatus status(script_.adapters() ? *script_.adapters() : ConfiguredAdapters());
  Raise(runtime_.settings().Float("ads.client.initSeconds", 0.2f), [onComplete = std::move(onComplete), status] {
    if (onComplete) onComplete(status);
  });
}

// --- loads

LoadOutcome AdNetworkClient::DecideLoad(AdFormat format) {
  // The sources are asked in order of priority: a scripted outcome wins over everything, then a
  // missing network, then chaos, then the fill rate. The format's own rate replaces the general
  // one when set; at 0.25 a draw of 0.2 fills and a draw of 0.3 does not.
  if (auto scripted = script_.NextLoad(format)) return *scripted;
  const Settings& s = runtime_.settings();
  if (runtime_.reachability() == NetworkReachability::NotReachable)
    return LoadOutcome::Error(AdErrorCode::NetworkError, s.String("ads.client.networkErrorMessage", "Network error."));
  if (Chance("noFill")) return LoadOutcome::NoFill(s.String("ads.client.noFillMessage", "No fill."));
  if (Chance("loadError")) return LoadOutcome::Error(AdErrorCode::Internal, "Internal error.");
  const float fill = s.Float(Key("fill", format), s.Float("ads.client.fillRate", 1.0f));
  if (random_.Value() < fill) return LoadOutcome::Fill();
  return LoadOutcome::NoFill(s.String("ads.client.noFillMessage", "No fill."));
}

// The counter runs over all formats, banners included, so each request gets its own response id
// even when it fails.
ResponseInfo AdNetworkClient::NextResponse(const std::string& adUnitId) {
  return {"sim-" + std::to_string(++responses_),
          runtime_.settings().String("ads.client.responseAdapter", "rt.SimulatedAdapter"), adUnitId};
}

bool AdNetworkClient::chaosOn() const { return runtime_.settings().Bool("ads.client.chaos.enabled", false); }

// Returns before drawing when chaos is off or the rate is not positive, so unused kinds of chaos
// don't shift the random sequence for the others.
bool AdNetworkClient::Chance(const char* name) {
  if (!chaosOn()) return false;
  const float rate = runtime_.settings().Float(std::string("ads.client.chaos.") + name, 0);
  return rate > 0 && chaos_.Value() < rate;
}

float AdNetworkClient::LoadLatency() {
  const Settings& s = runtime_.settings();
  float seconds = std::max(0.0f, s.Float("ads.client.loadSeconds", 0.5f));
  // With the defaults a slow load takes 0.5 + 8 * (0.5 to 1.5), so between 4.5 and 12.5 seconds.
  if (Chance("slowLoad")) seconds += std::max(0.0f, s.Float("ads.client.chaos.slowLoadSeconds", 8)) * chaos_.Range(0.5f, 1.5f);
  return seconds;
}

// Checks a decided fill again when its answer is due. An outcome that was already a failure keeps
// its own code and message.
LoadOutcome AdNetworkClient::Deliver(LoadOutcome outcome) const {
  // The network went away while the request was out.
  if (outcome.fill && runtime_.reachability() == NetworkReachability::NotReachable)
    return LoadOutcome::Error(AdErrorCode::NetworkError,
                              runtime_.settings().String("ads.client.networkErrorMessage", "Network error."));
  return outcome;
}

// Shared path of the four full-screen formats. The outcome, the response and the delay are settled
// in this order at the call, and the ad object is made only when the answer is delivered. A load
// without a callback is still counted and still uses up a scripted outcome.
template <class Ad>
void AdNetworkClient::Load(AdFormat format, const std::string& adUnitId, LoadCallback<Ad> done) {
  loads_.push_back({format, adUnitId, runtime_.clock().realTime});
  LoadOutcome decided = DecideLoad(format);
  ResponseInfo info = NextResponse(adUnitId);
  Raise(LoadLatency(),
        [this, format, adUnitId, decided, info, done = std::move(done)] {
          if (!done) return;
          const LoadOutcome outcome = Deliver(decided);
          if (outcome.fill) {
            done(std::make_shared<Ad>(format, adUnitId, info, link_), nullptr);
            return;
          }
          LoadAdError error;
          error.code = outcome.code;
          error.message = outcome.message;
          error.responseInfo = info;
          // The error lives on this stack frame, so a callback that needs it later must copy it
          // and not keep the pointer.
          done(nullptr, &error);
        });
}

void AdNetworkClient::LoadInterstitial(const std::string& adUnitId, const AdRequest&, LoadCallback<InterstitialAd> done) {
  Load<InterstitialAd>(AdFormat::Interstitial, adUnitId, std::move(done));
}

void AdNetworkClient::LoadRewarded(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> done) {
  Load<RewardedAd>(AdFormat::Rewarded, adUnitId, std::move(done));
}

void AdNetworkClient::LoadRewardedInterstitial(const std::string& adUnitId, const AdRequest&,
                                               LoadCallback<RewardedInterstitialAd> done) {
  Load<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, std::move(done));
}

void AdNetworkClient::LoadAppOpen(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                  LoadCallback<AppOpenAd> done) {
  Load<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(done));
}

std::shared_ptr<BannerView> AdNetworkClient::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                              AdPosition position) {
  auto view = std::make_shared<BannerView>(adUnitId, size, position, link_);
  // The list holds weak pointers, so the caller owns the view. Views that are gone are cleared out
  // here, which keeps the list from growing with each new banner.
  banners_.erase(std::remove_if(banners_.begin(), banners_.end(), [](const auto& w) { return w.expired(); }),
                 banners_.end());
  banners_.push_back(view);
  return view;
}

// The view must not be null. The pending answer holds a reference to it, so it stays alive until
// then even if the caller lets go.
void AdNetworkClient::LoadBanner(std::shared_ptr<BannerView> view, const AdRequest&) {
  loads_.push_back({AdFormat::Banner, view->adUnitId(), runtime_.clock().realTime});
  LoadOutcome decided = DecideLoad(AdFormat::Banner);
  ResponseInfo info = NextResponse(view->adUnitId());
  view->loading_ = true;
  BannersChanged();  // its room is kept from now on
  Raise(LoadLatency(), [this, view = std::move(view), decided, info] {
    // A view destroyed while its request was out gets neither event.
    if (view->destroyed()) return;
    view->info_ = info;
    view->loading_ = false;
    const LoadOutcome outcome = Deliver(decided);
    if (outcome.fill) {
      view->loaded_ = true;
      BannersChanged();
      view->OnBannerAdLoaded.Invoke();
      return;
    }
    LoadAdError error;
    error.code = outcome.code;
    error.message = outcome.message;
    error.responseInfo = info;
    // After a failed reload the earlier banner is still loaded and keeps its room, so only a view
    // that never loaded gives it back.
    if (!view->loaded_) BannersChanged();  // nothing came: the room goes back
    view->OnBannerAdLoadFailed.Invoke(error);
  });
}

// --- showing

void AdNetworkClient::Present(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward) {
  // Every attempt is recorded before the checks, so refused shows count in ShowCount too. An ad
  // already on screen is only logged; the other refusals raise the failed event through the queue,
  // not inside this call.
  const AdFormat format = ad->format();
  shows_.push_back({format, ad->adUnitId(), runtime_.clock().realTime});
  if (ad->state_ == FullScreenAd::State::Showing) {
    Log::Write(std::string("Ad network: the ") + AdFormatName(format) + " ad is already on screen");
    return;
  }
  auto fail = [&](int code, std::string message) {
    AdError error;
    error.code = code;
    error.message = std::move(message);
    Raise(0, [ad, error] { ad->OnAdFullScreenContentFailed.Invoke(error); });
  };
  if (ad->state_ == FullScreenAd::State::Shown) return fail(AdErrorCode::AdReused, "The ad has already been shown.");
  if (ad->state_ == FullScreenAd::State::Destroyed) return fail(AdErrorCode::AdReused, "The ad was destroyed.");
  if (presenter_->showing()) return fail(AdErrorCode::AnotherAdShowing, "Another full-screen ad is on screen.");
  // Asked only after the state checks, so a show refused by them does not use up a scripted
  // result.
  if (auto scripted = script_.NextShow(format); scripted && !scripted->opens)
    return fail(AdErrorCode::Internal, scripted->message);
  if (Chance("failToShow")) return fail(AdErrorCode::Internal, "The ad could not be shown.");

  // The state changes before the presenter starts, so a second Present of the same ad stops at the
  // first check. The opened event is queued before Show for the same reason of order: the end
  // callback queues closed after it.
  ad->state_ = FullScreenAd::State::Showing;
  onScreen_ = ad;
  Raise(0, [ad] { ad->OnAdFullScreenContentOpened.Invoke(); });
  const Settings& s = runtime_.settings();
  AdPresentation shown{format, s.Float(Key("present", format, "seconds"), 5.0f),
                       s.Float(Key("present", format, "closeAfter"), 0.0f)};
  Reward reward{s.String("ads.client.reward.type", "Reward"), s.Float("ads.client.reward.amount", 1.0f)};
  closeAt_ = 0;
  if (Chance("earlyClose")) {
    // The player closes the ad once the close button is there, before the end.
    const float from = std::min(shown.closeableAfter, shown.seconds);
    closeAt_ = runtime_.clock().realTime + from + chaos_.Range(0.0f, 0.9f) * (shown.seconds - from);
  }
  layer_.Open([this] { presenter_->CloseEarly(); });
  presenter_->Show(shown, runtime_.clock().realTime,
                   [this, ad, format, reward, onReward = std::move(onReward)](AdPresentationEnd end) {
                     closeAt_ = 0;
                     layer_.Close();
                     presented_.push_back({format, end == AdPresentationEnd::WatchedToEnd});
                     // Only a showing ad becomes shown; a state set in the meantime, such as
                     // destroyed, is kept.
                     if (ad->state_ == FullScreenAd::State::Showing) ad->state_ = FullScreenAd::State::Shown;
                     // The reward needs a full watch, and it is queued ahead of the closed event.
                     if (end == AdPresentationEnd::WatchedToEnd && onReward)
                       Raise(0, [onReward, reward] { onReward(reward); });
                     Raise(0, [ad] { ad->OnAdFullScreenContentClosed.Invoke(); });
                   });
}

// --- app state

void AdNetworkClient::OnWindowFocusChanged(bool focused) {
  focused_ = focused;
  UpdateAppState();
}

void AdNetworkClient::OnWindowMinimizedChanged(bool minimized) {
  minimized_ = minimized;
  UpdateAppState();
}

void AdNetworkClient::UpdateAppState() {
  // Both conditions must hold for the foreground. When a window loses focus and is then minimised,
  // the second change finds the state already in the background and raises nothing.
  const AppState now = focused_ && !minimized_ ? AppState::Foreground : AppState::Background;
  if (now != appState_) NotifyAppState(now);
}

void AdNetworkClient::NotifyAppState(AppState state) {
  // The state is stored at once while the handlers hear of it through the queue, so a repeated
  // check before then does not notify twice.
  appState_ = state;
  Raise(0, [this, state] { AppStateChanged.Invoke(state); });
}

// --- queues

void AdNetworkClient::RunOnNextFrame(std::function<void()> action) {
  // Gives handlers, which may run on another thread, a way to get work back onto the frame loop:
  // OnInput runs these actions itself.
  if (action) nextFrame_.push_back(std::move(action));
}

// Nothing is called from here, even with a delay of 0; the callback waits for RaiseDue, so callers
// can finish changing their state first.
void AdNetworkClient::Raise(float delay, std::function<void()> callback) {
  pending_.Add(runtime_.clock().realTime + delay, std::move(callback));
}

void AdNetworkClient::OnInput(Runtime& runtime) {
  // The window going to the background or coming back (focus, minimise).
  if (WindowState w; ReadWindowState(runtime, &w)) {
    if (w.focused != focused_) OnWindowFocusChanged(w.focused);
    if (w.minimized != minimized_) OnWindowMinimizedChanged(w.minimized);
  }
  // Actions queued before this step; whatever they queue waits for the next one.
  std::vector<std::function<void()>> actions;
  actions.swap(nextFrame_);
  for (auto& action : actions) action();
  ChaosStep();
  // Runs before RaiseDue, so events queued by an ad that ends here can still go out at the end of
  // this step.
  presenter_->Update(runtime.clock().realTime);
  if (presenter_->showing()) layer_.Update(presenter_->closeButtonShown());
  else layer_.Close();
  RaiseDue();
  BannersChanged();  // the screen may have changed size
}

// An early close or a drop already under way is finished before chaosOn is looked at, so switching
// chaos off in the middle still brings the network back.
void AdNetworkClient::ChaosStep() {
  const double now = runtime_.clock().realTime;
  if (closeAt_ > 0 && now + kTimeEpsilon >= closeAt_ && presenter_->showing()) {
    closeAt_ = 0;
    presenter_->CloseEarly();
  }
  if (dropUntil_ > 0) {
    if (now + kTimeEpsilon < dropUntil_) return;
    dropUntil_ = 0;
    runtime_.SetReachability(beforeDrop_);
    Log::Write("Ad network: the network is back");
    return;
  }
  // A drop starts only from a reachable network, so beforeDrop_ holds a state worth restoring and
  // an offline state set elsewhere is not ended by this code.
  if (!chaosOn() || runtime_.reachability() == NetworkReachability::NotReachable) return;
  const float perSecond = runtime_.settings().Float("ads.client.chaos.networkDrop", 0);
  // The rate is per second and is scaled by the frame time: 0.1 at 60 frames a second gives about
  // 0.0017 per step.
  if (perSecond <= 0 || chaos_.Value() >= perSecond * runtime_.clock().unscaledDeltaTime) return;
  beforeDrop_ = runtime_.reachability();
  runtime_.SetReachability(NetworkReachability::NotReachable);
  // The default of 3 seconds gives a drop of 1.5 to 4.5 seconds.
  dropUntil_ = now + std::max(0.1f, runtime_.settings().Float("ads.client.chaos.dropSeconds", 3)) * chaos_.Range(0.5f, 1.5f);
  ++networkDrops_;
  Log::Write("Ad network: the network dropped");
}

// --- banners on screen

std::vector<std::shared_ptr<BannerView>> AdNetworkClient::bannersOnScreen() const {
  // Stricter than the list in BannersChanged: a banner that is still loading takes room but is not
  // yet on screen.
  std::vector<std::shared_ptr<BannerView>> out;
  for (const auto& w : banners_)
    if (auto v = w.lock(); v && v->visible() && v->loaded() && !v->destroyed()) out.push_back(std::move(v));
  return out;
}

Rect AdNetworkClient::BannerRect(const BannerView& view) const {
  const Device& device = Device::Of(runtime_);
  const Vec2 screen = device.screenSize();
  const Rect safe = device.displaySafeArea();  // y up from the bottom
  const float ppd = device.pixelsPerDp();
  const float w = std::min(view.size().width * ppd, safe.w);
  const float h = std::min(view.size().height * ppd, safe.h);
  const float left = safe.x, right = safe.x + safe.w - w, middle = safe.x + (safe.w - w) / 2;
  // The safe area counts y up from the bottom while the result counts down from the top. On a
  // screen 1920 high with safe.y 60 and safe.h 1780, a banner 150 high gets top = 1920 - 1840 = 80
  // and bottom = 1920 - 60 - 150 = 1710.
  const float top = screen.y - (safe.y + safe.h), bottom = screen.y - safe.y - h;
  switch (view.position()) {
    case AdPosition::Top: return {middle, top, w, h};
    case AdPosition::Bottom: return {middle, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: break;
  }
  return {middle, top + (safe.h - h) / 2, w, h};
}

void AdNetworkClient::BannersChanged() {
  // Banners at the same edge share its room, so the tallest one sets the inset and heights are not
  // added up. A centred banner takes none.
  float top = 0, bottom = 0;
  std::vector<std::shared_ptr<BannerView>> room;
  for (const auto& w : banners_)
    if (auto v = w.lock(); v && v->visible() && (v->loaded() || v->loading()) && !v->destroyed())
      room.push_back(std::move(v));
  for (const auto& view : room) {
    const AdPosition p = view->position();
    const float h = BannerRect(*view).h;
    if (p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight) top = std::max(top, h);
    if (p == AdPosition::Bottom || p == AdPosition::BottomLeft || p == AdPosition::BottomRight) bottom = std::max(bottom, h);
  }
  Device& device = Device::Of(runtime_);
  // This runs every step, so the device is told only when a value differs.
  if (device.bannerInsetTop() != top || device.bannerInsetBottom() != bottom) device.SetBannerInsets(top, bottom);
}

void AdNetworkClient::RaiseDue() {
  // The due callbacks are moved out of the queue first, so whatever they raise goes into pending_
  // and waits for a later call, even with no delay.
  std::vector<std::function<void()>> due = pending_.TakeDue(runtime_.clock().realTime);
  if (due.empty()) return;
  auto raise = [&due] {
    for (auto& callback : due) callback();
  };
#ifdef __EMSCRIPTEN__
  const bool inline_ = true;  // no threads in the browser build
#else
  const bool inline_ = onFrameLoop_;
#endif
  if (inline_) {
    raise();
  } else {
    // A real SDK answers on its own thread; the frame loop waits for it here,
    // so the game's handlers never run at the same time as a frame.
    std::thread worker(raise);
    // The join also keeps due alive for the worker, which uses it by reference.
    worker.join();
  }
}

std::string AdNetworkClient::SampleAdUnitId(AdFormat format) const {
  return runtime_.settings().String(Key("sampleUnits", format), std::string("sample/") + AdFormatName(format));
}

// Counts requests, whether or not they were filled or have been answered.
size_t AdNetworkClient::LoadCount(AdFormat format) const {
  return static_cast<size_t>(std::count_if(loads_.begin(), loads_.end(), [&](const Request& r) { return r.format == format; }));
}

size_t AdNetworkClient::ShowCount(AdFormat format) const {
  return static_cast<size_t>(std::count_if(shows_.begin(), shows_.end(), [&](const Request& r) { return r.format == format; }));
}

}  // namespace rt
