// The page bar over the skins pages: it highlights the button of the page the
// swipe menu shows (or is moving to) and keeps only that page's spin wheel
// enabled. Pages count from 1; button k and wheel k belong to page k + 1.
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace rt {
class SwipeMenu;
}

class CurrentMenu : public rt::ComponentOf<CurrentMenu> {
 public:
  // --- configured
  std::vector<rt::Ref<rt::Object>> Buttons;
  // The wheel of each page; any component that re-arms itself when enabled.
  std::vector<rt::Ref<rt::Component>> Spins;
  rt::Ref<rt::SwipeMenu> Menu;

  int previous = 0;

  // Page button i (from 1): highlight it and move the pages there.
  void OnPenal(int i);
  // Highlight page i; also the handler of the menu's page-change-started event.
  void menu(int i);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Scale(int index, float to);
  void SetSpin(int index, bool on);
};
