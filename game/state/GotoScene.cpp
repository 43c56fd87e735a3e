/*
 * Routes screen changes through "Loading" by leaving the target's name in the game manager, where
 * LoadScene picks it up.
 */
#include "GotoScene.h"

#include "game/state/GameManager.h"
#include "game/state/SoundManager.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"

void GotoScene::OnCreate() { Instance = this; }

void GotoScene::OnDestroy() {
  // Cleared only by the current holder, so a switcher that goes late does not wipe the one that
  // replaced it.
  if (Instance.get() == this) Instance = nullptr;
}

void GotoScene::SceneName(const std::string& Name) {
  runtime().LoadScreen("Loading");
  if (GameManager* gm = GameManager::Instance.get()) gm->SceneName = Name;
}

void GotoScene::LoadSceneWithAd(const std::string& Scenename) {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, true);
  if (GameManager* gm = GameManager::Instance.get()) {
    gm->SceneName = Scenename;
    gm->isLoadAd = true;
  }
  runtime().LoadScreen("Loading");
}

void GotoScene::PrivacyPolicy(const std::string& Url) { rt::Device::Of(runtime()).OpenUrl(Url); }
