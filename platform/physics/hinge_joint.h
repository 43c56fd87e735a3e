// A hinge between this object's rigid body and a connected body, about an
// anchor point: `anchor` in this body's local units, `connectedAnchor` in the
// connected body's. With automatic configuration on, the connected anchor is
// derived from where the connected body lies at that moment (so nothing
// moves); switching it off keeps the anchor last derived. A joint whose two
// anchors disagree draws the connected body over (a soft pull of a few tenths
// of a second, then the hinge) until they meet.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

class PhysicsWorld;
class RigidBody;

class HingeJoint : public ComponentOf<HingeJoint> {
 public:
  Vec2 anchor;  // local to this body's object

  HingeJoint() = default;
  HingeJoint(const HingeJoint& o);

  void SetConnectedBody(RigidBody* body);
  RigidBody* connectedBody() const { return connected_.get(); }
  void SetConnectedAnchor(Vec2 local);
  Vec2 connectedAnchor() const { return connectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool autoConfigureConnectedAnchor() const { return auto_; }
  // True while the joint is still drawing the connected body onto the anchor.
  bool pulling() const { return pull_ != nullptr; }
  bool inWorld() const { return joint_ != nullptr || pull_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Derive();
  Ref<RigidBody> connected_;
  Vec2 connectedAnchor_;
  bool auto_ = true;
  void* joint_ = nullptr;  // the hinge
  void* pull_ = nullptr;   // the soft pull before it
  float pullTime_ = 0;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace rt
