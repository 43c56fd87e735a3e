// Opens a main menu panel by itself, once: the first main menu that starts
// after it was made shows `panel` (the level map through SelectMode, for the
// family the game manager holds) and, on the skins panel, moves to skin page
// `page`; then the opener goes. Made by the command line (--panel, --page)
// so a run can start on any panel.
#pragma once

#include "platform/core/object.h"

class MenuOpener : public rt::ComponentOf<MenuOpener> {
 public:
  int panel = 0;
  int page = 1;
  bool spin = false;  // and taps the page's spin button (--spin), to look at a spin

  void OnCreate() override;
  void OnUpdate() override;
};
