// Base of the collider components: circle, box, capsule and polygon. Shapes
// are given in the object's local units and scaled with it.
//
// A collider belongs to the nearest rigid body at or above its object; below
// a body it is one of the body's fixtures, at its placement relative to the
// body's object. A collider without a body above it is a static collider that
// follows its object when the object is moved.
//
// A trigger reports trigger enter and exit and does not push; two solid
// colliders report collision enter. Contacts arrive after the physics step,
// in the creation order of the colliders involved, at every active and
// enabled component of the collider's object (and of its body's object, when
// that is another one). A touching collider that is disabled, deactivated or
// destroyed produces its exit at once (Destroy() of a whole object: before
// the frame ends, while the object still exists).
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_link.h"

namespace rt {

class RigidBody;

class Collider : public Component {
 public:
  // --- configured (on a live collider, call Refresh() after changing them)
  bool isTrigger = false;
  Vec2 offset;
  float density = 1;
  float friction = 0.3f;
  float restitution = 0.1f;

  Collider();
  Collider(const Collider& other);

  // One convex piece, in the object's local units (offset included).
  struct Shape {
    bool circle = false;
    Vec2 centre;               // circle centre
    float radius = 0;          // circle radius
    std::vector<Vec2> points;  // convex polygon, counter-clockwise, 3 to 8 points
  };
  // The collider's convex pieces (concave outlines already split); none when
  // the geometry is unusable.
  virtual void BuildShapes(std::vector<Shape>& out) const = 0;

  // Makes the fixtures again after the fields or the shape changed.
  void Refresh();
  // Creation order among all colliders: contacts found in one step are
  // delivered in this order.
  uint64_t order() const { return order_; }
  // The body this collider is a fixture of; null for a static collider.
  RigidBody* attachedBody() const;
  size_t fixtureCount() const;
  bool inWorld() const { return fixtureCount() > 0; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyRequested() override;

 private:
  friend class PhysicsWorld;
  uint64_t order_;
  physics_detail::Link<physics_detail::ColliderEntry> link_;
};

// CRTP helper for concrete colliders: Clone() and TypeName().
template <class T>
class ColliderOf : public Collider {
 public:
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
  const char* TypeName() const override { return typeid(T).name(); }
};

}  // namespace rt
