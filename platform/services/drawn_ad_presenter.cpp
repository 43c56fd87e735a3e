/*
 * Paints full-screen ads and banner views on top of the game through two overlays registered with
 * the render system. Both overlays share one owner token, which is how the destructor takes them
 * off again. The full-screen card reads its state from the inherited headless presenter on every
 * draw, so timing and closing are decided there and not here. Banners come fresh from the ad
 * network client each time, and nothing about them is stored in the presenter. Installing goes
 * through UseDrawnAdPresenter, which needs a render system to exist first.
 */
#include "platform/services/drawn_ad_presenter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/render/render_context.h"
#include "platform/render/render_system.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/ad_screen_layer.h"

namespace rt {

namespace {
const char* FormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "Rewarded video";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::AppOpen: return "Welcome back";
    case AdFormat::Banner: return "Banner";
  }
  // Reached only by a value outside the listed formats; the label then draws as empty text.
  return "";
}

bool Rewarding(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }
}  // namespace

// The overlays are registered only here, so a render system added later would not draw this
// presenter. Both callbacks capture `this` and must be gone before the object is.
DrawnAdPresenter::DrawnAdPresenter(Runtime& runtime) : runtime_(runtime) {
  if (RenderSystem* render = runtime_.GetSystem<RenderSystem>()) {
    render->AddOverlay(&overlayOwner_, [this](RenderContext& ctx) { DrawBanners(ctx); }, kBannerOrder);
    render->AddOverlay(&overlayOwner_, [this](RenderContext& ctx) { Draw(ctx); }, kOverlayOrder);
  }
}

DrawnAdPresenter::~DrawnAdPresenter() {
  if (RenderSystem* render = runtime_.GetSystem<RenderSystem>()) render->RemoveOverlays(&overlayOwner_);
}

// Without a render system the size falls back to 1080 by 1920, the same layout that Draw scales
// from, so closeButtonRect still has a size to work with.
Vec2 DrawnAdPresenter::outputSize() const {
  RenderSystem* render = runtime_.GetSystem<RenderSystem>();
  return render ? render->outputSize() : Vec2{1080, 1920};
}

Rect DrawnAdPresenter::closeButtonRect() const { return AdCloseButtonRect(outputSize()); }

std::string DrawnAdPresenter::countdownText() const {
  // Rounds up so that the last second reads 1, not 0. The small subtraction absorbs float noise:
  // 12.00005 seconds left shows 12 rather than 13.
  const int seconds = static_cast<int>(std::ceil(remaining() - 1e-4f));
  return std::string(Rewarding(current().format) ? "Reward in " : "Ad ends in ") + std::to_string(seconds);
}

void DrawnAdPresenter::Draw(RenderContext& ctx) const {
  if (!showing()) return;
  const Vec2 size = ctx.outputSize();
  // The tighter axis sets the scale, so the card fits any shape of screen. At 1080 by 2400 the
  // ratios are 1 and 1.25, u is 1, and the 840 by 660 card starts at (120, 870).
  const float u = std::min(size.x / 1080.0f, size.y / 1920.0f);
  const Color white{1, 1, 1, 1};

  ctx.FillRect({0, 0, size.x, size.y}, Color::FromHex(0x0b0e14));
  const Rect card{size.x * 0.5f - 420 * u, size.y * 0.5f - 330 * u, 840 * u, 660 * u};
  ctx.FillRect({card.x, card.y + 10 * u, card.w, card.h}, Color{0, 0, 0, 0.25f});  // soft shadow
  ctx.FillRect(card, Color::FromHex(0x1e2433));
  ctx.FillRect({card.x, card.y, card.w, 4 * u}, Color::FromHex(0x39435e));  // lighter rim on top

  TextStyle title;
  title.sizePx = 180 * u;
  title.color = white;
  title.shadowOffsetPx = {0, 8 * u};
  ctx.DrawText("Ad", {card.x, card.y + 50 * u, card.w, 220 * u}, title);

  TextStyle label;
  label.sizePx = 52 * u;
  label.color = Color::FromHex(0xa9b3c9);
  ctx.DrawText(FormatLabel(current().format), {card.x, card.y + 280 * u, card.w, 80 * u}, label);

  TextStyle count;
  count.sizePx = 72 * u;
  count.color = Color::FromHex(0xffd23f);
  ctx.DrawText(countdownText(), {card.x, card.y + 390 * u, card.w, 100 * u}, count);

  const Rect bar{card.x + 80 * u, card.y + card.h - 110 * u, card.w - 160 * u, 28 * u};
  // An ad with no length gets a full bar instead of a division by zero. With 12 of 30 seconds left
  // the bar is 0.6 full.
  const float done = current().seconds > 0 ? std::clamp(1 - remaining() / current().seconds, 0.0f, 1.0f) : 1.0f;
  ctx.FillRect(bar, Color::FromHex(0x2c3346));
  ctx.FillRect({bar.x, bar.y, bar.w * done, bar.h}, Color::FromHex(0xffd23f));

  if (closeButtonShown()) {
    const Rect close = closeButtonRect();
    const int px = static_cast<int>(close.w);
    TextureRef face = ctx.LoadTexture("art/button_round_grey.svg", px, px);
    // Half the button's size, matching the quarter inset below that centres it.
    TextureRef icon = ctx.LoadTexture("art/icon_close.svg", px / 2, px / 2);
    if (face) ctx.DrawTexture(face.get(), {}, close);
    if (icon) ctx.DrawTexture(icon.get(), {}, {close.x + close.w / 4, close.y + close.h / 4, close.w / 2, close.h / 2});
    if (!face) ctx.FillRect(close, Color::FromHex(0x59627a));
  }
}

void DrawnAdPresenter::DrawBanners(RenderContext& ctx) const {
  AdNetworkClient* client = runtime_.GetSystem<AdNetworkClient>();
  if (!client) return;
  for (const auto& view : client->bannersOnScreen()) {
    const Rect r = client->BannerRect(*view);
    const bool big = view->size().height > AdSize::Banner().height;
    // The layout below is written in dp against a height of 50, or 250 for the taller kind, so a
    // 150 pixel high small banner gives 3 pixels per dp.
    const float u = r.h / (big ? 250.0f : 50.0f);  // pixels per dp of this view
    ctx.FillRect(r, Color::FromHex(0xc9d1e3));  // rim
    const Rect face{r.x + u, r.y + u, r.w - 2 * u, r.h - 2 * u};
    ctx.FillRect(face, Color::FromHex(0xf7f8fc));

    // The "Ad" badge in the corner, as every network marks its banners.
    const Rect badge{face.x, face.y, 22 * u, 13 * u};
    ctx.FillRect(badge, Color::FromHex(0xffd23f));
    TextStyle mark;
    mark.sizePx = 9 * u;
    mark.color = Color::FromHex(0x3b3000);
    ctx.DrawText("Ad", badge, mark);

    TextStyle title;
    title.color = Color::FromHex(0x2b3550);
    // Copied before size and alignment are set, so each branch has to set those on both styles.
    TextStyle note = title;
    note.color = Color::FromHex(0x6b7a99);
    if (!big) {
      const Rect icon{face.x + 30 * u, face.y + 6 * u, face.h - 12 * u, face.h - 12 * u};
      ctx.FillRect(icon, Color::FromHex(0x4f8fe6));
      title.sizePx = 15 * u;
      title.align = TextAlign::MiddleLeft;
      note.sizePx = 11 * u;
      note.align = TextAlign::MiddleLeft;
      const float x = icon.x + icon.w + 10 * u;
      // The width runs from x to 8 dp short of the face's right edge, since face.x + face.w is
      // that edge.
      ctx.DrawText("Sponsored", {x, face.y + 4 * u, face.w - x + face.x - 8 * u, 22 * u}, title);
      ctx.DrawText(view->adUnitId(), {x, face.y + 24 * u, face.w - x + face.x - 8 * u, 18 * u}, note);
    } else {
      const Rect art{face.x + 12 * u, face.y + 20 * u, face.w - 24 * u, face.h * 0.52f};
      ctx.FillRect(art, Color::FromHex(0x4f8fe6));
      ctx.FillRect({art.x, art.y + art.h * 0.62f, art.w, art.h * 0.38f}, Color::FromHex(0x3c76c4));
      title.sizePx = 20 * u;
      note.sizePx = 13 * u;
      ctx.DrawText("Sponsored", {face.x, art.y + art.h + 6 * u, face.w, 28 * u}, title);
      ctx.DrawText(view->adUnitId(), {face.x, art.y + art.h + 34 * u, face.w, 20 * u}, note);
      const Rect cta{face.x + face.w / 2 - 60 * u, face.y + face.h - 40 * u, 120 * u, 30 * u};
      ctx.FillRect(cta, Color::FromHex(0x39b36b));
      TextStyle go = title;
      go.sizePx = 14 * u;
      go.color = {1, 1, 1, 1};
      ctx.DrawText("Learn more", cta, go);
    }
  }
}

bool UseDrawnAdPresenter(Runtime& runtime) {
  if (!runtime.GetSystem<RenderSystem>()) return false;
  AdNetworkClient& client = AdNetworkClient::Get(runtime);
  // Keeps a drawn presenter that is already installed, so a repeated call does not replace it
  // while an ad is on screen.
  if (dynamic_cast<DrawnAdPresenter*>(&client.presenter())) return true;
  client.SetPresenter(std::make_unique<DrawnAdPresenter>(runtime));
  return true;
}

}  // namespace rt
