/*
 * Turns elapsed game time into a frame index and hands that frame's sprite to the renderer when
 * the index changes. The current clip is kept by name and looked up again on each use, so no
 * pointer into `clips` is held between calls.
 */
#include "platform/render/animator.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"

namespace rt {

const AnimationClip* Animator::Find(const std::string& name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animator::SetTrigger(const std::string& trigger) {
  std::string clip = trigger;
  // The loop does not stop at a match, so the last pair for a trigger wins.
  for (const auto& [t, c] : triggers)
    if (t == trigger) clip = c;
  return Play(clip);
}

bool Animator::Play(const std::string& clip) {
  if (!Find(clip)) return false;
  current_ = clip;
  clipTime_ = 0;
  frame_ = 0;
  Apply();
  return true;
}

bool Animator::finished() const {
  const AnimationClip* c = Find(current_);
  // True as soon as the last frame comes up, not once its time has passed.
  return c && !c->loop && frame_ + 1 >= static_cast<int>(c->frames.size());
}

void Animator::Apply() {
  const AnimationClip* c = Find(current_);
  if (!c || c->frames.empty()) return;
  if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = c->frames[static_cast<size_t>(frame_)];
}

void Animator::OnStart() {
  if (!current_.empty()) return;  // a trigger came first
  if (!defaultClip.empty()) Play(defaultClip);
  else if (!clips.empty()) Play(clips.front().name);
}

void Animator::OnUpdate() {
  const AnimationClip* c = Find(current_);
  if (!c || c->frames.empty() || c->fps <= 0) return;
  clipTime_ += time().deltaTime * speed;
  const int n = static_cast<int>(c->frames.size());
  // The small nudge keeps a time sum that lands just under a whole frame, such as 2.99999, from
  // flooring to the frame before.
  int f = static_cast<int>(std::floor(clipTime_ * c->fps + 1e-4f));
  f = c->loop ? f % n : std::min(f, n - 1);
  if (f != frame_) {
    frame_ = f;
    Apply();
  }
}

}  // namespace rt
