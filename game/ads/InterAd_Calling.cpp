/*
 * Builds the cover shown before an interstitial and runs its sequence. OpenFake_Loading starts the
 * ShowInt routine, which holds game time, waits, releases it and asks the ads manager for the ad;
 * a short timer then leads to ShowNextScreen, which picks the caller's callback or the fake
 * loading panel. The hold is also released when the component is disabled.
 */
#include "game/ads/InterAd_Calling.h"

#include "game/ads/BigBanner.h"
#include "game/ads/Logging.h"
#include "game/ui/UiKit.h"
#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

void InterAd_Calling::OpenFake_Loading() {
  if (rt::Object* o = Loading.get()) {
    o->SetActive(true);
    // While the cover is up Back is its own, and it has no close button:
    // Back does nothing, now or after the ad (the handler lives while the
    // cover shows).
    if (rt::UiSystem* ui = runtime().GetSystem<rt::UiSystem>()) {
      // Old handlers are removed first, so opening the cover again doesn't stack a second one.
      ui->RemoveBackHandlers(o);
      ui->AddBackHandler(o, [] { Logging::Log("Back under the loading cover: nothing to close"); }, true);
    }
  }
  StartRoutine(ShowInt());
}

rt::Routine InterAd_Calling::ShowInt() {
  Logging::Log("ShowInt");
  _Hold.Take(runtime(), "loading cover");
  // The wait must count real time: game time is held at this point, so a wait in game time would
  // not end.
  co_await rt::WaitRealSeconds{kCoverSeconds};
  // Released before the ad is asked for, because the ad takes its own hold when it opens and the
  // timer below needs game time to run once that ends.
  _Hold.Release();
  if (AdsManager* ads = AdsManager::Instance.get()) ads->InterAd_Show();
  Invoke("ShowNextScreen", kContinueSeconds, [this] { ShowNextScreen(); });
}

void InterAd_Calling::OnDisable() { _Hold.Release(); }

void InterAd_Calling::ShowNextScreen() {
  // The fake loading path wins: with IsFakeLoading set, Notify is not invoked even if the caller
  // gave one.
  if (IsFakeLoading)
    Fake_Load();
  else if (Notify)
    Notify.Invoke();
  // The cover goes last, after the panel or the caller's next step is in place beneath it.
  if (rt::Object* o = Loading.get()) o->SetActive(false);
}

void InterAd_Calling::Fake_Load() {
  if (rt::Object* o = FakeLoading.get()) o->SetActive(true);
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->Show_BannerAd_Medium(rt::AdPosition::BottomLeft);
    ads->Hide_BannerAd1();
  }
}

InterAd_Calling* InterAd_Calling::Build(rt::Runtime& rt) {
  rt::Object* canvas = UiKit::Canvas(rt, "InterAdCover", 20000);
  canvas->KeepAcrossScreens();
  const rt::Vec2 centre{0.5f, 0.5f};

  // The cover: the whole screen, taking every tap, a card in the middle.
  rt::Object* loading = UiKit::Fill(rt, canvas, "Loading", false);
  loading->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.04f, 0.05f, 0.09f, 0.82f}; });
  rt::Object* card = UiKit::Rect(rt, loading, "Card", centre, {0, 0}, {640, 300});
  card->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {640, 300}); });
  rt::Text* text = UiKit::Label(rt, card, "Text", "Loading...", 72, centre, {0, 40}, {600, 110});
  text->color = rt::Color::FromHex(0x3b4a6b);
  text->outline = 0;
  rt::Text* note = UiKit::Label(rt, card, "Note", "An ad is coming up", 44, centre, {0, -60}, {600, 70});
  note->color = rt::Color::FromHex(0x6b7a99);
  note->outline = 0;

  // The fake loading panel: above the medium banner, gone with its button.
  rt::Object* fake = UiKit::Fill(rt, canvas, "FakeLoading", false);
  fake->AddComponent<rt::Image>([](rt::Image& i) { i.color = {0.04f, 0.05f, 0.09f, 0.7f}; });
  rt::Object* safe = UiKit::Fill(rt, fake, "SafeArea");
  safe->AddComponent<rt::SafeArea>();
  rt::Object* panel = UiKit::Rect(rt, safe, "Card", centre, {0, 0}, {760, 520});
  panel->AddComponent<rt::Image>([](rt::Image& i) { i.sprite = rt::Sprite::FromFile("art/panel.svg", {760, 520}); });
  rt::Text* title = UiKit::Label(rt, panel, "Title", "Almost there", 68, {0.5f, 1}, {0, -110}, {700, 100});
  title->color = rt::Color::FromHex(0x3b4a6b);
  title->outline = 0;
  rt::Button* go = UiKit::Button(rt, panel, "Continue", "art/button_green.svg", "", "Continue", {0.5f, 0},
                                 {0, 130}, {440, 150});
  fake->AddComponent<BigBanner>([](BigBanner& b) { b.pos = rt::AdPosition::BottomLeft; });
  // The click handler keeps a checked reference, so a tap after the panel has gone hides nothing.
  rt::Ref<rt::Object> fakeRef(fake);
  go->onClick.Add(go, "close", [fakeRef] {
    if (rt::Object* o = fakeRef.get()) o->SetActive(false);
    // Undoes the hiding of the first small banner in Fake_Load; the medium one is left to the
    // BigBanner component when the panel closes.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->Show_BannerAd1();
  });

  return canvas->AddComponent<InterAd_Calling>([&](InterAd_Calling& c) {
    c.Loading = loading;
    c.FakeLoading = fake;
  });
}
