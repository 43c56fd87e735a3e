/*
 * Passes a body's settings and velocities on to the PhysicsWorld it is linked to. Setters store
 * the new value in the component first, then call Changed, which notifies the world only if there
 * is a link. Getters for motion and state ask the world through the same link and fall back to a
 * local value without one.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace rt {

void RigidBody::Changed() {
  if (link_) link_.world->Changed(*this);
}

void RigidBody::SetType(BodyType t) {
  if (t == type) return;
  type = t;
  Changed();
}

void RigidBody::SetGravityScale(float scale) {
  if (scale == gravityScale) return;
  gravityScale = scale;
  Changed();
}

void RigidBody::SetFreeze(bool x, bool y) {
  // Either axis differing is enough: going from (true, false) to (true, true) notifies the world
  // once.
  if (x == freezeX && y == freezeY) return;
  freezeX = x;
  freezeY = y;
  Changed();
}

void RigidBody::SetFreezeRotation(bool freeze) {
  if (freeze == freezeRotation) return;
  freezeRotation = freeze;
  Changed();
}

void RigidBody::SetLinearDamping(float damping) {
  if (damping == linearDamping) return;
  linearDamping = damping;
  Changed();
}

void RigidBody::SetAngularDamping(float damping) {
  if (damping == angularDamping) return;
  angularDamping = damping;
  Changed();
}

Vec2 RigidBody::velocity() const {
  if (velocitySet_ || !link_) return velocity_;
  return link_.world->Velocity(*this);
}

void RigidBody::SetVelocity(Vec2 velocity) {
  // No early return for an equal value, since velocity_ can differ from the simulated velocity
  // that velocity() reads once the flag is down.
  velocity_ = velocity;
  velocitySet_ = true;
  Changed();
}

float RigidBody::angularVelocity() const {
  if (angularVelocitySet_ || !link_) return angularVelocity_;
  return link_.world->AngularVelocity(*this);
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  angularVelocitySet_ = true;
  Changed();
}

bool RigidBody::inWorld() const { return link_ && link_.world->InWorld(*this); }

bool RigidBody::awake() const { return link_ && link_.world->Awake(*this); }

void RigidBody::WakeUp() { Changed(); }  // applying the settings wakes the body

float RigidBody::mass() const { return link_ ? link_.world->Mass(*this) : 0.0f; }

Vec2 RigidBody::worldCenterOfMass() const {
  return link_ ? link_.world->WorldCenterOfMass(*this) : object().position().xy();
}

void RigidBody::OnEnable() {
  // In a runtime without a PhysicsWorld system, enabling does nothing.
  if (auto* world = runtime().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void RigidBody::OnDisable() {
  if (link_) link_.world->Remove(*this);
}

void RigidBody::OnDestroyRequested() {
  if (link_) link_.world->Remove(*this);
}

}  // namespace rt
