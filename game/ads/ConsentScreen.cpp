/*
 * Registers the first screen and fills the ads manager from the settings. When the screen is
 * built, the manager is created and configured first, then the analytics object, the visible parts
 * and last the consent component, which receives references to the spinner and the button it will
 * switch.
 */
#include "game/ads/ConsentScreen.h"

#include "game/ads/AdsManager.h"
#include "game/ads/Analytics_Events.h"
#include "game/ads/ConsentManagementSystem.h"
#include "game/ui/Spinner.h"
#include "game/ui/UiKit.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/core/settings.h"

namespace {
// Each identifier is read from the prefix plus its field name: with "ads.units" the first key is
// "ads.units.Intersitial". The spelling must match the settings exactly.
AD_IDs ReadIds(const rt::Settings& s, const std::string& at) {
  AD_IDs ids;
  ids.Intersitial = s.String(at + ".Intersitial");
  ids.Rewarded_Ad = s.String(at + ".Rewarded_Ad");
  ids.Interstitial_Rewarded_Ad = s.String(at + ".Interstitial_Rewarded_Ad");
  ids.AppOpen_Ad = s.String(at + ".AppOpen_Ad");
  ids.Banner_1_ME = s.String(at + ".Banner_1_ME");
  ids.Banner_1_LE = s.String(at + ".Banner_1_LE");
  ids.Banner_2_ME = s.String(at + ".Banner_2_ME");
  ids.Banner_2_LE = s.String(at + ".Banner_2_LE");
  ids.Big_Banner_ME = s.String(at + ".Big_Banner_ME");
  ids.Big_Banner_LE = s.String(at + ".Big_Banner_LE");
  return ids;
}
}  // namespace

void ConfigureAdsManager(AdsManager& manager, const rt::Settings& settings) {
  manager.Ad_Ids = ReadIds(settings, "ads.units");
  manager.banner1 = rt::AdPositionFromName(settings.String("ads.banner1"), rt::AdPosition::Top);
  manager.banner2 = rt::AdPositionFromName(settings.String("ads.banner2"), rt::AdPosition::Bottom);
  manager.App_Orientation =
      rt::ScreenOrientationFromName(settings.String("ads.orientation"), rt::ScreenOrientation::Portrait);
  // Test mode is off unless the settings turn it on.
  manager.Test_Ads = settings.Bool("ads.testMode", false);
}

void RegisterConsentScreen(rt::Runtime& runtime) {
  runtime.RegisterScreen(kConsentScreenName, 0, [](rt::Runtime& rt) {
    rt.CreateObject("AdsManager")->AddComponent<AdsManager>([&rt](AdsManager& m) {
      ConfigureAdsManager(m, rt.settings());
      m.WaitForConsent = true;  // the network starts once the consent step below is over
    });
    rt.CreateObject("Analytics")->AddComponent<Analytics_Events>();
    // The logo and a spinner while the consent client answers; a way on if it says no ads.
    rt::Object* canvas = UiKit::Canvas(rt, "ConsentScreen");
    UiKit::Image(rt, canvas, "Logo", "art/logo.svg", {0.5f, 0.5f}, {0, 260}, {900, 360});
    rt::Image* wheel = UiKit::Image(rt, canvas, "Spinner", "art/icon_retry.svg", {0.5f, 0.5f}, {0, -200}, {150, 150});
    wheel->object().AddComponent<Spinner>();
    // Only the spinner's object is handed over as the waiting part, so the logo stays when it is
    // hidden.
    rt::Object* waiting = &wheel->object();
    rt::Button* play = UiKit::Button(rt, canvas, "PlayWithoutAds", "art/button_green.svg", "",
                                     "Play without ads", {0.5f, 0.5f}, {0, -200}, {760, 170});
    // The button shares the spinner's position, so it starts hidden and OfferWayOn swaps the two.
    play->object().SetActive(false);
    // The lambda captures locals by reference, so it has to run within this call.
    rt.CreateObject("Consent")->AddComponent<ConsentManagementSystem>([&](ConsentManagementSystem& c) {
      c.Waiting = waiting;
      c.PlayWithoutAds = play;
    });
  });
}
