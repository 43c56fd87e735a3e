/*
 * Starts a routine that waits one frame, then tweens the bar; its completion callback holds a
 * copied screen name, not this component.
 */
#include "Splash.h"

#include "platform/core/runtime.h"
#include "platform/ui/image_tweens.h"

void Splash::OnStart() { StartRoutine(Run()); }

rt::Routine Splash::Run() {
  co_await rt::NextFrame{};
  rt::Image* bar = Loading.get();
  if (!bar) co_return;
  rt::Runtime* rt = &runtime();
  const std::string next = First_Scene;
  rt::FillImage(rt->tweens(), *bar, 1, Seconds).SetEase(rt::Ease::Linear).OnComplete([rt, next] {
    rt->LoadScreen(next);
  });
}
