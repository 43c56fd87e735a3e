// The coin wallet of the current screen: keeps the balance in the store,
// changes it on request and plays the coin flight from a point to the coin bar.
// The displayed number counts to each new value in steps of 1/30 s.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {
class RenderContext;
}

class CoinHandler : public rt::ComponentOf<CoinHandler> {
 public:
  static inline rt::Ref<CoinHandler> Instance;
  static inline rt::Ref<rt::Object> Coin_pos;
  static inline rt::Event<int> Update_Coin;

  // --- configured
  float Spread = 0.5f;
  float Coin_Size = 1;
  float Duration = 1;
  rt::Ref<rt::Object> CoinsPrefeb;

  int Check_Coins() const;
  int Coins() const;
  void SetCoins(int value);

  void Coins_Update(int Amount, bool canAdd, bool With_Coin, float Delay, rt::Vec2 Start_Pos);
  void Animate_Coins(rt::Vec2 Start_Pos, int Price, float Delay);
  void UpdateText(int newValue);

  void OnCreate() override;
  void OnDestroy() override;

  size_t poolSize() const { return coins_Queue.size(); }
  // Above the interface overlay, below full-screen ads.
  static constexpr int kFlightOverlayOrder = 500;

 private:
  void PrepareCoins();
  rt::Routine CountText(int newValue);
  void Finish(rt::Object* coin, std::shared_ptr<bool> isPass_Value, int Price);

  void DrawFlight(rt::RenderContext& ctx) const;

  std::deque<rt::Ref<rt::Object>> coins_Queue;
  std::vector<rt::Ref<rt::Object>> flying_;  // every coin of the pool, for the flight's overlay
};
