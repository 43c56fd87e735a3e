// A hinge (revolute joint) from the rigid body on this object to a connected
// body, or to a fixed point of the world when no body is connected. Any number
// of hinges may sit on one body.
//
// `anchor` is in this object's local space (default: its origin).
// `connectedAnchor` is in the connected body's object's local space (in world
// space when no body is connected).
//
// With autoConfigureConnectedAnchor on (the default) the connected anchor is
// derived from where the connected body lies now: switching it on, setting the
// anchor or the connected body, and the joint entering the world all derive it,
// so making the joint moves nothing. Switching it off keeps the anchor last
// derived. With it off, the stored connected anchor is used: when the two
// anchors disagree the joint draws them together over
// "physics.hingePullSeconds" (eased), instead of snapping in one step, and
// holds them together from then on.
//
// The joint is inert while this object has no rigid body in the world, or once
// a connected body that was set is gone. Destroying the component removes the
// joint at the end of the frame, like any component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_link.h"

namespace rt {

class RigidBody;

class HingeJoint : public ComponentOf<HingeJoint> {
 public:
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  RigidBody* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(RigidBody* body);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vec2 anchor);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  // Whether the two connected bodies' colliders touch each other (default: no).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);

  // The rigid body on this object, if any.
  RigidBody* attachedRigidbody() const;
  // The joint is in the world now.
  bool simulated() const;
  // Still drawing its anchors together.
  bool pulling() const;
  // World positions of the two anchors.
  Vec2 worldAnchor() const;
  Vec2 worldConnectedAnchor() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void DeriveConnectedAnchor();
  void Changed();

  Vec2 anchor_{};
  Ref<RigidBody> connectedBody_;
  bool connectedBodySet_ = false;  // a body was given; once it is gone the joint is inert
  Vec2 connectedAnchor_{};
  bool autoConfigure_ = true;
  bool enableCollision_ = false;
  bool hasObject_ = false;  // set once the component lives on an object
  physics_detail::Link<physics_detail::JointEntry> link_;
};

}  // namespace rt
