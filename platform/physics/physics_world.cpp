#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"

namespace rt {

namespace physics_detail {

// The local placement of one object of a chain, as it was when last looked at.
struct ChainLink {
  const Object* object;
  const Object* parent;
  float px, py, rotation, sx, sy;
  bool operator==(const ChainLink&) const = default;
};

struct BodyEntry {
  RigidBody* component = nullptr;  // null: the static body of a collider object without a rigid body
  Object* object = nullptr;        // never read once dead
  b2Body* body = nullptr;
  b2Joint* freeze = nullptr;       // holds a frozen position
  std::vector<ColliderEntry*> colliders;
  std::vector<JointEntry*> joints;  // hinges using this body on either side
  std::vector<ChainLink> chain;     // the object up to its root
  Affine parentInverse;             // of the object's parent, from the chain
  float parentRotation = 0;
  bool bodyAbove = false;  // an ancestor has a rigid body: its parent moves during steps
  Vec2 scale{1, 1};        // the object's world scale the fixtures were made for
  bool dead = false;
  bool settingsDirty = true;
  uint8_t state = 0;  // ChainState found at the start of the current sync
  bool appliedFreezeX = false, appliedFreezeY = false;
};

struct ColliderEntry {
  uint32_t id = 0;
  uint64_t order = 0;
  Collider* component = nullptr;  // null once dead
  Object* object = nullptr;       // never read once dead
  Ref<Collider> componentRef;
  Ref<Object> objectRef;
  Ref<Object> bodyObjectRef;  // the body's object when that is another one: it hears the contacts too
  std::string tag, name;  // kept for the exits that follow the object's end
  BodyEntry* owner = nullptr;
  std::vector<b2Fixture*> fixtures;
  std::vector<ChainLink> chain;  // the object up to the owner's object (not included)
  int layer = 0;
  bool trigger = false;
  bool dead = false;
  uint8_t state = 0;    // ChainState found at the start of the current sync
  bool dirty = true;    // fixtures to be made again
  bool resolve = true;  // owner to be found again
};

struct JointEntry {
  HingeJoint* component = nullptr;  // null once dead
  Object* object = nullptr;
  BodyEntry* a = nullptr;
  BodyEntry* b = nullptr;  // null: the world
  b2Joint* joint = nullptr;
  b2Vec2 localA{0, 0};
  b2Vec2 targetB{0, 0};  // where the connected anchor sits on body b
  b2Vec2 offsetB{0, 0};  // start of the pull, from targetB
  float pullTotal = 0, pullLeft = 0;
  bool dead = false;
  bool dirty = true;
};

}  // namespace physics_detail

using physics_detail::BodyEntry;
using physics_detail::ChainLink;
using physics_detail::ColliderEntry;
using physics_detail::JointEntry;

namespace {

enum class ChainState { Same, Moved, Reparented, Gone };

ChainLink LinkOf(const Object* o) {
  o->Watch();  // its changes now count in Object::watchedChangeCount()
  const Vec3 p = o->localPosition();
  const Vec3 s = o->localScale();
  return {o, o->parent(), p.x, p.y, o->localRotation(), s.x, s.y};
}

// Chains captured with other objects than before (a list of watchers made
// before is stale then; the same objects at new places are not).
uint64_t captures = 0;

void Capture(std::vector<ChainLink>& chain, const Object* from, const Object* stop) {
  size_t i = 0;
  bool same = true;
  for (const Object* o = from; o && o != stop; o = o->parent(), ++i) {
    if (i < chain.size() && chain[i].object == o) {
      chain[i] = LinkOf(o);
      continue;
    }
    same = false;
    chain.resize(i);
    chain.push_back(LinkOf(o));
  }
  if (i != chain.size()) same = false, chain.resize(i);
  if (!same || i == 0) ++captures;
}

// Walks up from the first object; every later link is the verified parent of
// the one before, so nothing that has left the chain is read. Gone: an object
// of the chain is to be destroyed at the end of the frame.
ChainState Check(const std::vector<ChainLink>& chain) {
  ChainState state = ChainState::Same;
  for (const ChainLink& l : chain) {
    const Object* o = l.object;
    if (o->destroyPending()) return ChainState::Gone;
    if (o->parent() != l.parent) return ChainState::Reparented;
    const Vec3 p = o->localPosition();
    const Vec3 s = o->localScale();
    if (p.x != l.px || p.y != l.py || o->localRotation() != l.rotation || s.x != l.sx || s.y != l.sy)
      state = ChainState::Moved;
  }
  return state;
}

// Checks chains that run up to the root during one look over everything.
// Bodies share most of their ancestors (the level, its parent), so once a
// chain was found unchanged, another one whose remaining links are the very
// same records (objects and stored placements) needs no second look at them.
class RootChains {
 public:
  ChainState Check(const std::vector<ChainLink>& chain) {
    ChainState state = ChainState::Same;
    const size_t n = chain.size();
    for (size_t i = 0; i < n; ++i) {
      if (i > 0 && SameAsLast(chain, i)) break;
      const ChainLink& l = chain[i];
      const Object* o = l.object;
      if (o->destroyPending()) return ChainState::Gone;
      if (o->parent() != l.parent) return ChainState::Reparented;
      const Vec3 p = o->localPosition();
      const Vec3 s = o->localScale();
      if (p.x != l.px || p.y != l.py || o->localRotation() != l.rotation || s.x != l.sx || s.y != l.sy)
        state = ChainState::Moved;
    }
    if (state == ChainState::Same) last_ = &chain;
    return state;
  }

 private:
  // Links i.. of `chain` equal the top of the last chain found unchanged.
  bool SameAsLast(const std::vector<ChainLink>& chain, size_t i) const {
    if (!last_) return false;
    const size_t rest = chain.size() - i;
    if (rest > last_->size()) return false;
    return std::equal(chain.begin() + static_cast<std::ptrdiff_t>(i), chain.end(),
                      last_->end() - static_cast<std::ptrdiff_t>(rest));
  }
  const std::vector<ChainLink>* last_ = nullptr;
};

Vec2 ScaleOf(const Affine& m) { return {std::sqrt(m.a * m.a + m.c * m.c), std::sqrt(m.b * m.b + m.d * m.d)}; }

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

// A convex piece that the simulation accepts: 3 to 8 points that stay apart
// after welding and enclose some area. Box2D would quietly turn a degenerate
// polygon into a 2 x 2 box.
bool UsablePolygon(const std::vector<b2Vec2>& pts) {
  if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return false;
  const float weld = 0.25f * b2_linearSlop * b2_linearSlop;
  int distinct = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    bool unique = true;
    for (size_t j = 0; j < i; ++j)
      if (b2DistanceSquared(pts[i], pts[j]) < weld) unique = false;
    distinct += unique;
  }
  if (distinct < 3) return false;
  float area2 = 0;
  for (size_t i = 0; i < pts.size(); ++i) area2 += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
  return std::fabs(area2) * 0.5f > b2_linearSlop * b2_linearSlop;
}

// Sets a flag for a scope, restoring what it was.
struct Busy {
  bool& flag;
  bool was;
  explicit Busy(bool& f) : flag(f), was(f) { flag = true; }
  ~Busy() { flag = was; }
};

const Color kSolidAwake{0.3f, 0.9f, 0.3f, 1};
const Color kSolidAsleep{0.55f, 0.55f, 0.55f, 1};
const Color kSolidStatic{0.35f, 0.55f, 1.0f, 1};
const Color kTrigger{1.0f, 0.85f, 0.2f, 1};
const Color kJoint{1.0f, 0.3f, 0.3f, 1};

}  // namespace

PhysicsOptions PhysicsOptions::FromSettings(const Settings& s) {
  PhysicsOptions o;
  const DataNode g = s.Node("physics.gravity");
  if (g.IsArray() && g.Size() == 2) o.gravity = {g.At(0).AsFloat(o.gravity.x), g.At(1).AsFloat(o.gravity.y)};
  o.velocityIterations = std::clamp(s.Int("physics.velocityIterations", o.velocityIterations), 1, 100);
  o.positionIterations = std::clamp(s.Int("physics.positionIterations", o.positionIterations), 1, 100);
  o.sleep = s.Bool("physics.sleep", o.sleep);
  const float upm = s.Float("physics.unitsPerMeter", o.unitsPerMeter);
  if (upm > 0 && std::isfinite(upm)) o.unitsPerMeter = upm;
  o.maxStepsPerFrame = std::clamp(s.Int("physics.maxStepsPerFrame", o.maxStepsPerFrame), 1, 120);
  o.hingePullSeconds = std::clamp(s.Float("physics.hingePullSeconds", o.hingePullSeconds), 0.0f, 10.0f);
  return o;
}

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter, b2DestructionListener {
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Raw {
    ColliderEntry* a;
    ColliderEntry* b;
    bool begin;
  };
  struct Pair {
    uint32_t touching = 0;
    bool trigger = false;
    bool tracked = false;  // in this round's list of changed pairs
    bool before = false;   // touching when the round began
  };
  struct Changed {
    uint64_t key;
    ColliderEntry* a;
    ColliderEntry* b;
  };
  struct Event {
    uint64_t first, second;  // creation orders, lower first
    Kind kind;
    ColliderEntry* a;
    ColliderEntry* b;
  };

  Impl(PhysicsOptions o, PhysicsLayers l)
      : options(o),
        layers(std::move(l)),
        world(b2Vec2(o.gravity.x / o.unitsPerMeter, o.gravity.y / o.unitsPerMeter)),
        toWorld(o.unitsPerMeter),
        toSim(1.0f / o.unitsPerMeter) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    world.SetAllowSleeping(o.sleep);
    b2BodyDef def;
    ground = world.CreateBody(&def);
  }

  // --- Box2D callbacks: record only
  void BeginContact(b2Contact* c) override { Record(c, true); }
  void EndContact(b2Contact* c) override { Record(c, false); }
  void Record(b2Contact* c, bool begin) {
    auto* a = reinterpret_cast<ColliderEntry*>(c->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<ColliderEntry*>(c->GetFixtureB()->GetUserData().pointer);
    if (a && b && a != b) raw.push_back({a, b, begin});
  }
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    auto* a = reinterpret_cast<ColliderEntry*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<ColliderEntry*>(fb->GetUserData().pointer);
    if (!a || !b || a->dead || b->dead) return false;
    return layers.Touch(a->layer, b->layer);
  }
  void SayGoodbye(b2Joint* joint) override {
    // Joints go with their bodies; forget the handles.
    if (auto* j = reinterpret_cast<JointEntry*>(joint->GetUserData().pointer)) {
      if (j->joint == joint) j->joint = nullptr;
      return;
    }
    for (auto& b : bodies)
      if (b->freeze == joint) b->freeze = nullptr;
  }
  void SayGoodbye(b2Fixture*) override {}

  b2Vec2 Sim(Vec2 v) const { return {v.x * toSim, v.y * toSim}; }
  Vec2 World(b2Vec2 v) const { return {v.x * toWorld, v.y * toWorld}; }

  // ------------------------------------------------------------------ bodies

  void CaptureBodyChain(BodyEntry& b) {
    Capture(b.chain, b.object, nullptr);
    const Object* parent = b.object->parent();
    b.parentInverse = parent ? parent->localToWorld().Inverse() : Affine{};
    b.parentRotation = parent ? parent->rotation() : 0;
    b.bodyAbove = false;
    for (const Object* o = parent; o; o = o->parent())
      if (explicitBodies.count(o)) b.bodyAbove = true;
  }

  void CreateBody(BodyEntry& b) {
    movingStale = true;
    const Affine w = b.object->localToWorld();
    b2BodyDef def;
    def.type = b.component ? ToB2(b.component->type) : b2_staticBody;
    def.position = Sim({w.tx, w.ty});
    def.angle = b.object->rotation() * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = world.CreateBody(&def);
    b.scale = ScaleOf(w);
    CaptureBodyChain(b);
    b.settingsDirty = b.component != nullptr;
    needSettings = needSettings || b.settingsDirty;
  }

  void DestroyBody(BodyEntry& b) {
    movingStale = true;
    for (JointEntry* j : b.joints) {
      if (j->joint) world.DestroyJoint(j->joint);
      j->joint = nullptr;
      j->dirty = needJoints = true;
      if (j->a == &b) j->a = nullptr;
      if (j->b == &b) j->b = nullptr;
      BodyEntry* other = j->a ? j->a : j->b;
      if (other) std::erase(other->joints, j);
    }
    b.joints.clear();
    for (ColliderEntry* c : b.colliders) {
      c->fixtures.clear();  // they go with the body
      c->owner = nullptr;
      c->resolve = c->dirty = needColliders = true;
    }
    b.colliders.clear();
    if (b.freeze) world.DestroyJoint(b.freeze);
    b.freeze = nullptr;
    if (b.body) world.DestroyBody(b.body);  // ends its contacts (recorded as exits)
    b.body = nullptr;
  }

  void ReleaseImplicit(BodyEntry& b) {
    b.dead = true;
    implicitBodies.erase(b.object);
    anyDead = true;
  }

  void RebuildFreeze(BodyEntry& b) {
    if (b.freeze) world.DestroyJoint(b.freeze);
    b.freeze = nullptr;
    const RigidBody* rb = b.component;
    if (!rb || rb->type != BodyType::Dynamic || (!rb->freezeX && !rb->freezeY)) return;
    const b2Vec2 at = b.body->GetPosition();
    b2Vec2 v = b.body->GetLinearVelocity();
    if (rb->freezeX) v.x = 0;
    if (rb->freezeY) v.y = 0;
    b.body->SetLinearVelocity(v);
    if (rb->freezeX && rb->freezeY) {
      b2RevoluteJointDef def;
      def.Initialize(ground, b.body, at);
      b.freeze = world.CreateJoint(&def);
    } else {
      // A point on a line: free along one axis, turning freely.
      b2WheelJointDef def;
      def.Initialize(ground, b.body, at, rb->freezeX ? b2Vec2(0, 1) : b2Vec2(1, 0));
      b.freeze = world.CreateJoint(&def);
    }
  }

  void ApplySettings(BodyEntry& b) {
    movingStale = true;
    RigidBody& rb = *b.component;
    b2Body* body = b.body;
    const b2BodyType type = ToB2(rb.type);
    if (body->GetType() != type) body->SetType(type);
    body->SetGravityScale(rb.gravityScale);
    body->SetLinearDamping(std::max(0.0f, rb.linearDamping));
    body->SetAngularDamping(std::max(0.0f, rb.angularDamping));
    if (body->IsFixedRotation() != rb.freezeRotation) body->SetFixedRotation(rb.freezeRotation);
    const bool wantFreeze = type == b2_dynamicBody && (rb.freezeX || rb.freezeY);
    if (rb.freezeX != b.appliedFreezeX || rb.freezeY != b.appliedFreezeY || wantFreeze != (b.freeze != nullptr)) {
      b.appliedFreezeX = rb.freezeX;
      b.appliedFreezeY = rb.freezeY;
      RebuildFreeze(b);
    }
    if (type != b2_staticBody) {
      if (rb.velocitySet_) body->SetLinearVelocity(Sim(rb.velocity_));
      if (rb.angularVelocitySet_) body->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);
    }
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
    if (type != b2_staticBody) body->SetAwake(true);
    b.settingsDirty = false;
  }

  // The object was moved by code (or by its parents): the body follows.
  void FollowObject(BodyEntry& b, ChainState state) {
    const Affine w = b.object->localToWorld();
    const Vec2 scale = ScaleOf(w);
    CaptureBodyChain(b);
    if (!Near(scale.x, b.scale.x, 1e-6f * std::max(1.0f, b.scale.x)) ||
        !Near(scale.y, b.scale.y, 1e-6f * std::max(1.0f, b.scale.y))) {
      b.scale = scale;
      for (ColliderEntry* c : b.colliders) c->dirty = needColliders = true;
    }
    if (state == ChainState::Reparented && !b.component)
      for (ColliderEntry* c : b.colliders) c->resolve = needColliders = true;
    const b2Vec2 p = Sim({w.tx, w.ty});
    const float angle = b.object->rotation() * kDegToRad;
    const b2Vec2 now = b.body->GetPosition();
    if (p.x != now.x || p.y != now.y || angle != b.body->GetAngle()) {
      b.body->SetTransform(p, angle);
      if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
      if (b.freeze) RebuildFreeze(b);
    }
  }

  void WriteBack() {
    if (movingStale) {
      movingStale = false;
      moving.clear();
      for (auto& e : bodies)
        if (!e->dead && e->body && e->component && e->body->GetType() == b2_dynamicBody) moving.push_back(e.get());
    }
    for (BodyEntry* e : moving) {
      BodyEntry& b = *e;
      if (b.dead || !b.body->IsAwake()) continue;
      const Vec2 p = World(b.body->GetPosition());
      const float deg = b.body->GetAngle() * kRadToDeg;
      Object* o = b.object;
      if (b.bodyAbove) {
        // The parent may have moved in this step: place against where it is now.
        const Object* parent = o->parent();
        b.parentInverse = parent->localToWorld().Inverse();
        b.parentRotation = parent->rotation();
      }
      const Vec2 local = b.parentInverse.Apply(p);
      o->SetLocalPosition({local, o->localPosition().z});
      o->SetLocalRotation(deg - b.parentRotation);
      if (b.bodyAbove) {
        Capture(b.chain, o, nullptr);
      } else {
        ChainLink& self = b.chain.front();
        self.px = local.x;
        self.py = local.y;
        self.rotation = o->localRotation();
      }
    }
  }

  // --------------------------------------------------------------- colliders

  BodyEntry* OwnerFor(ColliderEntry& c) {
    for (const Object* o = c.object; o; o = o->parent()) {
      auto it = explicitBodies.find(o);
      if (it != explicitBodies.end()) return it->second;
    }
    auto it = implicitBodies.find(c.object);
    if (it != implicitBodies.end()) return it->second;
    auto b = std::make_unique<BodyEntry>();
    b->object = c.object;
    BodyEntry* raw = b.get();
    CreateBody(*raw);
    bodies.push_back(std::move(b));
    implicitBodies[c.object] = raw;
    return raw;
  }

  void DestroyFixtures(ColliderEntry& c) {
    if (c.owner && c.owner->body)
      for (b2Fixture* f : c.fixtures) c.owner->body->DestroyFixture(f);  // ends contacts (recorded)
    c.fixtures.clear();
  }

  void Detach(ColliderEntry& c) {
    DestroyFixtures(c);
    if (BodyEntry* owner = c.owner) {
      std::erase(owner->colliders, &c);
      c.owner = nullptr;
      if (!owner->component && owner->colliders.empty() && !owner->dead) {
        ReleaseImplicit(*owner);
        DestroyBody(*owner);
      }
    }
  }

  void BuildFixtures(ColliderEntry& c) {
    DestroyFixtures(c);
    c.dirty = false;
    Collider& col = *c.component;
    BodyEntry& owner = *c.owner;
    Capture(c.chain, c.object, owner.object);
    c.bodyObjectRef = owner.component && owner.object != c.object ? Ref<Object>(owner.object) : Ref<Object>();
    c.layer = c.object->layer();
    c.trigger = col.isTrigger;
    // Collider space -> body space (world units): the body frame has no scale.
    const b2Vec2 bp = owner.body->GetPosition();
    const Affine frame = Affine::Compose(World(bp), owner.body->GetAngle() * kRadToDeg, {1, 1});
    const Affine m = frame.Inverse() * c.object->localToWorld();
    const Vec2 scale = ScaleOf(m);
    b2FixtureDef def;
    def.density = std::max(0.0f, col.density) * toWorld * toWorld;  // mass = density x area in world units
    def.friction = std::max(0.0f, col.friction);
    def.restitution = std::max(0.0f, col.restitution);
    def.isSensor = c.trigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    bool refused = false;
    shapes.clear();
    col.BuildShapes(shapes);
    for (const Collider::Shape& s : shapes) {
      if (s.circle) {
        b2CircleShape circle;
        circle.m_p = Sim(m.Apply(s.centre));
        circle.m_radius = s.radius * std::max(scale.x, scale.y) * toSim;
        if (!(circle.m_radius > b2_linearSlop) || !std::isfinite(circle.m_radius)) {
          refused = true;
          continue;
        }
        def.shape = &circle;
        c.fixtures.push_back(owner.body->CreateFixture(&def));
      } else {
        std::vector<b2Vec2> pts;
        pts.reserve(s.points.size());
        for (Vec2 p : s.points) pts.push_back(Sim(m.Apply(p)));
        if (!UsablePolygon(pts)) {
          refused = true;
          continue;
        }
        b2PolygonShape poly;
        poly.Set(pts.data(), static_cast<int32>(pts.size()));
        def.shape = &poly;
        c.fixtures.push_back(owner.body->CreateFixture(&def));
      }
    }
    if (refused) Log::Write("Collider on " + c.object->name() + ": a piece too small or degenerate was left out");
  }

  // ------------------------------------------------------------------ joints

  BodyEntry* EntryOf(const RigidBody* rb) const {
    if (!rb) return nullptr;
    auto it = explicitBodies.find(&rb->object());
    return it != explicitBodies.end() && it->second->component == rb && it->second->body ? it->second : nullptr;
  }

  void DropJoint(JointEntry& j) {
    if (j.joint) world.DestroyJoint(j.joint);
    j.joint = nullptr;
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
  }

  b2Joint* MakeRevolute(JointEntry& j, b2Vec2 localB) {
    b2RevoluteJointDef def;
    def.bodyA = j.a->body;
    def.bodyB = j.b ? j.b->body : ground;
    def.localAnchorA = j.localA;
    def.localAnchorB = localB;
    def.referenceAngle = def.bodyB->GetAngle() - def.bodyA->GetAngle();
    def.collideConnected = j.component->enableCollision;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&j);
    return world.CreateJoint(&def);
  }

  void BuildJoint(JointEntry& j) {
    DropJoint(j);
    j.dirty = false;
    j.pullLeft = 0;
    HingeJoint& h = *j.component;
    BodyEntry* a = EntryOf(h.GetComponent<RigidBody>());
    if (!a) return;  // no body here: inert until one comes
    BodyEntry* b = nullptr;
    if (h.connectedSet_) {
      b = EntryOf(h.connectedBody());
      if (!b || b == a) return;  // the connected body is gone or not in the world
    }
    if (h.auto_) h.Derive();
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    b2Body* bodyB = b ? b->body : ground;
    const b2Vec2 worldA = Sim(h.worldAnchor());
    const b2Vec2 worldB = Sim(h.worldConnectedAnchor());
    j.localA = a->body->GetLocalPoint(worldA);
    j.targetB = bodyB->GetLocalPoint(worldB);
    b2Vec2 localB = j.targetB;
    if (b2Distance(worldA, worldB) > b2_linearSlop && options.hingePullSeconds > 0) {
      // Start where body b lies now and draw the anchor to its place.
      localB = bodyB->GetLocalPoint(worldA);
      j.offsetB = localB - j.targetB;
      j.pullTotal = j.pullLeft = options.hingePullSeconds;
    }
    j.joint = MakeRevolute(j, localB);
  }

  void AdvancePull(JointEntry& j, float dt) {
    j.pullLeft = std::max(0.0f, j.pullLeft - dt);
    const float t = j.pullLeft / j.pullTotal;
    const float f = t * t * (3 - 2 * t);  // smooth start and finish
    if (j.joint) world.DestroyJoint(j.joint);
    j.joint = MakeRevolute(j, j.targetB + f * j.offsetB);
  }

  // ------------------------------------------------------------------ sync

  // Brings the simulation up to date with the objects. Only ever called
  // outside the simulation step.
  void Sync(bool beforeStep, float dt) {
    Busy hold(busy);
    if (Object::watchedChangeCount() != seenChanges) {
      ++scans;
      if (!ScanChanged(seenChanges, Object::watchedChangeCount())) Scan();
    }
    if (anyDead) {
      for (auto& j : joints)
        if (j->dead) DropJoint(*j);
      for (auto& c : colliders)
        if (c->dead && (c->owner || !c->fixtures.empty())) Detach(*c);
      for (auto& b : bodies)
        if (b->dead && b->body) DestroyBody(*b);
    }
    if (bodiesChanged) {
      bodiesChanged = false;
      for (auto& c : colliders) {
        if (c->dead || !c->owner) continue;
        BodyEntry* want = nullptr;
        for (const Object* o = c->object; o && !want; o = o->parent()) {
          auto it = explicitBodies.find(o);
          if (it != explicitBodies.end()) want = it->second;
        }
        if (want != c->owner && !(want == nullptr && !c->owner->component)) c->resolve = needColliders = true;
      }
      for (auto& j : joints)
        if (!j->dead && !j->joint) j->dirty = needJoints = true;
    }
    if (needBodies) {
      needBodies = false;
      for (auto& e : bodies) {
        BodyEntry& b = *e;
        if (b.dead) continue;
        if (!b.body) {
          CreateBody(b);
          continue;
        }
        const auto state = static_cast<ChainState>(b.state);
        b.state = 0;
        if (state != ChainState::Same) FollowObject(b, state);
      }
    }
    if (needSettings) {
      needSettings = false;
      for (auto& e : bodies)
        if (!e->dead && e->component && e->settingsDirty) ApplySettings(*e);
    }
    if (needColliders) {
      needColliders = false;
      for (auto& e : colliders) {
        ColliderEntry& c = *e;
        if (c.dead) continue;
        const auto state = static_cast<ChainState>(c.state);
        c.state = 0;
        if (state == ChainState::Reparented) c.resolve = true;
        if (state != ChainState::Same) c.dirty = true;
        if (c.resolve) {
          BodyEntry* owner = OwnerFor(c);
          if (owner != c.owner) {
            Detach(c);
            c.owner = owner;
            owner->colliders.push_back(&c);
          }
          c.resolve = false;
          c.dirty = true;
        }
        if (c.dirty) BuildFixtures(c);
      }
    }
    if (needJoints || (beforeStep && pulls > 0)) {
      needJoints = false;
      pulls = 0;
      for (auto& e : joints) {
        JointEntry& j = *e;
        if (j.dead) continue;
        if (j.dirty)
          BuildJoint(j);
        else if (beforeStep && j.joint && j.pullLeft > 0)
          AdvancePull(j, dt);
        if (j.joint && j.pullLeft > 0) ++pulls;
      }
    }
    if (matrixChanged) {
      matrixChanged = false;
      for (auto& c : colliders)
        for (b2Fixture* f : c->fixtures) f->Refilter();
    }
    seenChanges = Object::watchedChangeCount();
  }

  // Looks at every object the simulation mirrors, after something changed
  // somewhere: placements and parents (bodies follow objects moved by code)
  // and layers. Objects whose Destroy() was asked for this frame leave the
  // simulation now, while they still exist for the exits. (A component's own
  // Destroy() takes it out at once, through OnDestroyRequested.)
  void Scan() {
    RootChains roots;
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyEntry& b = *bodies[i];
      if (b.dead || !b.body) continue;
      ScanBody(b, roots.Check(b.chain));
    }
    for (auto& e : colliders) {
      ColliderEntry& c = *e;
      if (c.dead || !c.owner) continue;
      ScanCollider(c);
    }
    checked += bodies.size() + colliders.size();
    ListWatchers();
  }

  // Which entries each object's changes concern, for the looks that follow.
  void ListWatchers() {
    watchers.clear();
    for (auto& b : bodies)
      if (!b->dead && b->body)
        for (const ChainLink& l : b->chain) watchers[l.object].push_back({b.get(), nullptr});
    for (auto& c : colliders) {
      if (c->dead || !c->owner) continue;
      watchers[c->object].push_back({nullptr, c.get()});
      for (const ChainLink& l : c->chain)
        if (l.object != c->object) watchers[l.object].push_back({nullptr, c.get()});
    }
    watchersAt = captures;
    watchersValid = true;
  }

  // Looks only at the entries whose chains hold an object changed since
  // change number `from`: one object moving costs its own entries. False
  // when that can't be told (too many changes, chains captured since the last
  // full look) or would cost more than looking at everything.
  bool ScanChanged(uint64_t from, uint64_t to) {
    if (from == ~0ull || to - from > Object::kWatchedLog) return false;
    if (!watchersValid || watchersAt != captures) ListWatchers();
    std::vector<BodyEntry*> bs;
    std::vector<ColliderEntry*> cs;
    for (uint64_t n = from; n < to; ++n) {
      auto it = watchers.find(Object::WatchedChange(n));
      if (it == watchers.end()) continue;
      for (const auto& [b, c] : it->second) {
        if (b) bs.push_back(b);
        else cs.push_back(c);
      }
      if (bs.size() + cs.size() > (bodies.size() + colliders.size()) / 2) return false;
    }
    std::sort(bs.begin(), bs.end());
    bs.erase(std::unique(bs.begin(), bs.end()), bs.end());
    std::sort(cs.begin(), cs.end());
    cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
    for (BodyEntry* b : bs)
      if (!b->dead && b->body) ScanBody(*b, Check(b->chain));
    for (ColliderEntry* c : cs)
      if (!c->dead && c->owner) ScanCollider(*c);
    checked += bs.size() + cs.size();
    return true;
  }

  void ScanBody(BodyEntry& b, ChainState state) {
    if (state != ChainState::Gone) {
      b.state = static_cast<uint8_t>(state);
      if (state != ChainState::Same) needBodies = true;
      return;
    }
    // The body's object goes, and with it everything at and below it.
    for (ColliderEntry* c : std::vector<ColliderEntry*>(b.colliders))
      if (!c->dead) self->Remove(*c->component);
    for (auto& j : joints)
      if (!j->dead && j->object == b.object) self->Remove(*j->component);
    if (b.component) self->Remove(*b.component);
  }

  void ScanCollider(ColliderEntry& c) {
    if (c.object != c.owner->object) {
      const ChainState state = Check(c.chain);
      if (state == ChainState::Gone) {
        self->Remove(*c.component);
        return;
      }
      c.state = static_cast<uint8_t>(state);
      if (state != ChainState::Same) needColliders = true;
    }
    if (!c.fixtures.empty() && c.layer != c.object->layer()) {
      c.layer = c.object->layer();
      for (b2Fixture* f : c.fixtures) f->Refilter();
    }
  }

  void FreeDead() {
    if (!anyDead || delivering > 0) return;
    anyDead = false;
    movingStale = true;
    watchersValid = false;  // it holds entries about to go
    std::erase_if(joints, [](auto& j) { return j->dead; });
    std::erase_if(colliders, [](auto& c) { return c->dead && !c->owner && c->fixtures.empty(); });
    std::erase_if(bodies, [](auto& b) { return b->dead && !b->body; });
  }

  // --------------------------------------------------------------- contacts

  // Turns the recorded begin/end notes into enter and exit events: a pair of
  // colliders touches while any of their fixture pairs does, and only a
  // change between the start and the end of the round counts.
  void Collect() {
    if (raw.empty()) return;
    changed.clear();
    for (const Raw& r : raw) {
      const uint64_t key = PairKey(r.a->id, r.b->id);
      Pair& p = pairs[key];
      if (!p.tracked) {
        p.tracked = true;
        p.before = p.touching > 0;
        changed.push_back({key, r.a, r.b});
      }
      if (r.begin) {
        if (p.touching == 0) p.trigger = r.a->trigger || r.b->trigger;
        ++p.touching;
      } else if (p.touching > 0) {
        --p.touching;
      }
    }
    raw.clear();
    for (const Changed& ch : changed) {
      auto it = pairs.find(ch.key);
      Pair& p = it->second;
      p.tracked = false;
      const bool after = p.touching > 0;
      if (!p.before && after)
        Push(p.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, ch.a, ch.b);
      else if (p.before && !after && p.trigger)
        Push(Kind::TriggerExit, ch.a, ch.b);
      if (!after) pairs.erase(it);
    }
  }

  void Push(Kind kind, ColliderEntry* a, ColliderEntry* b) {
    if (a->order > b->order) std::swap(a, b);
    events.push_back({a->order, b->order, kind, a, b});
  }

  static void Notify(ColliderEntry& self, ColliderEntry& other, Kind kind) {
    Contact contact;
    contact.other = other.componentRef.get();
    contact.otherObject = other.objectRef.get();
    contact.otherTag = contact.otherObject ? contact.otherObject->tag() : other.tag;
    contact.otherName = contact.otherObject ? contact.otherObject->name() : other.name;
    Tell(self.objectRef.get(), contact, kind);
    Tell(self.bodyObjectRef.get(), contact, kind);
  }

  static void Tell(Object* o, const Contact& contact, Kind kind) {
    if (!o || !o->activeInHierarchy()) return;
    const auto& list = o->components();
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i].get();
      if (c->removed() || !c->isActiveAndEnabled()) continue;
      switch (kind) {
        case Kind::TriggerEnter: c->OnTriggerEnter(contact); break;
        case Kind::TriggerExit: c->OnTriggerExit(contact); break;
        case Kind::CollisionEnter: c->OnCollisionEnter(contact); break;
      }
      if (!o->activeInHierarchy()) break;
    }
  }

  // Handlers may make the world settle again (a nested Flush); the entries of
  // this batch stay alive until the outermost delivery is over.
  void Deliver() {
    if (events.empty()) return;
    std::vector<Event> batch;
    batch.swap(events);
    std::stable_sort(batch.begin(), batch.end(), [](const Event& x, const Event& y) {
      return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    ++delivering;
    for (const Event& e : batch) {
      Notify(*e.a, *e.b, e.kind);
      Notify(*e.b, *e.a, e.kind);
    }
    --delivering;
  }

  // Components joined or left: outside the simulation's own work this takes
  // effect at once.
  void Settle() {
    if (!busy) Flush();
  }

  // Applies what handlers and updates changed and delivers the exits that
  // follow, until nothing more happens.
  void Flush() {
    for (int round = 0; round < 16; ++round) {
      Sync(false, 0);
      Collect();
      if (events.empty()) break;
      Deliver();
    }
    FreeDead();
  }

  void Step() {
    Sync(true, fixedStep);
    {
      Busy hold(busy);
      stepping = true;
      world.Step(fixedStep, options.velocityIterations, options.positionIterations);
      stepping = false;
    }
    ++steps;
    const bool clean = Object::watchedChangeCount() == seenChanges;
    WriteBack();
    if (clean) seenChanges = Object::watchedChangeCount();  // our own writes need no second look
    Collect();
    if (events.empty()) {
      FreeDead();
      return;
    }
    Deliver();
    Flush();
  }

  PhysicsWorld* self = nullptr;
  PhysicsOptions options;
  PhysicsLayers layers;
  b2World world;
  b2Body* ground = nullptr;
  float toWorld, toSim;
  float fixedStep = 1.0f / 60.0f;
  double accumulator = 0;
  uint64_t steps = 0;
  bool stepping = false;
  bool busy = false;    // in Sync or in the step: removals wait for the end of it
  int delivering = 0;   // depth of Deliver() calls
  bool debugView = false;
  bool bodiesChanged = false;
  bool anyDead = false;
  bool matrixChanged = false;
  bool needBodies = false, needSettings = false, needColliders = false, needJoints = false;
  int pulls = 0;                 // joints still drawing their anchors together
  int scans = 0;
  uint64_t checked = 0;  // entries looked at by the scans
  std::unordered_map<const Object*, std::vector<std::pair<BodyEntry*, ColliderEntry*>>> watchers;
  uint64_t watchersAt = 0;  // `captures` when the watchers were listed
  bool watchersValid = false;
  uint64_t seenChanges = ~0ull;  // Object::watchedChangeCount() when the objects were last looked at
  uint32_t nextColliderId = 1;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<BodyEntry*> moving;  // the dynamic bodies, for writing placements back
  bool movingStale = true;
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<JointEntry>> joints;
  std::unordered_map<const Object*, BodyEntry*> explicitBodies;
  std::unordered_map<const Object*, BodyEntry*> implicitBodies;
  std::vector<Raw> raw;
  std::unordered_map<uint64_t, Pair> pairs;
  std::vector<Changed> changed;
  std::vector<Event> events;
  std::vector<Collider::Shape> shapes;  // scratch for BuildFixtures
};

// ---------------------------------------------------------------- the System

PhysicsWorld::PhysicsWorld(const Settings& settings)
    : PhysicsWorld(PhysicsOptions::FromSettings(settings), PhysicsLayers(settings)) {
  impl_->fixedStep = settings.Float("physics.fixedStep", impl_->fixedStep);
}

PhysicsWorld::PhysicsWorld(PhysicsOptions options, PhysicsLayers layers)
    : impl_(std::make_unique<Impl>(options, std::move(layers))) {
  impl_->self = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world (none in a normal teardown) lose their link.
  for (auto& b : impl_->bodies)
    if (b->component) b->component->link_.Reset();
  for (auto& c : impl_->colliders)
    if (c->component) c->component->link_.Reset();
  for (auto& j : impl_->joints)
    if (j->component) j->component->link_.Reset();
}

void PhysicsWorld::OnPhysics(Runtime& runtime) {
  Impl& m = *impl_;
  const Clock& clock = runtime.clock();
  if (clock.fixedDeltaTime > 0) m.fixedStep = clock.fixedDeltaTime;
  const double step = m.fixedStep;
  m.accumulator += clock.deltaTime;
  int taken = 0;
  while (m.accumulator >= step * 0.999 && taken < m.options.maxStepsPerFrame) {
    m.accumulator -= step;
    m.Step();
    ++taken;
  }
  // A frame too slow to catch up drops its rest; a tiny remainder is the
  // rounding between frame times and the step, not time to keep.
  if (taken == m.options.maxStepsPerFrame || std::fabs(m.accumulator) < step * 0.01) m.accumulator = 0;
  if (taken == 0) m.Flush();
}

void PhysicsWorld::OnLate(Runtime&) { impl_->Flush(); }

void PhysicsWorld::OnScreenUnloaded(Runtime&) {
  impl_->Flush();
  impl_->accumulator = 0;
}

void PhysicsWorld::StepOnce() { impl_->Step(); }

const PhysicsOptions& PhysicsWorld::options() const { return impl_->options; }

Vec2 PhysicsWorld::gravity() const { return impl_->options.gravity; }

void PhysicsWorld::SetGravity(Vec2 gravity) {
  impl_->options.gravity = gravity;
  impl_->world.SetGravity(impl_->Sim(gravity));
  for (auto& b : impl_->bodies)
    if (b->body && b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }

void PhysicsWorld::SetLayersTouch(int a, int b, bool touch) {
  if (impl_->layers.Touch(a, b) == touch) return;
  impl_->layers.SetTouch(a, b, touch);
  impl_->matrixChanged = true;
}

int PhysicsWorld::stepsTaken() const { return static_cast<int>(impl_->steps); }
int PhysicsWorld::scans() const { return impl_->scans; }
uint64_t PhysicsWorld::entriesChecked() const { return impl_->checked; }

size_t PhysicsWorld::bodyCount() const {
  size_t n = 0;
  for (const auto& b : impl_->bodies) n += !b->dead && b->body;
  return n;
}

bool PhysicsWorld::stepping() const { return impl_->stepping; }

bool PhysicsWorld::debugView() const { return impl_->debugView; }

void PhysicsWorld::SetDebugView(bool on) { impl_->debugView = on; }

std::vector<PhysicsDebugLine> PhysicsWorld::DebugLines() const {
  const Impl& m = *impl_;
  std::vector<PhysicsDebugLine> out;
  auto cross = [&](Vec2 p, float r, Color c) {
    out.push_back({{p.x - r, p.y}, {p.x + r, p.y}, c});
    out.push_back({{p.x, p.y - r}, {p.x, p.y + r}, c});
  };
  for (const auto& e : m.colliders) {
    const ColliderEntry& c = *e;
    if (c.dead || !c.owner || !c.owner->body) continue;
    const b2Body* body = c.owner->body;
    const b2Transform& xf = body->GetTransform();
    Color color = c.trigger                                 ? kTrigger
                  : body->GetType() != b2_dynamicBody       ? kSolidStatic
                  : body->IsAwake()                         ? kSolidAwake
                                                            : kSolidAsleep;
    for (const b2Fixture* f : c.fixtures) {
      const b2Shape* shape = f->GetShape();
      if (shape->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(shape);
        const Vec2 centre = m.World(b2Mul(xf, circle->m_p));
        const float r = circle->m_radius * m.toWorld;
        constexpr int kSegments = 16;
        for (int i = 0; i < kSegments; ++i) {
          const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
          out.push_back({centre + Vec2{std::cos(a0), std::sin(a0)} * r, centre + Vec2{std::cos(a1), std::sin(a1)} * r,
                         color});
        }
        const float angle = body->GetAngle();
        out.push_back({centre, centre + Vec2{std::cos(angle), std::sin(angle)} * r, color});  // shows turning
      } else if (shape->GetType() == b2Shape::e_polygon) {
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < poly->m_count; ++i) {
          const Vec2 p0 = m.World(b2Mul(xf, poly->m_vertices[i]));
          const Vec2 p1 = m.World(b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]));
          out.push_back({p0, p1, color});
        }
      }
    }
  }
  for (const auto& e : m.joints) {
    if (e->dead || !e->joint) continue;
    const Vec2 a = m.World(e->joint->GetAnchorA());
    const Vec2 b = m.World(e->joint->GetAnchorB());
    out.push_back({a, b, kJoint});
    cross(a, 0.06f, kJoint);
    cross(b, 0.04f, kJoint);
  }
  return out;
}

// ------------------------------------------------------- component entry points

void PhysicsWorld::Add(RigidBody& rb) {
  if (rb.link_) return;
  Impl& m = *impl_;
  Object* o = &rb.object();
  if (m.explicitBodies.count(o)) {
    Log::Write("RigidBody: " + o->name() + " already has a body; this one is left out");
    return;
  }
  auto e = std::make_unique<BodyEntry>();
  e->component = &rb;
  e->object = o;
  m.explicitBodies[o] = e.get();
  rb.link_.Set(this, e.get());
  m.bodies.push_back(std::move(e));
  m.bodiesChanged = m.needBodies = true;
  impl_->Settle();
}

void PhysicsWorld::Remove(RigidBody& rb) {
  Impl& m = *impl_;
  BodyEntry* e = rb.link_.entry;
  rb.link_.Reset();
  if (!e) return;
  e->component = nullptr;
  e->dead = true;
  m.explicitBodies.erase(e->object);
  m.anyDead = m.bodiesChanged = true;
  impl_->Settle();
}

void PhysicsWorld::Changed(RigidBody& rb) {
  if (BodyEntry* e = rb.link_.entry) e->settingsDirty = impl_->needSettings = true;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.link_) return;
  Impl& m = *impl_;
  auto e = std::make_unique<ColliderEntry>();
  e->id = m.nextColliderId++;
  e->order = c.order();
  e->component = &c;
  e->object = &c.object();
  e->componentRef = &c;
  e->objectRef = e->object;
  c.link_.Set(this, e.get());
  m.colliders.push_back(std::move(e));
  m.needColliders = true;
  impl_->Settle();
}

void PhysicsWorld::Remove(Collider& c) {
  Impl& m = *impl_;
  ColliderEntry* e = c.link_.entry;
  c.link_.Reset();
  if (!e) return;
  e->tag = e->object->tag();
  e->name = e->object->name();
  e->component = nullptr;
  e->dead = true;
  m.anyDead = true;
  // A collider object without a body keeps a static body only while it has colliders.
  if (BodyEntry* owner = e->owner; owner && !owner->component && !owner->dead &&
                                   std::all_of(owner->colliders.begin(), owner->colliders.end(),
                                               [](ColliderEntry* x) { return x->dead; }))
    m.ReleaseImplicit(*owner);
  impl_->Settle();
}

void PhysicsWorld::Changed(Collider& c) {
  if (ColliderEntry* e = c.link_.entry) e->dirty = impl_->needColliders = true;
}

void PhysicsWorld::Add(HingeJoint& h) {
  if (h.link_) return;
  auto e = std::make_unique<JointEntry>();
  e->component = &h;
  e->object = &h.object();
  h.link_.Set(this, e.get());
  impl_->joints.push_back(std::move(e));
  impl_->needJoints = true;
  impl_->Settle();
}

void PhysicsWorld::Remove(HingeJoint& h) {
  JointEntry* e = h.link_.entry;
  h.link_.Reset();
  if (!e) return;
  e->component = nullptr;
  e->dead = true;
  impl_->anyDead = true;
  impl_->Settle();
}

void PhysicsWorld::Changed(HingeJoint& h) {
  if (JointEntry* e = h.link_.entry) e->dirty = impl_->needJoints = true;
}

Vec2 PhysicsWorld::Velocity(const RigidBody& rb) const {
  const BodyEntry* e = rb.link_.entry;
  return e && e->body ? impl_->World(e->body->GetLinearVelocity()) : rb.velocity_;
}

float PhysicsWorld::AngularVelocity(const RigidBody& rb) const {
  const BodyEntry* e = rb.link_.entry;
  return e && e->body ? e->body->GetAngularVelocity() * kRadToDeg : rb.angularVelocity_;
}

bool PhysicsWorld::Awake(const RigidBody& rb) const {
  const BodyEntry* e = rb.link_.entry;
  return e && e->body && e->body->IsAwake();
}

float PhysicsWorld::Mass(const RigidBody& rb) const {
  const BodyEntry* e = rb.link_.entry;
  return e && e->body ? e->body->GetMass() : 0.0f;
}

Vec2 PhysicsWorld::WorldCenterOfMass(const RigidBody& rb) const {
  const BodyEntry* e = rb.link_.entry;
  return e && e->body ? impl_->World(e->body->GetWorldCenter()) : rb.object().position().xy();
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& c) const {
  const ColliderEntry* e = c.link_.entry;
  return e && e->owner ? e->owner->component : nullptr;
}

bool PhysicsWorld::Pulling(const HingeJoint& h) const {
  const JointEntry* e = h.link_.entry;
  return e && e->joint && e->pullLeft > 0;
}

bool PhysicsWorld::InWorld(const RigidBody& rb) const {
  const BodyEntry* e = rb.link_.entry;
  return e && e->body;
}

size_t PhysicsWorld::FixtureCount(const Collider& c) const {
  const ColliderEntry* e = c.link_.entry;
  return e ? e->fixtures.size() : 0;
}

bool PhysicsWorld::InWorld(const HingeJoint& h) const {
  const JointEntry* e = h.link_.entry;
  return e && e->joint;
}

PhysicsWorld& AddPhysics(Runtime& runtime) {
  if (auto* world = runtime.GetSystem<PhysicsWorld>()) return *world;
  PhysicsWorld* world = runtime.AddSystem(std::make_unique<PhysicsWorld>(runtime.settings()));
  for (RigidBody* rb : runtime.FindComponents<RigidBody>())
    if (rb->isActiveAndEnabled()) world->Add(*rb);
  for (Collider* c : runtime.FindComponents<Collider>())
    if (c->isActiveAndEnabled()) world->Add(*c);
  for (HingeJoint* h : runtime.FindComponents<HingeJoint>())
    if (h->isActiveAndEnabled()) world->Add(*h);
  return *world;
}

}  // namespace rt
