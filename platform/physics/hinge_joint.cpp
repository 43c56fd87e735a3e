#include "platform/physics/hinge_joint.h"

#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace rt {

void HingeJoint::Changed() {
  if (link_) link_.world->Changed(*this);
}

Vec2 HingeJoint::worldAnchor() const { return attached() ? object().TransformPoint(anchor) : anchor; }

Vec2 HingeJoint::worldConnectedAnchor() const {
  if (RigidBody* body = connected_.get()) return body->object().TransformPoint(connectedAnchor_);
  return connectedAnchor_;
}

void HingeJoint::Derive() {
  if (!attached()) return;  // not on an object yet: derived when the joint enters the world
  const Vec2 world = worldAnchor();
  if (RigidBody* body = connected_.get())
    connectedAnchor_ = body->object().InverseTransformPoint(world);
  else if (!connectedSet_)
    connectedAnchor_ = world;
}

void HingeJoint::SetConnectedBody(RigidBody* body) {
  connected_ = body;
  connectedSet_ = body != nullptr;
  if (auto_) Derive();
  Changed();
}

void HingeJoint::SetConnectedAnchor(Vec2 local) {
  connectedAnchor_ = local;
  if (auto_) Derive();  // automatic configuration has the last word
  Changed();
}

void HingeJoint::SetAutoConfigureConnectedAnchor(bool on) {
  // Switching on derives the anchor from where the bodies lie now; switching
  // off keeps whatever was derived last.
  if (on == auto_) return;
  auto_ = on;
  if (on) Derive();
  Changed();
}

bool HingeJoint::inWorld() const { return link_ && link_.world->InWorld(*this); }

bool HingeJoint::pulling() const { return link_ && link_.world->Pulling(*this); }

void HingeJoint::OnEnable() {
  if (auto* world = runtime().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void HingeJoint::OnDisable() {
  if (link_) link_.world->Remove(*this);
}

void HingeJoint::OnDestroyRequested() {
  if (link_) link_.world->Remove(*this);
}

}  // namespace rt
