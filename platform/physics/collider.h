// Colliders: the shapes of an object in the physics world. A collider belongs
// to the nearest rigid body at or above its object (as fixtures at its local
// placement); without one it is a static shape that follows its object.
// Shapes are given in the object's local units and scaled with it.
//
// Contacts arrive on the frame loop after the physics step, to the
// components of the collider's object (and of its body's object, when that is
// another one): OnTriggerEnter / OnTriggerExit when either side is a trigger,
// OnCollisionEnter otherwise. A touching collider that is disabled,
// deactivated or destroyed produces its exit at once.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
 public:
  // --- configured
  bool isTrigger = false;
  Vec2 offset;
  float density = 1;
  float friction = 0.3f;
  float restitution = 0.1f;

  Collider() = default;
  Collider(const Collider& o);

  struct Shape {
    bool circle = false;
    Vec2 centre;                // circle centre
    float radius = 0;           // circle radius
    std::vector<Vec2> points;   // convex polygon, CCW, at most 8 points
  };
  // The shapes in the object's local units (concave outlines already split).
  virtual void BuildShapes(std::vector<Shape>& out) const = 0;

  RigidBody* attachedBody() const { return body_; }
  // Rebuilds the fixtures after the shape's fields changed.
  void Refresh();
  // Creation order of colliders: contacts of one step are delivered in it.
  uint64_t order() const;
  size_t fixtureCount() const { return fixtures_.size(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  std::vector<void*> fixtures_;
  void* ownBody_ = nullptr;   // static body of a collider without a rigid body
  RigidBody* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  Vec2 syncedPos_;
  float syncedRot_ = 0;
  Vec2 builtScale_;  // the object's world scale the fixtures were made at
};

// CRTP helper for concrete colliders.
template <class T>
class ColliderOf : public Collider {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
  const char* TypeName() const override { return typeid(T).name(); }
};

}  // namespace rt
