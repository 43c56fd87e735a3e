// A rigid body: puts its object (and the colliders at or below it that have no
// body of their own) into the physics world. Dynamic bodies move the object;
// kinematic and static bodies follow it. Removing the component (Destroy or
// disabling) takes the object out of the simulation at once.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody : public ComponentOf<RigidBody> {
 public:
  // --- configured (before the body comes to life; use the setters after)
  BodyType type = BodyType::Dynamic;
  float gravityScale = 1;
  bool freezeX = false, freezeY = false;  // position constraints; rotation stays free
  float linearDamping = 0;
  float angularDamping = 0.05f;

  RigidBody() = default;
  RigidBody(const RigidBody& o);

  void SetGravityScale(float scale);
  void SetFreeze(bool x, bool y);
  void SetType(BodyType t);
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degPerSecond);
  bool inWorld() const { return body_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyRequested() override;

 private:
  friend class PhysicsWorld;
  void* body_ = nullptr;  // the engine's body
  PhysicsWorld* world_ = nullptr;
  Vec2 frozenAt_;
  Vec2 syncedPos_;
  float syncedRot_ = 0;
};

}  // namespace rt
