#include "platform/physics/hinge_joint.h"

#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace rt {

void HingeJoint::Changed() {
  if (link_) link_.world->Changed(*this);
}

RigidBody* HingeJoint::attachedRigidbody() const { return GetComponent<RigidBody>(); }

Vec2 HingeJoint::worldAnchor() const { return object().TransformPoint(anchor_); }

Vec2 HingeJoint::worldConnectedAnchor() const {
  if (RigidBody* body = connectedBody_.get()) return body->object().TransformPoint(connectedAnchor_);
  return connectedAnchor_;
}

void HingeJoint::DeriveConnectedAnchor() {
  if (!hasObject_) return;  // not on an object yet: derived when the joint enters the world
  const Vec2 world = worldAnchor();
  if (RigidBody* body = connectedBody_.get())
    connectedAnchor_ = body->object().InverseTransformPoint(world);
  else if (!connectedBodySet_)
    connectedAnchor_ = world;
}

void HingeJoint::SetAnchor(Vec2 anchor) {
  anchor_ = anchor;
  if (autoConfigure_) DeriveConnectedAnchor();
  Changed();
}

void HingeJoint::SetConnectedBody(RigidBody* body) {
  connectedBody_ = body;
  connectedBodySet_ = body != nullptr;
  if (autoConfigure_) DeriveConnectedAnchor();
  Changed();
}

void HingeJoint::SetConnectedAnchor(Vec2 anchor) {
  connectedAnchor_ = anchor;
  if (autoConfigure_) DeriveConnectedAnchor();
  Changed();
}

void HingeJoint::SetAutoConfigureConnectedAnchor(bool on) {
  // Switching on derives the anchor from where the bodies lie now; switching
  // off keeps whatever was derived last.
  if (on && !autoConfigure_) {
    autoConfigure_ = true;
    DeriveConnectedAnchor();
    Changed();
  } else if (!on && autoConfigure_) {
    autoConfigure_ = false;
    Changed();
  }
}

void HingeJoint::SetEnableCollision(bool on) {
  if (on == enableCollision_) return;
  enableCollision_ = on;
  Changed();
}

bool HingeJoint::simulated() const { return link_ && link_.world->Simulated(*this); }

bool HingeJoint::pulling() const { return link_ && link_.world->Pulling(*this); }

void HingeJoint::OnCreate() { hasObject_ = true; }

void HingeJoint::OnEnable() {
  if (auto* world = runtime().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void HingeJoint::OnDisable() {
  if (link_) link_.world->Remove(*this);
}

}  // namespace rt
