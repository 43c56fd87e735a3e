// The physics world: a System that runs the 2D rigid-body simulation for the
// runtime's objects (Box2D underneath; no Box2D type is visible here).
//
// Each frame (OnPhysics) game time is added to an accumulator and the world
// takes as many fixed steps ("physics.fixedStep", the clock's fixedDeltaTime)
// as fit, at most "physics.maxStepsPerFrame"; the rest of a slow frame is
// dropped rather than caught up. Time scale 0 freezes it. Around every step:
//   1. changes made since the last step reach the simulation: bodies,
//      colliders and joints added, changed or gone; objects moved by code;
//      layers changed; velocities set;
//   2. one simulation step;
//   3. dynamic bodies' placements are written back to their objects;
//   4. contacts found in the step are delivered, sorted by the creation order
//      of the colliders involved (never in the simulation's own order). They
//      are copied out during the step and handed over once it is finished, so
//      whatever the handlers do (destroy, deactivate, add joints) never
//      reaches the simulation mid-step; exits their removals cause follow
//      straight away.
// Outside the step, components joining or leaving the world (enable,
// disable, Destroy() of a component) take effect at once, with the exits
// that leaving causes; Destroy() of an object is noticed at the next look
// (OnLate of the same frame at the latest), while the object still exists.
//
// Units: one world unit (the transforms' unit) is "physics.unitsPerMeter"
// simulation metres, 1 by default. The simulation is tuned for moving objects
// of 0.1 to 10 metres; the game's plates (1 to 3 units) and holes (0.3 units)
// sit in that range at 1:1. Gravity is in world units per second squared.
//
// Contact rules of the simulation worth knowing: contacts need at least one
// dynamic body (kinematic and static bodies never touch each other, triggers
// included); the two bodies of a hinge don't touch unless the joint enables
// collision; layers follow the matrix of PhysicsLayers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/physics/physics_layers.h"

namespace rt {

class Runtime;
class Settings;
class RigidBody;
class Collider;
class HingeJoint;

// A line of the debug view, in world units.
struct PhysicsDebugLine {
  Vec2 a, b;
  Color color;
};

struct PhysicsOptions {
  Vec2 gravity{0, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
  bool sleep = true;
  float unitsPerMeter = 1;
  int maxStepsPerFrame = 8;
  float hingePullSeconds = 0.25f;

  // "physics.gravity" [x, y], "physics.velocityIterations",
  // "physics.positionIterations", "physics.sleep", "physics.unitsPerMeter",
  // "physics.maxStepsPerFrame", "physics.hingePullSeconds".
  static PhysicsOptions FromSettings(const Settings& settings);
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(const Settings& settings);
  PhysicsWorld(PhysicsOptions options, PhysicsLayers layers);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnPhysics(Runtime& runtime) override;
  void OnLate(Runtime& runtime) override;
  void OnScreenUnloaded(Runtime& runtime) override;

  const PhysicsOptions& options() const;
  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);
  const PhysicsLayers& layers() const;
  void SetLayersTouch(int a, int b, bool touch);

  // Steps taken since the world was made.
  int stepsTaken() const;
  // Looks over every mirrored object so far: only after one of them (or an
  // object above one) moved, changed parent or layer, or is to be destroyed.
  int scans() const;
  // Bodies and colliders those looks checked: one object moving costs the
  // entries at and below it (all of them after entries came or went).
  uint64_t entriesChecked() const;
  // Bodies in the simulation, the static bodies of colliders without a rigid body included.
  size_t bodyCount() const;
  // True while the simulation steps (contacts are only collected then).
  bool stepping() const;

  // --- debug view: the drawing layer shows DebugLines() while it is on
  bool debugView() const;
  void SetDebugView(bool on);
  void ToggleDebugView() { SetDebugView(!debugView()); }
  // Outlines of solid colliders (green awake, grey asleep, blue static and
  // kinematic), triggers (yellow) and joints (red: anchor to anchor, with a
  // cross on each anchor).
  std::vector<PhysicsDebugLine> DebugLines() const;

  // Takes the world's share of a frame by hand (tests and benchmarks): one
  // fixed step with everything around it.
  void StepOnce();

 private:
  friend class RigidBody;
  friend class Collider;
  friend class HingeJoint;
  friend PhysicsWorld& AddPhysics(Runtime& runtime);
  struct Impl;

  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void Changed(RigidBody& body);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Changed(Collider& collider);
  void Add(HingeJoint& joint);
  void Remove(HingeJoint& joint);
  void Changed(HingeJoint& joint);

  // Reads of the simulation for the components.
  Vec2 Velocity(const RigidBody& body) const;
  float AngularVelocity(const RigidBody& body) const;
  bool Awake(const RigidBody& body) const;
  float Mass(const RigidBody& body) const;
  Vec2 WorldCenterOfMass(const RigidBody& body) const;
  bool InWorld(const RigidBody& body) const;
  RigidBody* AttachedBody(const Collider& collider) const;
  size_t FixtureCount(const Collider& collider) const;
  bool Pulling(const HingeJoint& joint) const;
  bool InWorld(const HingeJoint& joint) const;

  std::unique_ptr<Impl> impl_;
};

// Adds a physics world made from the runtime's settings (or returns the one
// already there). Physics components that are already live join it.
PhysicsWorld& AddPhysics(Runtime& runtime);

}  // namespace rt
