// Sprite-frame animations chosen by named triggers. Each clip is a list of
// sprites played at `fps`, looping or holding its last frame. SetTrigger(name)
// starts the clip the trigger names (a clip of that name, unless `triggers`
// maps it to another) from its first frame. The frames go to the sprite
// renderer on the same object. Runs on game time.
//
//   animator->clips = {{"Idle", {idle}, 1}, {"Walk", walkFrames, 8}, {"Win", {win}, 1, false}};
//   animator->SetTrigger("Walk");
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/sprite.h"

namespace rt {

struct AnimationClip {
  std::string name;
  std::vector<Sprite> frames;
  float fps = 8;
  bool loop = true;
};

class Animator : public ComponentOf<Animator> {
 public:
  std::vector<AnimationClip> clips;
  std::vector<std::pair<std::string, std::string>> triggers;  // trigger -> clip, where the names differ
  std::string defaultClip;  // played from the start; empty = the first clip
  float speed = 1;

  // False (and nothing changes) when no clip answers to the trigger.
  bool SetTrigger(const std::string& trigger);
  bool Play(const std::string& clip);
  const std::string& currentClip() const { return current_; }
  int frameIndex() const { return frame_; }
  // A clip that does not loop has shown its last frame.
  bool finished() const;

  void OnStart() override;
  void OnUpdate() override;

 private:
  const AnimationClip* Find(const std::string& name) const;
  void Apply();
  std::string current_;
  float clipTime_ = 0;
  int frame_ = 0;
};

}  // namespace rt
