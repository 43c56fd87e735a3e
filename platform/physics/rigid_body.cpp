#include "platform/physics/rigid_body.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace rt {

void RigidBody::Changed() {
  if (link_) link_.world->Changed(*this);
}

void RigidBody::SetBodyType(BodyType type) {
  if (type == type_) return;
  type_ = type;
  Changed();
}

void RigidBody::SetGravityScale(float scale) {
  if (scale == gravityScale_) return;
  gravityScale_ = scale;
  Changed();
}

void RigidBody::SetLinearDamping(float damping) {
  if (damping == linearDamping_) return;
  linearDamping_ = damping;
  Changed();
}

void RigidBody::SetAngularDamping(float damping) {
  if (damping == angularDamping_) return;
  angularDamping_ = damping;
  Changed();
}

void RigidBody::SetFreezePositionX(bool freeze) {
  if (freeze == freezeX_) return;
  freezeX_ = freeze;
  Changed();
}

void RigidBody::SetFreezePositionY(bool freeze) {
  if (freeze == freezeY_) return;
  freezeY_ = freeze;
  Changed();
}

void RigidBody::SetFreezeRotation(bool freeze) {
  if (freeze == freezeRotation_) return;
  freezeRotation_ = freeze;
  Changed();
}

Vec2 RigidBody::velocity() const {
  if (velocitySet_ || !link_) return velocity_;
  return link_.world->Velocity(*this);
}

void RigidBody::SetVelocity(Vec2 velocity) {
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

bool RigidBody::simulated() const { return link_ && link_.world->Simulated(*this); }

bool RigidBody::awake() const { return link_ && link_.world->Awake(*this); }

void RigidBody::WakeUp() {
  wakeUp_ = true;
  Changed();
}

float RigidBody::mass() const { return link_ ? link_.world->Mass(*this) : 0.0f; }

void RigidBody::OnEnable() {
  if (auto* world = runtime().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void RigidBody::OnDisable() {
  if (link_) link_.world->Remove(*this);
}

}  // namespace rt
