/*
 * Restarts a scale tween with a slight overshoot at each enabling.
 */
#include "PopIn.h"

#include "platform/core/runtime.h"

void PopIn::OnEnable() {
  runtime().tweens().KillAll(object());
  object().SetLocalScale({from, from, 1});
  runtime().tweens().Scale(object(), {1, 1, 1}, seconds).SetEase(rt::Ease::OutBack);
}

void PopIn::OnDisable() {
  // The tween must go first, or it could overwrite the full scale set next.
  runtime().tweens().KillAll(object());
  object().SetLocalScale({1, 1, 1});
}
