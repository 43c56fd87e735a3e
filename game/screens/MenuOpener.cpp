/*
 * Waits across screens for a started main menu, moves it to the wanted panel, page and spin, then
 * destroys itself.
 */
#include "MenuOpener.h"

#include "game/screens/CurrentMenu.h"
#include "game/state/GameManager.h"
#include "game/screens/MainMenu.h"
#include "game/economy/Spin.h"
#include "platform/ui/button.h"
#include "platform/core/runtime.h"

void MenuOpener::OnCreate() { object().KeepAcrossScreens(); }

void MenuOpener::OnUpdate() {
  MainMenu* menu = runtime().FindComponent<MainMenu>();
  // MainMenu's OnStart opens panel 0, so a panel chosen before it has run would be undone.
  if (!menu || !menu->started()) return;
  if (panel == 2) {
    const GameManager* gm = GameManager::Instance.get();
    // SelectMode also opens panel 2, and here keeps the family.
    menu->SelectMode(gm && gm->Mode == LevelType::Shapes ? 1 : 0);
  } else if (panel != menu->currentPanel) {
    menu->OnPanel(panel);
  }
  if (panel == 1 && page > 1)
    if (CurrentMenu* pages = runtime().FindComponent<CurrentMenu>()) pages->OnPenal(page);
  if (panel == 1 && spin)
    for (Spin* wheel : runtime().FindComponents<Spin>())
      if (rt::Button* b = wheel->spinButton.get()) b->Click();
  SetEnabled(false);
  object().Destroy();
}
