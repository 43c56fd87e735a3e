#include "platform/physics/hinge_joint.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace rt {

HingeJoint::HingeJoint(const HingeJoint& o)
    : ComponentOf<HingeJoint>(o), anchor(o.anchor), connected_(o.connected_), connectedAnchor_(o.connectedAnchor_), auto_(o.auto_) {}

void HingeJoint::Derive() {
  RigidBody* other = connected_.get();
  if (!other) return;
  connectedAnchor_ = other->object().InverseTransformPoint(object().TransformPoint(anchor));
}

void HingeJoint::SetConnectedBody(RigidBody* body) {
  connected_ = body;
  if (auto_) Derive();
  if (world_) {
    world_->RemoveJoint(this);
    if (isActiveAndEnabled()) world_->AddJoint(this);
  }
}

void HingeJoint::SetConnectedAnchor(Vec2 local) {
  connectedAnchor_ = local;
  if (world_ && inWorld()) {
    world_->RemoveJoint(this);
    if (isActiveAndEnabled()) world_->AddJoint(this);
  }
}

void HingeJoint::SetAutoConfigureConnectedAnchor(bool on) {
  auto_ = on;
  if (!on) return;
  // Derived from where the connected body lies now: making the joint moves nothing.
  Derive();
  if (world_ && inWorld()) {
    world_->RemoveJoint(this);
    if (isActiveAndEnabled()) world_->AddJoint(this);
  }
}

void HingeJoint::OnEnable() {
  if (auto_) Derive();
  if (PhysicsWorld* w = runtime().GetSystem<PhysicsWorld>()) w->AddJoint(this);
}

void HingeJoint::OnDisable() {
  if (world_) world_->RemoveJoint(this);
}

}  // namespace rt
