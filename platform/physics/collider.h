// Base of the collider components: circle, box, capsule and polygon.
//
// A collider belongs to the nearest rigid body at or above its object; below
// a body it is one of the body's fixtures, at its placement relative to the
// body's object (scale included). A collider without a body above it is a
// static collider that follows its object when the object is moved.
//
// A trigger reports trigger enter and exit and does not push; a solid collider
// reports collision enter. Contacts go to every active and enabled component
// of both objects (Component::OnTriggerEnter and so on), after the physics
// step. Disabling the collider, deactivating or destroying its object ends its
// contacts with an exit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_link.h"

namespace rt {

class RigidBody;

class Collider : public Component {
 public:
  // One convex piece of a collider, in its object's local space (offset
  // included, before the object's scale).
  struct Shape {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Polygon;
    Vec2 center{};             // circle
    float radius = 0;          // circle
    std::vector<Vec2> points;  // polygon: convex, counter-clockwise, 3 to 8 points
  };

  Collider();
  Collider(const Collider& other);

  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  float density() const { return density_; }
  void SetDensity(float density);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // Creation order among all colliders: contacts found in the same step are
  // delivered in this order.
  uint64_t creationOrder() const { return creationOrder_; }
  // The body this collider is a fixture of; null for a static collider or
  // while it is not in the world.
  RigidBody* attachedRigidbody() const;
  bool simulated() const;  // in the world now

  // The collider's convex pieces. Empty when the geometry is unusable.
  virtual std::vector<Shape> LocalShapes() const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Subclasses call this when their geometry changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;

  bool trigger_ = false;
  Vec2 offset_{};
  float density_ = 1;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  uint64_t creationOrder_;
  physics_detail::Link<physics_detail::ColliderEntry> link_;
};

// CRTP helper for concrete colliders: Clone() and TypeName().
template <class T>
class ColliderOf : public Collider {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
  const char* TypeName() const override { return typeid(T).name(); }
};

}  // namespace rt
