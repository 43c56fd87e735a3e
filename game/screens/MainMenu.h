// The main menu: a set of panels of which one is shown at a time (0 the home
// panel, 1 the skins pages, 2 the level map). It records the family the
// player picks and opens the map, opens the settings panel and the three web
// pages, and answers the back key: the open pop-up closes first, then any
// panel goes back home, and at home the player is asked "Quit?".
#pragma once

#include <vector>

#include "platform/core/object.h"

class MainMenu : public rt::ComponentOf<MainMenu> {
 public:
  // --- configured
  std::vector<rt::Ref<rt::Object>> Panels;
  // Pop-ups over the panels (settings, daily reward, ...): the back key closes
  // the newest open one before anything else.
  std::vector<rt::Ref<rt::Object>> Popups;
  rt::Ref<rt::Object> Quit_Panel;  // "Quit?" with yes and no
  // The daily reward panel, opened by the home panel's entry; list it in Popups too.
  rt::Ref<rt::Object> Daily_Panel;

  int currentPanel = 0;
  int ad = 0;  // interstitial pacing of this menu visit

  void OnPanel(int i);
  // 0 Strips, 1 Shapes: remembers the family and shows its level map.
  void SelectMode(int Mode);
  void RateUs();
  void PrivacyPolicy();
  void MoreGames();
  void Setting();
  // The home panel's daily reward entry: shows Daily_Panel.
  void DailyReward();

  // The back key (Escape).
  void Back();
  // Answers of the "Quit?" pop-up.
  void QuitAnswer(bool yes);

  void OnStart() override;
  void OnDestroy() override;

 private:
  int Ad_call() const { return ad; }
  void SetAd_call(int value);
  void Click();
  void Open(const char* settingKey, const std::string& suffix = "");
};
