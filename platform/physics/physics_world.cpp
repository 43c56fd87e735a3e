#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"

namespace rt {

namespace {

b2Body* B(void* p) { return static_cast<b2Body*>(p); }
b2Vec2 V(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

Collider* ColliderOfFixture(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

// Box2D welds points closer than half its slop and falls back to a box when
// fewer than three are left: refuse such pieces instead.
bool UsablePolygon(const b2Vec2* pts, int n) {
  if (n < 3) return false;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 a = pts[i], b = pts[(i + 1) % n];
    if ((b - a).LengthSquared() < 0.25f * b2_linearSlop * b2_linearSlop) return false;
    area += a.x * b.y - a.y * b.x;
  }
  return std::fabs(area) > 4 * b2_linearSlop * b2_linearSlop;
}

// A point in world units expressed in a body's frame (position and rotation only).
b2Vec2 ToBody(b2Body* body, Vec2 world) { return body->GetLocalPoint(V(world)); }

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter, b2DestructionListener {
  explicit Impl(const Settings& s) : world(b2Vec2(0, -9.81f)), layers(s) {
    DataNode g = s.Node("physics.gravity");
    if (g.Size() == 2) world.SetGravity(b2Vec2(g.At(0).AsFloat(), g.At(1).AsFloat(-9.81f)));
    velocityIterations = s.Int("physics.velocityIterations", 8);
    positionIterations = s.Int("physics.positionIterations", 3);
    maxSteps = std::max(1, s.Int("physics.maxStepsPerFrame", 5));
    pullFrequency = s.Float("physics.pull.frequency", 4.0f);
    pullDamping = s.Float("physics.pull.damping", 0.9f);
    pullTolerance = s.Float("physics.pull.tolerance", 0.01f);
    pullMaxTime = s.Float("physics.pull.maxTime", 1.0f);
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    world.SetAllowSleeping(true);
  }

  // --- engine callbacks: copied out, handled after the step
  struct RawEvent {
    Collider* a;
    Collider* b;
    bool begin;
    bool trigger;
  };
  void BeginContact(b2Contact* c) override { Note(c, true); }
  void EndContact(b2Contact* c) override { Note(c, false); }
  void Note(b2Contact* c, bool begin) {
    Collider* a = ColliderOfFixture(c->GetFixtureA());
    Collider* b = ColliderOfFixture(c->GetFixtureB());
    if (!a || !b || a == b) return;
    raw.push_back({a, b, begin, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()});
  }
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider* a = ColliderOfFixture(fa);
    Collider* b = ColliderOfFixture(fb);
    if (!a || !b) return true;
    return layers.Touch(a->object().layer(), b->object().layer());
  }
  void SayGoodbye(b2Joint* j) override {
    for (HingeJoint* h : joints) {
      if (h->joint_ == j) h->joint_ = nullptr;
      if (h->pull_ == j) h->pull_ = nullptr;
    }
  }
  void SayGoodbye(b2Fixture* f) override {
    if (Collider* c = ColliderOfFixture(f)) std::erase(c->fixtures_, static_cast<void*>(f));
  }

  // --- contacts: pair bookkeeping and delivery in collider creation order
  struct PairState {
    int count = 0;
  };
  struct Event {
    Ref<Collider> a, b;
    uint64_t ka, kb;
    bool enter, trigger;
  };

  void Deliver(Collider* self, Collider* other, bool enter, bool trigger) {
    Contact contact{other, &other->object(), other->object().tag(), other->object().name()};
    Object* targets[2] = {&self->object(), nullptr};
    if (RigidBody* body = self->attachedBody(); body && &body->object() != &self->object()) targets[1] = &body->object();
    for (Object* o : targets) {
      if (!o) continue;
      Ref<Object> keep(o);
      for (size_t i = 0; keep && i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (trigger) {
          if (enter) c->OnTriggerEnter(contact);
          else c->OnTriggerExit(contact);
        } else if (enter) {
          c->OnCollisionEnter(contact);
        }
      }
    }
  }

  void Flush() {
    if (delivering) return;  // the running flush picks up what handlers cause
    delivering = true;
    while (!raw.empty()) {
      std::vector<RawEvent> batch;
      batch.swap(raw);
      std::vector<Event> events;
      for (const RawEvent& r : batch) {
        Collider* lo = r.a->order() <= r.b->order() ? r.a : r.b;
        Collider* hi = lo == r.a ? r.b : r.a;
        PairState& p = pairs[{lo, hi}];
        if (r.begin) {
          if (++p.count == 1) events.push_back({lo, hi, lo->order(), hi->order(), true, r.trigger});
        } else {
          if (--p.count == 0) {
            events.push_back({lo, hi, lo->order(), hi->order(), false, r.trigger});
            pairs.erase({lo, hi});
          } else if (p.count < 0) {
            pairs.erase({lo, hi});
          }
        }
      }
      std::stable_sort(events.begin(), events.end(),
                       [](const Event& x, const Event& y) { return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb; });
      for (Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        // An enter for a collider that left the world meanwhile is not news.
        if (e.enter && (a->fixtures_.empty() || b->fixtures_.empty())) continue;
        Deliver(a, b, e.enter, e.trigger);
        if ((a = e.a.get()) && (b = e.b.get())) Deliver(b, a, e.enter, e.trigger);
      }
    }
    delivering = false;
  }

  // --- bodies and fixtures
  b2Body* MakeBody(Object& o, BodyType type, void* owner) {
    b2BodyDef def;
    def.type = type == BodyType::Dynamic ? b2_dynamicBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
    Vec3 p = o.position();
    def.position = b2Vec2(p.x, p.y);
    def.angle = o.rotation() * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
    return world.CreateBody(&def);
  }

  RigidBody* BodyFor(Collider* c) {
    for (Object* o = &c->object(); o; o = o->parent())
      for (RigidBody* b : o->GetComponents<RigidBody>())
        if (b->inWorld()) return b;
    return nullptr;
  }

  void DetachFixtures(Collider* c) {
    b2Body* owner = c->body_ ? B(c->body_->body_) : B(c->ownBody_);
    for (void* f : std::vector<void*>(c->fixtures_))
      if (owner) owner->DestroyFixture(static_cast<b2Fixture*>(f));
    c->fixtures_.clear();
    if (c->ownBody_) {
      world.DestroyBody(B(c->ownBody_));
      c->ownBody_ = nullptr;
    }
    c->body_ = nullptr;
  }

  void AttachFixtures(Collider* c) {
    RigidBody* rb = BodyFor(c);
    b2Body* body = nullptr;
    if (rb) {
      body = B(rb->body_);
    } else {
      body = MakeBody(c->object(), BodyType::Static, nullptr);
      c->ownBody_ = body;
      c->syncedPos_ = c->object().position().xy();
      c->syncedRot_ = c->object().rotation();
    }
    c->body_ = rb;
    std::vector<Collider::Shape> shapes;
    c->BuildShapes(shapes);
    const Affine toWorld = c->object().localToWorld();
    const Vec2 s = c->object().lossyScale();
    c->builtScale_ = s;
    const float radiusScale = std::max(std::fabs(s.x), std::fabs(s.y));
    for (const Collider::Shape& sh : shapes) {
      b2FixtureDef fd;
      fd.density = c->density;
      fd.friction = c->friction;
      fd.restitution = c->restitution;
      fd.isSensor = c->isTrigger;
      fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
      b2CircleShape circle;
      b2PolygonShape poly;
      if (sh.circle) {
        circle.m_p = ToBody(body, toWorld.Apply(sh.centre + c->offset));
        circle.m_radius = sh.radius * radiusScale;
        if (circle.m_radius <= b2_linearSlop) continue;
        fd.shape = &circle;
      } else {
        b2Vec2 pts[b2_maxPolygonVertices];
        int n = 0;
        for (Vec2 v : sh.points) {
          if (n == b2_maxPolygonVertices) break;
          pts[n++] = ToBody(body, toWorld.Apply(v + c->offset));
        }
        if (toWorld.a * toWorld.d - toWorld.b * toWorld.c < 0) std::reverse(pts, pts + n);  // mirrored
        if (!UsablePolygon(pts, n)) continue;
        poly.Set(pts, n);
        fd.shape = &poly;
      }
      c->fixtures_.push_back(body->CreateFixture(&fd));
    }
    if (rb) B(rb->body_)->SetAwake(true);
  }

  void Reattach(Collider* c) {
    DetachFixtures(c);
    Flush();
    AttachFixtures(c);
  }

  void ApplyBodySettings(RigidBody* rb) {
    b2Body* b = B(rb->body_);
    if (!b) return;
    b->SetType(rb->type == BodyType::Dynamic ? b2_dynamicBody
                                             : rb->type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody);
    b->SetGravityScale(rb->gravityScale);
    b->SetLinearDamping(rb->linearDamping);
    b->SetAngularDamping(rb->angularDamping);
    b->SetAwake(true);
    rb->frozenAt_ = V(b->GetPosition());
  }

  // --- joints
  void BuildJoint(HingeJoint* h) {
    if (h->joint_ || h->pull_ || !h->isActiveAndEnabled()) return;
    RigidBody* self = h->object().GetComponent<RigidBody>();
    RigidBody* other = h->connectedBody();
    if (!self || !other || !self->inWorld() || !other->inWorld() || self == other) return;
    b2Body* a = B(self->body_);
    b2Body* b = B(other->body_);
    const Vec2 anchorWorld = h->object().TransformPoint(h->anchor);
    const Vec2 targetOnB = other->object().TransformPoint(h->connectedAnchor_);
    if (Distance(anchorWorld, targetOnB) <= pullTolerance || b->GetType() != b2_dynamicBody) {
      b2RevoluteJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = ToBody(a, anchorWorld);
      d.localAnchorB = ToBody(b, targetOnB);
      d.referenceAngle = b->GetAngle() - a->GetAngle();
      d.collideConnected = false;
      h->joint_ = world.CreateJoint(&d);
      return;
    }
    // The anchors disagree: a soft pull draws the connected point onto the anchor first.
    b2MouseJointDef m;
    m.bodyA = a;
    m.bodyB = b;
    m.target = V(targetOnB);
    m.maxForce = 200.0f * b->GetMass() * std::max(1.0f, world.GetGravity().Length());
    b2LinearStiffness(m.stiffness, m.damping, pullFrequency, pullDamping, a, b);
    auto* mouse = static_cast<b2MouseJoint*>(world.CreateJoint(&m));
    mouse->SetTarget(V(anchorWorld));
    b->SetAwake(true);
    h->pull_ = mouse;
    h->pullTime_ = 0;
  }

  void AdvancePulls(float dt) {
    for (HingeJoint* h : joints) {
      if (!h->pull_) continue;
      auto* mouse = static_cast<b2MouseJoint*>(h->pull_);
      h->pullTime_ += dt;
      const b2Vec2 target = mouse->GetTarget();
      const b2Vec2 point = mouse->GetAnchorB();
      if ((target - point).Length() > pullTolerance && h->pullTime_ < pullMaxTime) continue;
      b2Body* a = mouse->GetBodyA();
      b2Body* b = mouse->GetBodyB();
      const b2Vec2 localB = b->GetLocalPoint(point);
      world.DestroyJoint(mouse);
      h->pull_ = nullptr;
      b2RevoluteJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = a->GetLocalPoint(target);
      d.localAnchorB = localB;
      d.referenceAngle = b->GetAngle() - a->GetAngle();
      h->joint_ = world.CreateJoint(&d);
    }
  }

  void DestroyJoint(HingeJoint* h) {
    if (h->joint_) world.DestroyJoint(static_cast<b2Joint*>(h->joint_));
    if (h->pull_) world.DestroyJoint(static_cast<b2Joint*>(h->pull_));
    h->joint_ = h->pull_ = nullptr;
  }

  // --- the step
  void SyncIn() {
    for (RigidBody* rb : bodies) {
      b2Body* b = B(rb->body_);
      Object& o = rb->object();
      const Vec2 p = o.position().xy();
      const float r = o.rotation();
      if (p != rb->syncedPos_ || r != rb->syncedRot_) {
        b->SetTransform(V(p), r * kDegToRad);
        b->SetAwake(true);
        rb->syncedPos_ = p;
        rb->syncedRot_ = r;
        rb->frozenAt_ = p;
      }
      if (rb->freezeX || rb->freezeY) {
        b2Vec2 v = b->GetLinearVelocity();
        if (rb->freezeX) v.x = 0;
        if (rb->freezeY) v.y = 0;
        b->SetLinearVelocity(v);
      }
    }
    // Shapes follow their object's scale (a tree placed under a scaled parent after it was made).
    for (Collider* c : std::vector<Collider*>(colliders)) {
      const Vec2 s = c->object().lossyScale();
      if (std::fabs(s.x - c->builtScale_.x) > 1e-6f || std::fabs(s.y - c->builtScale_.y) > 1e-6f) Reattach(c);
    }
    for (Collider* c : colliders) {
      if (!c->ownBody_) continue;
      const Vec2 p = c->object().position().xy();
      const float r = c->object().rotation();
      if (p != c->syncedPos_ || r != c->syncedRot_) {
        B(c->ownBody_)->SetTransform(V(p), r * kDegToRad);
        c->syncedPos_ = p;
        c->syncedRot_ = r;
      }
    }
    for (HingeJoint* h : joints) BuildJoint(h);
  }

  void SyncOut() {
    for (RigidBody* rb : bodies) {
      b2Body* b = B(rb->body_);
      if (b->GetType() != b2_dynamicBody) continue;
      if (rb->freezeX || rb->freezeY) {
        b2Vec2 p = b->GetPosition();
        b2Vec2 v = b->GetLinearVelocity();
        if (rb->freezeX) p.x = rb->frozenAt_.x, v.x = 0;
        if (rb->freezeY) p.y = rb->frozenAt_.y, v.y = 0;
        b->SetTransform(p, b->GetAngle());
        b->SetLinearVelocity(v);
      }
      if (!b->IsAwake() && rb->syncedPos_ == V(b->GetPosition())) continue;
      Object& o = rb->object();
      const Vec2 p = V(b->GetPosition());
      const float r = b->GetAngle() * kRadToDeg;
      o.SetPosition({p, o.position().z});
      o.SetRotation(r);
      rb->syncedPos_ = o.position().xy();
      rb->syncedRot_ = o.rotation();
    }
  }

  b2World world;
  PhysicsLayers layers;
  int velocityIterations = 8, positionIterations = 3, maxSteps = 5;
  float pullFrequency = 4, pullDamping = 0.9f, pullTolerance = 0.01f, pullMaxTime = 1;
  double accumulator = 0;
  int steps = 0;
  bool delivering = false;
  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<HingeJoint*> joints;
  std::vector<RawEvent> raw;
  std::map<std::pair<Collider*, Collider*>, PairState> pairs;
};

PhysicsWorld::PhysicsWorld(const Settings& settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components still registered (a runtime torn down with them) let go first.
  for (HingeJoint* h : impl_->joints) h->joint_ = h->pull_ = nullptr, h->world_ = nullptr;
  for (Collider* c : impl_->colliders) c->fixtures_.clear(), c->ownBody_ = nullptr, c->world_ = nullptr, c->body_ = nullptr;
  for (RigidBody* b : impl_->bodies) b->body_ = nullptr, b->world_ = nullptr;
}

const PhysicsLayers& PhysicsWorld::layers() const { return impl_->layers; }
Vec2 PhysicsWorld::gravity() const { return V(impl_->world.GetGravity()); }
int PhysicsWorld::stepsTaken() const { return impl_->steps; }
size_t PhysicsWorld::bodyCount() const { return static_cast<size_t>(impl_->world.GetBodyCount()); }

void PhysicsWorld::OnPhysics(Runtime& runtime) {
  const Clock& clock = runtime.clock();
  if (clock.timeScale <= 0) return;
  const float step = clock.fixedDeltaTime;
  impl_->accumulator += clock.deltaTime;
  // A slow frame runs a bounded number of steps and drops the rest.
  impl_->accumulator = std::min(impl_->accumulator, static_cast<double>(step) * impl_->maxSteps);
  while (impl_->accumulator + 1e-6 >= step) {
    impl_->accumulator -= step;
    impl_->Flush();
    impl_->SyncIn();
    impl_->world.Step(step, impl_->velocityIterations, impl_->positionIterations);
    ++impl_->steps;
    impl_->AdvancePulls(step);
    impl_->SyncOut();
    impl_->Flush();
  }
}

void PhysicsWorld::AddBody(RigidBody* rb) {
  if (rb->body_) return;
  rb->world_ = this;
  b2Body* b = impl_->MakeBody(rb->object(), rb->type, rb);
  rb->body_ = b;
  rb->syncedPos_ = rb->object().position().xy();
  rb->syncedRot_ = rb->object().rotation();
  impl_->ApplyBodySettings(rb);
  impl_->bodies.push_back(rb);
  // Colliders at or below the body move onto it.
  for (Collider* c : std::vector<Collider*>(impl_->colliders))
    if (impl_->BodyFor(c) == rb && c->body_ != rb) impl_->Reattach(c);
}

void PhysicsWorld::RemoveBody(RigidBody* rb) {
  if (!rb->body_) return;
  std::vector<Collider*> riders;
  for (Collider* c : impl_->colliders)
    if (c->body_ == rb) riders.push_back(c);
  for (Collider* c : riders) impl_->DetachFixtures(c);
  impl_->Flush();
  impl_->world.DestroyBody(B(rb->body_));
  rb->body_ = nullptr;
  std::erase(impl_->bodies, rb);
  // What rode on it becomes static where it is, or moves to a body further up.
  for (Collider* c : riders)
    if (c->world_ && c->isActiveAndEnabled() && c->fixtures_.empty() && !c->ownBody_) impl_->AttachFixtures(c);
  impl_->Flush();
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (std::find(impl_->colliders.begin(), impl_->colliders.end(), c) != impl_->colliders.end()) return;
  c->world_ = this;
  impl_->colliders.push_back(c);
  impl_->AttachFixtures(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  auto it = std::find(impl_->colliders.begin(), impl_->colliders.end(), c);
  if (it == impl_->colliders.end()) return;
  impl_->DetachFixtures(c);
  impl_->colliders.erase(it);
  impl_->Flush();  // its exits, at once
}

void PhysicsWorld::AddJoint(HingeJoint* h) {
  h->world_ = this;
  if (std::find(impl_->joints.begin(), impl_->joints.end(), h) == impl_->joints.end()) impl_->joints.push_back(h);
}

void PhysicsWorld::RemoveJoint(HingeJoint* h) {
  impl_->DestroyJoint(h);
  std::erase(impl_->joints, h);
}

void PhysicsWorld::UpdateBody(RigidBody* rb) { impl_->ApplyBodySettings(rb); }

void PhysicsWorld::SetVelocity(RigidBody* rb, Vec2 v, float angularDeg) {
  if (b2Body* b = B(rb->body_)) {
    b->SetLinearVelocity(V(v));
    b->SetAngularVelocity(angularDeg * kDegToRad);
    b->SetAwake(true);
  }
}

void PhysicsWorld::GetVelocity(const RigidBody* rb, Vec2& v, float& angularDeg) const {
  v = {};
  angularDeg = 0;
  if (b2Body* b = B(rb->body_)) {
    v = V(b->GetLinearVelocity());
    angularDeg = b->GetAngularVelocity() * kRadToDeg;
  }
}

std::vector<PhysicsDebugLine> PhysicsWorld::DebugLines() const {
  std::vector<PhysicsDebugLine> out;
  for (b2Body* b = const_cast<b2World&>(impl_->world).GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      const Color c = f->IsSensor() ? Color{1, 0.85f, 0.1f, 1} : Color{0.2f, 1, 0.3f, 1};
      if (f->GetType() == b2Shape::e_circle) {
        auto* s = static_cast<b2CircleShape*>(f->GetShape());
        const b2Vec2 centre = b->GetWorldPoint(s->m_p);
        constexpr int n = 16;
        for (int i = 0; i < n; ++i) {
          const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
          out.push_back({{centre.x + s->m_radius * std::cos(a0), centre.y + s->m_radius * std::sin(a0)},
                         {centre.x + s->m_radius * std::cos(a1), centre.y + s->m_radius * std::sin(a1)},
                         c});
        }
      } else if (f->GetType() == b2Shape::e_polygon) {
        auto* s = static_cast<b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < s->m_count; ++i)
          out.push_back({V(b->GetWorldPoint(s->m_vertices[i])), V(b->GetWorldPoint(s->m_vertices[(i + 1) % s->m_count])), c});
      }
    }
  }
  for (b2Joint* j = const_cast<b2World&>(impl_->world).GetJointList(); j; j = j->GetNext())
    out.push_back({V(j->GetAnchorA()), V(j->GetAnchorB()), {1, 0.2f, 0.2f, 1}});
  return out;
}

PhysicsWorld& AddPhysics(Runtime& runtime) {
  if (PhysicsWorld* w = runtime.GetSystem<PhysicsWorld>()) return *w;
  return *runtime.AddSystem(std::make_unique<PhysicsWorld>(runtime.settings()));
}

}  // namespace rt
