/*
 * Switches the menu's panels and routes its buttons and the back key. Panel changes pass through
 * OnPanel, which hides the old panel, shows the new one, plays the click and counts towards an
 * interstitial ad. Panels must be filled before OnStart runs, because it opens panel 0 at once.
 * The back handler is registered under this object and removed in OnDestroy.
 */
#include "MainMenu.h"

#include "game/state/GameManager.h"
#include "game/state/SoundManager.h"
#include "game/ads/AdsManager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/ui/ui_system.h"

void MainMenu::OnStart() {
  if (rt::UiSystem* ui = runtime().GetSystem<rt::UiSystem>()) {
    rt::Ref<MainMenu> self(this);
    ui->AddBackHandler(this, [self] {
      if (MainMenu* m = self.get()) m->Back();
    });
  }
  OnPanel(0);
}

void MainMenu::OnDestroy() {
  if (rt::UiSystem* ui = runtime().GetSystem<rt::UiSystem>()) ui->RemoveBackHandlers(this);
}

void MainMenu::OnPanel(int i) {
  if (i < 0 || i >= static_cast<int>(Panels.size())) {
    rt::Log::Write("MainMenu: no panel " + std::to_string(i));
    return;
  }
  if (currentPanel >= 0 && currentPanel < static_cast<int>(Panels.size()))
    if (rt::Object* p = Panels[currentPanel].get()) p->SetActive(false);
  currentPanel = i;
  if (rt::Object* p = Panels[i].get()) p->SetActive(true);
  Click();
  SetAd_call(Ad_call() + 1);
}

void MainMenu::SetAd_call(int value) {
  ad = value;
  // OnStart's own OnPanel(0) counts as 1, so the first ad comes with the third panel change after
  // it and later ones with every fourth. The count restarts even when there is no AdsManager.
  if (value == 4) {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->Show_Ad_Inter({}, false);
    ad = 0;
  }
}

void MainMenu::SelectMode(int Mode) {
  const LevelType family = Mode == 1 ? LevelType::Shapes : LevelType::Strips;
  // Set before OnPanel(2), so the map opens with the family already chosen.
  if (GameManager* gm = GameManager::Instance.get()) gm->Mode = family;
  rt::Log::Write(std::string("Unlock_Levels MainMenu") + LevelTypeName(family));
  OnPanel(2);
}

void MainMenu::Click() {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
}

void MainMenu::Open(const char* settingKey, const std::string& suffix) {
  Click();
  rt::Device& device = rt::Device::Of(runtime());
  const std::string address = settings().String(settingKey, "") + suffix;
  if (!device.OpenUrl(address)) rt::Log::Write(std::string("MainMenu: ") + settingKey + " is not a web address");
}

// The store address is the setting with the application id appended.
void MainMenu::RateUs() { Open("links.storePage", rt::Device::Of(runtime()).applicationId()); }
void MainMenu::PrivacyPolicy() { Open("links.privacyPolicy"); }
void MainMenu::MoreGames() { Open("links.developerPage"); }

void MainMenu::Setting() {
  if (GameManager* gm = GameManager::Instance.get()) gm->Settings(true);
}

void MainMenu::DailyReward() {
  Click();
  if (rt::Object* p = Daily_Panel.get()) p->SetActive(true);
}

void MainMenu::Back() {
  if (rt::Object* q = Quit_Panel.get(); q && q->activeSelf()) {
    QuitAnswer(false);
    return;
  }
  // Walks from the end, so of two open pop-ups the one listed later closes first, one per key
  // press.
  for (auto it = Popups.rbegin(); it != Popups.rend(); ++it) {
    rt::Object* p = it->get();
    if (!p || !p->activeSelf()) continue;
    GameManager* gm = GameManager::Instance.get();
    // The settings panel closes through GameManager, as it was opened; others are just hidden.
    if (gm && gm->Setting_Pannel.get() == p)
      gm->Settings(false);
    else {
      Click();
      p->SetActive(false);
    }
    return;
  }
  if (currentPanel != 0) {
    OnPanel(0);
    return;
  }
  Click();
  if (rt::Object* q = Quit_Panel.get()) q->SetActive(true);
}

void MainMenu::QuitAnswer(bool yes) {
  Click();
  if (yes) {
    rt::Log::Write("Quit");
    runtime().Quit();
    return;
  }
  if (rt::Object* q = Quit_Panel.get()) q->SetActive(false);
}
