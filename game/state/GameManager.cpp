#include "GameManager.h"

#include <algorithm>

#include "game/state/PlayerSwitches.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"

void GameManager::OnCreate() {
  if (!Instance) {
    Instance = this;
    object().KeepAcrossScreens();
    PlayerSwitches::InstallHaptics(runtime());
    return;
  }
  // A screen that carries the manager was loaded again: the kept one stays.
  duplicate_ = true;
  SetEnabled(false);
  object().Destroy();
}

void GameManager::OnStart() {
  if (duplicate_) return;
  // The board the player chose stays chosen: its selection flag names it.
  // Only a player who never chose one gets the default board written.
  for (int id = 1; id <= static_cast<int>(Boards.size()); ++id)
    if (store().GetInt(SaveKeys::SkinSelect(SaveKeys::Board, id)) == 1) {
      store().SetInt(SaveKeys::Board, id - 1);
      return;
    }
  store().SetInt(SaveKeys::Board, Bord);
}

void GameManager::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

int GameManager::UnlockedLevel(LevelType family) const {
  const std::string key = SaveKeys::UnlockLevels(family);
  const int saved = store().GetInt(key);
  const int held = std::clamp(saved, 0, std::max(0, LevelCount(family) - 1));
  if (held != saved && toldUnlock_[static_cast<int>(family)] != saved) {
    toldUnlock_[static_cast<int>(family)] = saved;
    rt::Log::Write(key + " " + std::to_string(saved) + " is not a level of the family; using " + std::to_string(held));
  }
  return held;
}

void GameManager::SetAd_call(int value) {
  ad = value;
  if (value == 2) {
    if (ShowInterstitial) ShowInterstitial();
    ad = 0;
  }
}

void GameManager::Shop_Check(bool val) {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
  if (Shop) Shop->SetActive(val);
}

void GameManager::Settings(bool val) {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
  if (Setting_Pannel) Setting_Pannel->SetActive(val);
}
