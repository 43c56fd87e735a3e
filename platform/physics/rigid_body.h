// A 2D rigid body on an object. The object's colliders, and those of its
// children that have no body of their own, are the body's fixtures.
//
// Dynamic bodies move their object after every step; kinematic and static
// bodies follow their object when something else moves it (as does a dynamic
// body placed by code). Changes made with the setters reach the simulation
// before the next step; velocity() reads back a velocity just set until then.
//
// Position constraints freeze the body's origin on x, on y or on both while
// rotation stays free: a body frozen on both axes keeps turning about its
// position. Removing the component (Destroy) or disabling it takes the object
// out of the simulation at once; its colliders stay, as static colliders.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_link.h"

namespace rt {

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody : public ComponentOf<RigidBody> {
 public:
  // --- configured (before the body comes to life; use the setters after)
  BodyType type = BodyType::Dynamic;
  float gravityScale = 1;
  bool freezeX = false, freezeY = false;  // position constraints; rotation stays free
  bool freezeRotation = false;
  float linearDamping = 0;
  float angularDamping = 0.05f;

  void SetType(BodyType type);
  void SetGravityScale(float scale);
  void SetFreeze(bool x, bool y);
  void SetFreezeRotation(bool freeze);
  void SetLinearDamping(float damping);
  void SetAngularDamping(float damping);

  // --- motion, in world units per second and degrees per second (counter-clockwise)
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // --- state in the world
  bool inWorld() const;  // the body is in the simulation now
  bool awake() const;    // false while it sleeps (or is not in the world)
  void WakeUp();
  float mass() const;
  // Where its mass is centred, in world units; its position when not in the world.
  Vec2 worldCenterOfMass() const;  // from the colliders' areas and densities; 0 when not in the world

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyRequested() override;

 private:
  friend class PhysicsWorld;
  void Changed();

  // Velocities set by code, applied before the next step.
  Vec2 velocity_{};
  float angularVelocity_ = 0;
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  physics_detail::Link<physics_detail::BodyEntry> link_;
};

}  // namespace rt
