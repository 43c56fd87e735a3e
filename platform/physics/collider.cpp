/*
 * Numbers colliders as they are constructed and forwards their life-cycle calls to the physics
 * world. The link is set when the world takes the collider in on enable; without it, refreshes do
 * nothing and queries return null or zero.
 */
#include "platform/physics/collider.h"

#include <atomic>

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace rt {

namespace {
std::atomic<uint64_t> nextOrder{1};
}

Collider::Collider() : order_(nextOrder++) {}

// A copy draws its own order number and starts with an empty link_, so it shares no fixtures with
// its source.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      offset(other.offset),
      density(other.density),
      friction(other.friction),
      restitution(other.restitution),
      order_(nextOrder++) {}

void Collider::Refresh() {
  if (link_) link_.world->Changed(*this);
}

RigidBody* Collider::attachedBody() const { return link_ ? link_.world->AttachedBody(*this) : nullptr; }

size_t Collider::fixtureCount() const { return link_ ? link_.world->FixtureCount(*this) : 0; }

void Collider::OnEnable() {
  if (auto* world = runtime().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisable() {
  if (link_) link_.world->Remove(*this);
}

void Collider::OnDestroyRequested() {
  if (link_) link_.world->Remove(*this);
}

}  // namespace rt
