/*
 * Moves one object through points as a chain of tweens: OnStart calls Move_It, whose completion
 * callback raises count and calls Move_It again until the list is used up, then sit makes the last
 * hop and sets the Win trigger. Callbacks read count when they run, so it must change only when a
 * hop completes. They hold a Ref and test it before use.
 */
#include "LoadingCharacter.h"

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/render/animator.h"

void LoadingCharacter::OnStart() {
  _animate = object().GetComponent<rt::Animator>();
  Move_It();
}

void LoadingCharacter::Move_It() {
  if (walk) {
    walk = false;
    if (rt::Animator* a = _animate.get()) a->SetTrigger("Walk");
  }
  // With no points the walk ends here, without sit; a null point also stops the chain, as no tween
  // is left to advance count.
  if (count >= static_cast<int>(points.size())) return;
  rt::Object* to = points[static_cast<size_t>(count)].get();
  if (!to) return;
  rt::Vec3 target = to->position();
  target.z = 0;
  // The hop to point 0 has no previous point and takes 0.1 s; later ones take distance over t, so
  // 6 units at t = 3 take 2 s.
  float duration = 0.1f;
  if (count > 0)
    if (rt::Object* from = points[static_cast<size_t>(count - 1)].get())
      duration = CaluculateTime(from->position(), to->position()) / t;
  rt::Ref<LoadingCharacter> self(this);
  runtime()
      .tweens()
      .Move(object(), target, duration)
      .SetEase(rt::Ease::Linear)
      .SetSnapping(false)
      .OnStart([self] {
        LoadingCharacter* c = self.get();
        if (!c || c->count <= 0) return;
        rt::Object* a = c->points[static_cast<size_t>(c->count - 1)].get();
        rt::Object* b = c->points[static_cast<size_t>(c->count)].get();
        if (a && b) c->SetDirection(a->position().x, b->position().x);
      })
      .OnComplete([self] {
        LoadingCharacter* c = self.get();
        if (!c) return;
        ++c->count;
        if (c->count == static_cast<int>(c->points.size()))
          c->sit();
        else
          c->Move_It();
      });
}

float LoadingCharacter::CaluculateTime(rt::Vec3 point1, rt::Vec3 point2) {
  const float dx = point2.x - point1.x, dy = point2.y - point1.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Equal x keeps the current facing; a negative x scale mirrors the sprite.
void LoadingCharacter::SetDirection(float point1, float point2) {
  if (point1 < point2)
    object().SetLocalScale({0.7f, 0.7f, 0});
  else if (point1 > point2)
    object().SetLocalScale({-0.7f, 0.7f, 0});
}

void LoadingCharacter::sit() {
  rt::Object* seat = Toilet.get();
  if (!seat) return;
  rt::Ref<LoadingCharacter> self(this);
  runtime()
      .tweens()
      .Move(object(), seat->position(), 0.05f)
      .SetEase(rt::Ease::Linear)
      .OnStart([self] {
        LoadingCharacter* c = self.get();
        if (!c || c->count <= 0 || !c->Toilet) return;
        if (rt::Object* last = c->points[static_cast<size_t>(c->count - 1)].get())
          c->SetDirection(last->position().x, c->Toilet->position().x);
      })
      .OnComplete([self] {
        if (LoadingCharacter* c = self.get())
          if (rt::Animator* a = c->_animate.get()) a->SetTrigger("Win");
      });
}
