// How a physics component finds its entry in the physics world. The entry's
// type is private to the world; a copy of a component (template
// instantiation) starts without an entry.
#pragma once

namespace rt {

class PhysicsWorld;

namespace physics_detail {

struct BodyEntry;
struct ColliderEntry;
struct JointEntry;

template <class Entry>
struct Link {
  PhysicsWorld* world = nullptr;
  Entry* entry = nullptr;

  Link() = default;
  Link(const Link&) {}
  Link& operator=(const Link&) { return *this; }
  explicit operator bool() const { return entry != nullptr; }
  void Set(PhysicsWorld* w, Entry* e) {
    world = w;
    entry = e;
  }
  void Reset() { Set(nullptr, nullptr); }
};

}  // namespace physics_detail
}  // namespace rt
