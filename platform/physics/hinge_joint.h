// A hinge (revolute joint) from the rigid body on this object to a connected
// body, or to a fixed point of the world when no body is connected. Any number
// of hinges may sit on one body.
//
// `anchor` is in this object's local units (default: its origin);
// `connectedAnchor` is in the connected body's object's local units (world
// units when no body is connected).
//
// With autoConfigureConnectedAnchor on (the default) the connected anchor is
// derived from where the connected body lies now: switching it on, setting
// the connected body and the joint entering the world all derive it, so
// making the joint moves nothing. Switching it off keeps the anchor last
// derived. With it off, the stored connected anchor is used: when the two
// anchors disagree the joint draws them together over
// "physics.hingePullSeconds" instead of in one step (the simulation alone
// would snap them), and holds them together from then on. The joint is a
// hinge all along: its anchor on the connected body starts where that body
// lies and glides (smoothstep) to the stored anchor, so the body is drawn
// over visibly, turning freely, without overshoot.
//
// The joint is inert while this object has no rigid body in the world, or
// once a connected body that was set is gone. Destroy() takes the joint out
// of the simulation at once; the component goes at the end of the frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_link.h"

namespace rt {

class RigidBody;

class HingeJoint : public ComponentOf<HingeJoint> {
 public:
  // --- configured (before the joint comes to life)
  Vec2 anchor;
  bool enableCollision = false;  // the two bodies' colliders touch each other

  void SetConnectedBody(RigidBody* body);
  RigidBody* connectedBody() const { return connected_.get(); }
  void SetConnectedAnchor(Vec2 local);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool autoConfigureConnectedAnchor() const { return auto_; }

  // The joint is in the simulation now.
  bool inWorld() const;
  // Still drawing its anchors together.
  bool pulling() const;
  // World positions of the two anchors.
  Vec2 worldAnchor() const;
  Vec2 worldConnectedAnchor() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyRequested() override;

 private:
  friend class PhysicsWorld;
  void Derive();
  void Changed();

  Ref<RigidBody> connected_;
  bool connectedSet_ = false;  // a body was given; once it is gone the joint is inert
  Vec2 connectedAnchor_;
  bool auto_ = true;
  physics_detail::Link<physics_detail::JointEntry> link_;
};

}  // namespace rt
