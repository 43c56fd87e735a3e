// A 2D rigid body on an object. The object's colliders, and those of its
// children that have no body of their own, are the body's fixtures.
//
// The physics world moves the object after every step (dynamic bodies) and
// follows the object when something else moves it (kinematic and static
// bodies, or a dynamic body placed by code). Settings take effect at the next
// step; reading velocity() gives the value just set until then.
//
// Position constraints freeze the body's origin on x, on y or on both while
// rotation stays free: a body frozen on both axes keeps turning about its
// position. Disabling or removing the component takes the object out of the
// simulation before the next step; its colliders stay as static colliders.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_link.h"

namespace rt {

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody : public ComponentOf<RigidBody> {
 public:
  BodyType bodyType() const { return type_; }
  void SetBodyType(BodyType type);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);

  // --- constraints
  bool freezePositionX() const { return freezeX_; }
  bool freezePositionY() const { return freezeY_; }
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezePositionX(bool freeze);
  void SetFreezePositionY(bool freeze);
  void SetFreezeRotation(bool freeze);
  void FreezePosition(bool x, bool y) {
    SetFreezePositionX(x);
    SetFreezePositionY(y);
  }

  // --- motion, in world units per second and degrees per second (counter-clockwise)
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // --- state in the world
  bool simulated() const;  // the body is in the world now
  bool awake() const;      // false while it sleeps (or is not simulated)
  void WakeUp();
  float mass() const;  // from the colliders' areas and densities; 0 until simulated

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Changed();

  BodyType type_ = BodyType::Dynamic;
  float gravityScale_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool freezeX_ = false;
  bool freezeY_ = false;
  bool freezeRotation_ = false;
  // Velocities set by code, applied before the next step.
  Vec2 velocity_{};
  float angularVelocity_ = 0;
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  bool wakeUp_ = false;
  physics_detail::Link<physics_detail::BodyEntry> link_;
};

}  // namespace rt
