/*
 * Keeps two stored numbers: CoinCounter, the real balance, and Coins, the value the on-screen
 * count starts from. Coins_Update changes the balance at once; the second number follows straight
 * away or, while a flight has coins to use, when its first coin is done. SetCoins moves it and
 * starts a count that sends its steps through Update_Coin. Flight coins come from a fixed pool,
 * pass through a chain of tweens and return in Finish, while DrawFlight paints the active ones.
 */
#include "CoinHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/render/render_context.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"

void CoinHandler::OnCreate() {
  Instance = this;
  // A new player's balance comes from the settings; an existing balance is never overwritten.
  // The counter's shown value starts from the same number, so the first change counts from it.
  if (!store().HasKey(SaveKeys::CoinCounter) || !store().HasKey(SaveKeys::Coins)) {
    rt::KeyValueStore::Transaction seed(store());
    if (!store().HasKey(SaveKeys::CoinCounter)) store().SetInt(SaveKeys::CoinCounter, settings().Int("coins.start", 0));
    // Check_Coins reads the balance seeded on the line above, so this order gives both keys the
    // same start: 500 in the settings gives 500 and 500.
    if (!store().HasKey(SaveKeys::Coins)) store().SetInt(SaveKeys::Coins, Check_Coins());
    seed.Commit();
  }
  PrepareCoins();
  // The flight is drawn over the interface (the counter it flies to and any panel
  // open at the time), under full-screen ads.
  if (rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>())
    render->AddOverlay(this, [this](rt::RenderContext& ctx) { DrawFlight(ctx); }, kFlightOverlayOrder);
}

void CoinHandler::DrawFlight(rt::RenderContext& ctx) const {
  const rt::Vec2 origin = ctx.WorldToPixel({0, 0});
  const float pixelsPerUnit = rt::Distance(ctx.WorldToPixel({1, 0}), origin);
  for (const rt::Ref<rt::Object>& c : flying_) {
    const rt::Object* coin = c.get();
    if (!coin || !coin->activeInHierarchy()) continue;
    const auto* sr = coin->GetComponent<rt::SpriteRenderer>();
    if (!sr || sr->sprite.path().empty()) continue;
    const rt::Vec2 full = sr->sprite.size * pixelsPerUnit;
    // One texture at the coin's full size, drawn at the size the coin has now.
    rt::TextureRef texture =
        ctx.LoadTexture(sr->sprite.path(), static_cast<int>(std::ceil(full.x)), static_cast<int>(std::ceil(full.y)));
    const rt::Vec2 scale = coin->lossyScale();
    const rt::Vec2 size{full.x * std::fabs(scale.x), full.y * std::fabs(scale.y)};
    // Coins waiting for their delay have scale 0 and are left out here, like anything under half a
    // pixel.
    if (!texture || size.x < 0.5f || size.y < 0.5f) continue;
    const rt::Vec2 at = ctx.WorldToPixel(coin->position().xy());
    ctx.DrawTexture(texture.get(), {}, {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y}, sr->color);
  }
}

void CoinHandler::OnDestroy() {
  // Another handler may have taken over Instance by now, and its reference must stay.
  if (Instance.get() == this) Instance = nullptr;
}

void CoinHandler::PrepareCoins() {
  if (!CoinsPrefeb) return;
  // Eleven is also the number of coins Animate_Coins asks for, so one batch uses the whole pool.
  for (int i = 0; i < 11; ++i) {
    rt::Object* coin = runtime().Instantiate(*CoinsPrefeb);
    coin->SetParent(&object(), true);
    coin->SetLocalPosition({0, 0, 0});
    coin->SetActive(false);
    // Drawn by the flight's overlay, not among the world's sprites.
    if (auto* sr = coin->GetComponent<rt::SpriteRenderer>()) sr->SetEnabled(false);
    coins_Queue.emplace_back(coin);
    flying_.emplace_back(coin);
  }
}

// A balance below 0 (another program's writing) is none.
int CoinHandler::Check_Coins() const { return std::max(0, store().GetInt(SaveKeys::CoinCounter)); }
int CoinHandler::Coins() const { return store().GetInt(SaveKeys::Coins); }

// Stored first, the new value would equal the start of the count, and Update_Coin would not fire.
void CoinHandler::SetCoins(int value) {
  UpdateText(value);  // reads the old display value first
  store().SetInt(SaveKeys::Coins, value);
}

void CoinHandler::Coins_Update(int Amount, bool canAdd, bool With_Coin, float Delay, rt::Vec2 Start_Pos) {
  rt::Log::Write("Def  (" + std::to_string(Start_Pos.x) + ", " + std::to_string(Start_Pos.y) + ")");
  // The balance and, without a flight, the counter's value land together.
  rt::KeyValueStore::Transaction change(store());
  // Held to 0..INT_MAX both ways, whatever the amount.
  const int newBalance = rt::SaturatingAdd(Check_Coins(), canAdd ? int64_t{Amount} : -int64_t{Amount}, 0, INT_MAX);
  // A charge of 1000 on a balance of 300 ends at 0, not -700, so whoever sells something has to
  // check the balance first.
  store().SetInt(SaveKeys::CoinCounter, newBalance);
  if (With_Coin) {
    // The balance is committed before the flight, so it does not depend on any coin arriving.
    change.Commit();
    Animate_Coins(Start_Pos, newBalance, Delay);
    return;
  }
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(3, false);
  SetCoins(newBalance);
  change.Commit();
}

void CoinHandler::Animate_Coins(rt::Vec2 Start_Pos, int Price, float Delay) {
  // Shared by the batch's callbacks, so that the first coin to finish starts the count and the
  // others only go back to the pool.
  auto isPass_Value = std::make_shared<bool>(false);
  rt::Tweens& tweens = runtime().tweens();
  for (int a = 0; a < 11; ++a) {
    // Coins still flying from an earlier batch: show the value at once instead.
    while (!coins_Queue.empty() && !coins_Queue.front()) coins_Queue.pop_front();
    if (coins_Queue.empty()) {
      SetCoins(Price);
      continue;
    }
    rt::Object* coin = coins_Queue.front().get();
    coins_Queue.pop_front();
    coin->SetLocalScale({0, 0, 0});
    coin->SetActive(true);
    const float dx = random().Range(-Spread, Spread);
    const float dy = random().Range(-Spread, Spread);
    coin->SetPosition({Start_Pos.x + dx, Start_Pos.y + dy, 0});
    rt::Log::Write("Coin at (" + std::to_string(Start_Pos.x + dx) + ", " + std::to_string(Start_Pos.y + dy) + ")");
    // With the default Duration each coin takes 0.5 to 1 second, so the batch lands spread out;
    // the lower bound expects a Duration of at least 0.5.
    const float flight = random().Range(0.5f, Duration);
    // Handler and coin can be destroyed while a tween runs, so each callback resolves these
    // references again and stops on null.
    rt::Ref<CoinHandler> self(this);
    rt::Ref<rt::Object> c(coin);
    tweens.Scale(*coin, {Coin_Size, Coin_Size, 0}, 0.8f)
        .SetDelay(Delay)
        .SetEase(rt::Ease::OutBack)
        .OnComplete([self, c, a, flight, isPass_Value, Price] {
          CoinHandler* h = self.get();
          rt::Object* coinObj = c.get();
          if (!h || !coinObj) return;
          if (a == 0)
            if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(3, false);
          // Read only now, so the coin heads for where the counter's icon is at this moment.
          // Without an icon it moves to its own place, which still runs the rest of the chain and
          // returns it to the pool.
          rt::Vec3 target = Coin_pos ? Coin_pos->position() : coinObj->position();
          h->runtime()
              .tweens()
              .Move(*coinObj, target, flight)
              .SetEase(rt::Ease::InOutQuad)
              .SetSnapping(false)
              .OnComplete([self, c, isPass_Value, Price] {
                CoinHandler* h2 = self.get();
                rt::Object* o = c.get();
                if (!h2 || !o) return;
                h2->runtime().tweens().Scale(*o, {1, 1, 0}, 0.3f).SetEase(rt::Ease::Linear).OnComplete(
                    [self, c, isPass_Value, Price] {
                      if (CoinHandler* h3 = self.get())
                        if (rt::Object* o3 = c.get()) h3->Finish(o3, isPass_Value, Price);
                    });
              });
        });
  }
}

void CoinHandler::Finish(rt::Object* coin, std::shared_ptr<bool> isPass_Value, int Price) {
  if (!*isPass_Value) SetCoins(Price);
  *isPass_Value = true;
  coin->SetActive(false);
  coins_Queue.emplace_back(coin);
}

void CoinHandler::UpdateText(int newValue) {
  // A count still running would send its own values between the new ones, so it is stopped first.
  // On a disabled handler no count starts.
  StopAllRoutines();
  if (isActiveAndEnabled()) StartRoutine(CountText(newValue));
}

rt::Routine CoinHandler::CountText(int newValue) {
  const float wait = 1.0f / 30.0f;
  // In 64 bits: the distance between any two stored values fits.
  int64_t previousValue = Coins();
  const int64_t diff = int64_t{newValue} - previousValue;
  const double raw = static_cast<double>(diff) / (Duration * 30.0);
  // Rounded away from zero, so a difference of even 1 gives a step that moves and the loops end.
  // With Duration 1, 0 to 200 gives 6.67, a step of 7: 28 steps reach 196 and the 29th is cut to
  // 200. From 1000 down to 0 the step is -34 and 30 steps are needed.
  const int64_t stepAmount = static_cast<int64_t>(diff >= 0 ? std::ceil(raw) : std::floor(raw));
  if (previousValue < newValue) {
    do {
      previousValue = std::min(previousValue + stepAmount, int64_t{newValue});
      Update_Coin.Invoke(static_cast<int>(previousValue));
      co_await rt::WaitSeconds{wait};
    } while (previousValue < newValue);
  } else if (previousValue > newValue) {
    do {
      previousValue = std::max(previousValue + stepAmount, int64_t{newValue});
      Update_Coin.Invoke(static_cast<int>(previousValue));
      co_await rt::WaitSeconds{wait};
    } while (previousValue > newValue);
  }
}
