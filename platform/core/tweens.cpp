/*
 * Builds tweens as pairs of closures and steps them once per frame. The begin closure stores the
 * start value in a shared cell when the tween starts, and the apply closure blends from that cell
 * to the goal. Tweens are only marked dead while steps may be running; Update removes them after
 * its loop.
 */
#include "platform/core/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace rt {

namespace {
float Snap(float v, bool on) { return on ? std::round(v) : v; }
}  // namespace

Tween& Tweens::Add(std::unique_ptr<Tween> t) {
  tweens_.push_back(std::move(t));
  return *tweens_.back();
}

Tween& Tweens::Move(Object& object, Vec3 to, float duration) {
  auto from = std::make_shared<Vec3>();
  Object* o = &object;
  // The apply step needs the tween's own address to read the snapping flag, which may be set after
  // this call, so it is filled in once the tween exists. Moving the unique_ptr leaves that address
  // unchanged.
  auto t = std::unique_ptr<Tween>(new Tween(
      object, duration, [o, from] { *from = o->position(); }, nullptr));
  Tween* self = t.get();
  t->apply_ = [o, from, to, self](float k) {
    Vec3 p = Lerp(*from, to, k);
    o->SetPosition({Snap(p.x, self->snapping()), Snap(p.y, self->snapping()), p.z});
  };
  return Add(std::move(t));
}

Tween& Tweens::LocalMove(Object& object, Axis axis, float to, float duration) {
  auto from = std::make_shared<float>();
  Object* o = &object;
  // Returns a reference, so the same lambda reads the chosen axis at the start and writes it at
  // each step.
  auto component = [axis](Vec3& v) -> float& { return axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z; };
  auto t = std::unique_ptr<Tween>(new Tween(
      object, duration,
      [o, from, component] {
        Vec3 p = o->localPosition();
        *from = component(p);
      },
      nullptr));
  Tween* self = t.get();
  t->apply_ = [o, from, to, self, component](float k) {
    // The position is read afresh at each step and only one axis replaced, so tweens on other axes
    // can run at the same time.
    Vec3 p = o->localPosition();
    component(p) = Snap(Lerp(*from, to, k), self->snapping());
    o->SetLocalPosition(p);
  };
  return Add(std::move(t));
}

Tween& Tweens::Scale(Object& object, Vec3 to, float duration) {
  auto from = std::make_shared<Vec3>();
  Object* o = &object;
  auto t = std::unique_ptr<Tween>(new Tween(
      object, duration, [o, from] { *from = o->localScale(); },
      [o, from, to](float k) { o->SetLocalScale(Lerp(*from, to, k)); }));
  return Add(std::move(t));
}

Tween& Tweens::Value(const Living& target, std::function<float()> get, std::function<void(float)> set, float to,
                     float duration) {
  auto from = std::make_shared<float>();
  auto t = std::unique_ptr<Tween>(new Tween(
      target, duration, [from, get = std::move(get)] { *from = get(); },
      [from, set = std::move(set), to](float k) { set(Lerp(*from, to, k)); }));
  return Add(std::move(t));
}

void Tweens::Update(const Clock& clock) {
  // Tweens made by the steps of this pass start on the next frame.
  const size_t n = tweens_.size();
  // Goes by index because a step may add a tween and make the vector reallocate. The Tween objects
  // are on the heap and stay where they are.
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    const float dt = t.realTime_ ? clock.unscaledDeltaTime : clock.deltaTime;
    if (dt <= 0 && !t.realTime_) continue;  // game time stands still: the tween waits, unstarted
    t.Advance(dt);
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead_; });
}

// Only marks the tweens, so a step may call this during Update without shifting the list.
void Tweens::KillAll(const Living& target) {
  for (auto& t : tweens_)
    if (t->target_.living() == &target) t->dead_ = true;
}

size_t Tweens::count() const {
  // Tweens killed since the last sweep are still in the list and are left out.
  return std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->dead_; });
}

}  // namespace rt
