// On a panel of the gameplay screen that stops the level while it is open
// (settings, power shop): the panel holds game time from the moment it opens
// until it closes (the countdown, physics, tweens and delayed calls of the
// level all wait). Each panel keeps its own hold, so the level goes on once
// the last holder of any kind (panel, ad, cover) has let go.
#pragma once

#include "platform/core/object.h"
#include "platform/core/time_hold.h"

class PanelPause : public rt::ComponentOf<PanelPause> {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::TimeHold hold_;
};
