// The physics world: a fixed-step simulation on game time (stopped while the
// time scale is 0), with the bodies, colliders and hinges of the screen's
// objects. Contacts are copied out of the engine during the step and handed
// to components after it, in the creation order of the colliders involved.
//
// Units: world units are metres; the game's plates are 1 to 3 units across.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/physics/physics_layers.h"

namespace rt {

class Collider;
class HingeJoint;
class RigidBody;
class Runtime;
class Settings;

struct PhysicsDebugLine {
  Vec2 a, b;
  Color color;
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(const Settings& settings);
  ~PhysicsWorld() override;

  void OnPhysics(Runtime& runtime) override;

  const PhysicsLayers& layers() const;
  Vec2 gravity() const;
  int stepsTaken() const;
  // Outlines of colliders (green), triggers (yellow) and hinges (red), in world units.
  std::vector<PhysicsDebugLine> DebugLines() const;
  size_t bodyCount() const;

  // --- for the physics components
  void AddBody(RigidBody* body);
  void RemoveBody(RigidBody* body);
  void AddCollider(Collider* collider);
  void RemoveCollider(Collider* collider);
  void AddJoint(HingeJoint* joint);
  void RemoveJoint(HingeJoint* joint);
  void UpdateBody(RigidBody* body);  // gravity scale, type, freeze changed
  void SetVelocity(RigidBody* body, Vec2 v, float angularDeg);
  void GetVelocity(const RigidBody* body, Vec2& v, float& angularDeg) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Adds the physics world to a runtime (its settings give gravity, layers and
// iterations) and returns it.
PhysicsWorld& AddPhysics(Runtime& runtime);

}  // namespace rt
