#include "platform/physics/collider.h"

#include <atomic>

#include "platform/core/runtime.h"
#include "platform/physics/physics_world.h"

namespace rt {

namespace {
std::atomic<uint64_t> nextCreationOrder{1};
}

Collider::Collider() : creationOrder_(nextCreationOrder++) {}

Collider::Collider(const Collider& other)
    : Component(other),
      trigger_(other.trigger_),
      offset_(other.offset_),
      density_(other.density_),
      friction_(other.friction_),
      bounciness_(other.bounciness_),
      creationOrder_(nextCreationOrder++) {}

void Collider::ShapeChanged() {
  if (link_) link_.world->Changed(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  ShapeChanged();
}

void Collider::SetOffset(Vec2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider::SetDensity(float density) {
  if (density == density_) return;
  density_ = density;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  if (friction == friction_) return;
  friction_ = friction;
  ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
  if (bounciness == bounciness_) return;
  bounciness_ = bounciness;
  ShapeChanged();
}

RigidBody* Collider::attachedRigidbody() const { return link_ ? link_.world->AttachedBody(*this) : nullptr; }

bool Collider::simulated() const { return link_ && link_.world->Simulated(*this); }

void Collider::OnEnable() {
  if (auto* world = runtime().GetSystem<PhysicsWorld>()) world->Add(*this);
}

void Collider::OnDisable() {
  if (link_) link_.world->Remove(*this);
}

}  // namespace rt
