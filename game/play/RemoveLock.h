// A key or brush lying on the board: when a plate's body touches it, it
// travels to its hole and frees it (a key 1.6 s after the touch, a brush 3.0 s).
#pragma once

#include "platform/core/object.h"

class Screw;
namespace rt {
class Animator;
class Collider;
class ParticleEffect;
}  // namespace rt

class RemoveLock : public rt::ComponentOf<RemoveLock> {
 public:
  enum class Object { Key = 0, Brush = 1 };

  Object Object_Type = Object::Key;
  rt::Ref<rt::Object> Key;
  rt::Ref<rt::Object> Brush;
  rt::Ref<Screw> _screw;
  rt::Ref<rt::ParticleEffect> dust;
  rt::Ref<rt::Animator> _Animate;
  rt::Ref<rt::Collider> _collider;

  void OnStart() override;
  void OnTriggerEnter(const rt::Contact& contact) override;

 private:
  void Wait_ToWork();
};
