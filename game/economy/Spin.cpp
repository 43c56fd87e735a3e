#include "Spin.h"

#include "BGBranchSpin.h"
#include "CoinHandler.h"
#include "UnlockItem.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {
void Sound(int i) {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(i, false);
}
}  // namespace

std::vector<rt::Ref<UnlockItem>> Spin::List() const {
  if (const BGBranchSpin* m = Manager.get()) return m->Locked(spin_Item);
  return {};
}

void Spin::OnStart() {
  Invoke("SpinButtonCheck", kCheckDelay, [this] { SpinButtonCheck(); });
}

void Spin::OnEnable() {
  if (rt::Text* t = Spin_Tag.get()) t->text = std::to_string(Spin_price);
  if (rt::Button* b = spinButton.get()) {
    // Earlier registrations are removed first, so a wheel enabled several times still handles one
    // tap once.
    while (b->onClick.Remove(this, &Spin::Spin_Click)) {
    }
    b->onClick.Add(this, &Spin::Spin_Click);
    b->interactable = true;
  }
  // A wheel with nothing left to win shows its button off whenever its page is shown.
  if (BGBranchSpin* m = Manager.get()) m->Re_arrange_Items();
  SpinButtonCheck();
}

// Only ever switches the button off. OnEnable and Award therefore switch it on first and call this
// afterwards.
void Spin::SpinButtonCheck() {
  if (List().empty())
    if (rt::Button* b = spinButton.get()) b->interactable = false;
}

void Spin::Spin_Click() {
  // Only the wheel of the page on show spins: another page's button may still
  // be in sight while the page bar moves, and it takes nothing.
  if (!isActiveAndEnabled()) return;
  CoinHandler* coins = CoinHandler::Instance.get();
  if (!coins || coins->Check_Coins() < Spin_price || alreadyRun) return;
  // Nothing left to win: nothing is taken either.
  if (List().empty()) {
    SpinButtonCheck();
    return;
  }
  // The price and the prize land together: the prize is known as the wheel
  // starts, so a run that ends during the spin has paid for something it owns.
  rt::KeyValueStore::Transaction spin(store());
  coins->Coins_Update(Spin_price, false, false, 0, {0, 0});
  alreadyRun = true;
  Sound(0);
  Start_Spin();
  if (!prizeKey_.empty()) store().SetInt(prizeKey_, 1);
  spin.Commit();
}

void Spin::Start_Spin() {
  if (rt::Button* b = spinButton.get()) b->interactable = false;
  std::vector<rt::Ref<UnlockItem>> list = List();
  if (list.empty()) return;
  // With a single tile the show must be skipped: each draw would give 0, equal to val, and the
  // loop would repeat without ever reaching a wait.
  const bool isLast = list.size() < 2;
  StartRoutine(SpinCoin(0, std::move(list), isLast));
}

void Spin::Highlight(UnlockItem* tile, bool on) {
  if (!tile) return;
  if (rt::Object* lock = tile->Lock.get()) lock->SetActive(!on);
  if (rt::Object* glow = tile->Glow.get()) glow->SetActive(on);
}

rt::Routine Spin::SpinCoin(int win, std::vector<rt::Ref<UnlockItem>> WiningList, bool isLast) {
  spinning_ = WiningList;
  // The prize is settled now, but no tile on the wheel is chosen before the show ends.
  for (const rt::Ref<UnlockItem>& t : spinning_)
    if (UnlockItem* tile = t.get()) tile->onWheel = true;
  lit_ = -1;
  if (const UnlockItem* first = WiningList[static_cast<size_t>(win)].get())
    prizeKey_ = SaveKeys::SkinOwned(first->GetId(), first->itemId);
  co_await rt::WaitSeconds{kStep};
  int val = 0;
  const int size = static_cast<int>(WiningList.size());
  if (!isLast) {
    for (int i = 0; i < kHighlights;) {
      Sound(4);
      const int j = random().Range(0, size);
      if (j == val) continue;
      val = j;
      Highlight(WiningList[static_cast<size_t>(j)].get(), true);
      lit_ = j;
      rt::Device::Of(runtime()).HapticPulse();
      co_await rt::WaitSeconds{kStep};
      Highlight(WiningList[static_cast<size_t>(j)].get(), false);
      lit_ = -1;
      ++i;
    }
  }
  const rt::Ref<UnlockItem> prize = WiningList[static_cast<size_t>(win)];
  if (prize)
    if (rt::Object* glow = prize->Glow.get()) glow->SetActive(true);
  Sound(5);
  co_await rt::WaitSeconds{kPrizeGlow};
  if (prize)
    if (rt::Object* glow = prize->Glow.get()) glow->SetActive(false);
  rt::Log::Write("Glow  " + std::to_string(win));
  Award();
}

// The prize is unlocked, the lists rebuilt and the button re-armed.
void Spin::Award() {
  for (const rt::Ref<UnlockItem>& t : spinning_)
    if (UnlockItem* tile = t.get()) tile->onWheel = false;
  if (UnlockItem* prize = spinning_.empty() ? nullptr : spinning_.front().get())
    prize->PurchaseIt();
  else if (!prizeKey_.empty())
    store().SetInt(prizeKey_, 1);
  spinning_.clear();
  prizeKey_.clear();
  lit_ = -1;
  if (BGBranchSpin* m = Manager.get()) m->Re_arrange_Items();
  if (rt::Button* b = spinButton.get()) b->interactable = true;
  SpinButtonCheck();
  alreadyRun = false;
}

void Spin::OnDisable() {
  if (rt::Button* b = spinButton.get()) b->interactable = false;  // back on with its page
  if (spinning_.empty()) return;
  // The routine ends with the component; what it still owed is done now.
  if (lit_ >= 0) Highlight(spinning_[static_cast<size_t>(lit_)].get(), false);
  if (UnlockItem* prize = spinning_.front().get())
    if (rt::Object* glow = prize->Glow.get()) glow->SetActive(false);
  rt::Log::Write("Spin cut short; the prize is given at once");
  Award();
}
