#include "platform/physics/collider.h"

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace rt {

Collider::Collider(const Collider& o)
    : Component(o),
      isTrigger(o.isTrigger),
      offset(o.offset),
      density(o.density),
      friction(o.friction),
      restitution(o.restitution) {}

uint64_t Collider::order() const {
  // Objects are numbered in creation order (a copied tree depth first); within
  // an object, components in the order they were added.
  const auto& list = object().components();
  uint64_t index = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) index = i;
  return (object().serial() << 8) | (index & 0xff);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = runtime().GetSystem<PhysicsWorld>()) w->AddCollider(this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(this);
}

void Collider::Refresh() {
  if (!world_) return;
  PhysicsWorld* w = world_;
  w->RemoveCollider(this);
  if (isActiveAndEnabled()) w->AddCollider(this);
}

}  // namespace rt
