// The coin counter: a number next to a coin icon. While enabled it shows
// every value the wallet counts through and its icon is where flights land.
#pragma once

#include "platform/core/object.h"

namespace rt {
class Text;
}

class CoinBar : public rt::ComponentOf<CoinBar> {
 public:
  // --- configured
  rt::Ref<rt::Text> CoinText;
  rt::Ref<rt::Object> CoinPos;

  // The counter's handler: the value as plain decimal text.
  void Set_CoinText(int val);

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
};
