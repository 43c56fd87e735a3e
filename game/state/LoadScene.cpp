#include "LoadScene.h"

#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/render_system.h"
#include "platform/ui/image_tweens.h"

void LoadScene::OnStart() { StartRoutine(Run()); }

rt::Routine LoadScene::Run() {
  // The next screen's art is made while the bar fills, not in its first frame.
  if (auto* render = runtime().GetSystem<rt::RenderSystem>(); render && GameManager::Instance)
    render->PrepareScreen(GameManager::Instance->SceneName);
  co_await rt::NextFrame{};
  rt::Image* bar = Loading.get();
  if (!bar) co_return;
  rt::Runtime* rt = &runtime();
  // The tween always runs its full time, even for a bar that starts full.
  rt::FillImage(rt->tweens(), *bar, 1, Seconds)
      .SetEase(rt::Ease::Linear)
      .OnStart([] {
        if (GameManager* gm = GameManager::Instance.get(); gm && gm->isLoadAd) rt::Log::Write("PlayAds");
      })
      .OnComplete([rt] {
        if (GameManager* gm = GameManager::Instance.get()) rt->LoadScreen(gm->SceneName);
      });
}
