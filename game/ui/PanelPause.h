// On a panel of the gameplay screen that stops the level while it is open
// (settings, power shop): game time stands still from the moment any such
// panel opens until the last one closes (the countdown, physics, tweens and
// delayed calls of the level all wait).
#pragma once

#include "platform/core/object.h"

class PanelPause : public rt::ComponentOf<PanelPause> {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
