// Eases a pop-up's card in each time it is shown: from a little smaller up to
// its full size, so it does not appear in one jump.
#pragma once

#include "platform/core/object.h"

class PopIn : public rt::ComponentOf<PopIn> {
 public:
  float from = 0.85f;    // scale it starts at
  float seconds = 0.2f;  // game time to full size

  void OnEnable() override;
  void OnDisable() override;
};
