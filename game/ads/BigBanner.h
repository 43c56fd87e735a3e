// On a panel: while the panel is open the medium banner stands at `pos` and
// the second small banner gives way to it; when the panel closes they swap
// back.
#pragma once

#include "platform/core/component.h"
#include "platform/services/ad_types.h"

class BigBanner : public rt::ComponentOf<BigBanner> {
 public:
  rt::AdPosition pos = rt::AdPosition::BottomLeft;  // screen data

  void OnEnable() override;
  void OnDisable() override;
};
