#include "platform/physics/rigid_body.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace rt {

RigidBody::RigidBody(const RigidBody& o)
    : ComponentOf<RigidBody>(o),
      type(o.type),
      gravityScale(o.gravityScale),
      freezeX(o.freezeX),
      freezeY(o.freezeY),
      linearDamping(o.linearDamping),
      angularDamping(o.angularDamping) {}

void RigidBody::OnEnable() {
  if (PhysicsWorld* w = runtime().GetSystem<PhysicsWorld>()) w->AddBody(this);
}

void RigidBody::OnDisable() {
  if (world_) world_->RemoveBody(this);
}

void RigidBody::OnDestroyRequested() {
  if (world_) world_->RemoveBody(this);
}

void RigidBody::SetGravityScale(float scale) {
  gravityScale = scale;
  if (world_ && body_) world_->UpdateBody(this);
}

void RigidBody::SetFreeze(bool x, bool y) {
  freezeX = x;
  freezeY = y;
  if (world_ && body_) world_->UpdateBody(this);
}

void RigidBody::SetType(BodyType t) {
  type = t;
  if (world_ && body_) world_->UpdateBody(this);
}

Vec2 RigidBody::velocity() const {
  Vec2 v;
  float w = 0;
  if (world_) world_->GetVelocity(this, v, w);
  return v;
}

float RigidBody::angularVelocity() const {
  Vec2 v;
  float w = 0;
  if (world_) world_->GetVelocity(this, v, w);
  return w;
}

void RigidBody::SetVelocity(Vec2 v) {
  if (world_) world_->SetVelocity(this, v, angularVelocity());
}

void RigidBody::SetAngularVelocity(float degPerSecond) {
  if (world_) world_->SetVelocity(this, velocity(), degPerSecond);
}

}  // namespace rt
