// Step cost of a screw-puzzle world, through our physics layer and as a bare
// Box2D world built the same way, in one run.
//
// The world: a level scaled 1:100 (level units are reference pixels) with a
// grid of 8 x 5 board holes, each a static trigger with a kinematic screw (a
// trigger circle) in it: 40 screws. 16 bars lie pinned by two screws each
// (32 hinges); 4 bars hang from one screw each with two hinges on it, as a
// hole that has pinned a plate twice does (8 hinges), and swing; 4 screws pin
// nothing. 20 plates, 40 screws, 40 hinges. Every plate has a trigger marker
// on each hole and sits on its own layer, which touches only itself and the
// default layer (holes, screws, markers). After a second the pinned plates
// sleep; the swinging ones sweep over holes and screws and keep contacts
// coming. Our layer also delivers those contacts to a component on each hole.
//
// BM_ScrewMovingOverBare moves the free screw of the last hole (its kinematic
// body) in both worlds, step for step in turn, and fails when our layer
// costs more than kMostOverBare times bare Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "bench/bench_checks.h"

namespace {

constexpr float kUnit = 0.01f;  // level units to world units
constexpr double kMostOverBare = 1.15;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kCols = 8, kRows = 5;
constexpr float kSpacing = 120, kBarLength = 200, kBarHeight = 60, kHoleRadius = 15, kScrewRadius = 18,
                kMarkerRadius = 12;

struct Plan {
  struct PlateSpec {
    rt::Vec2 centre;                // level units
    std::vector<rt::Vec2> holes;    // local, level units
    std::vector<int> screws;        // board hole index of each hinge
    std::vector<rt::Vec2> anchors;  // connected anchor of each hinge (local)
  };
  std::vector<rt::Vec2> holes;
  std::vector<PlateSpec> plates;

  Plan() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        holes.push_back({(c - (kCols - 1) / 2.0f) * kSpacing, (r - (kRows - 1) / 2.0f) * kSpacing});
    const float h = kSpacing / 2;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < kCols; c += 2) {
        const int a = r * kCols + c, b = a + 1;
        plates.push_back({(holes[a] + holes[b]) * 0.5f, {{-h, 0}, {h, 0}}, {a, b}, {{-h, 0}, {h, 0}}});
      }
    for (int c = 0; c < kCols; c += 2) {
      const int a = 4 * kCols + c;
      plates.push_back({holes[a] + rt::Vec2{h, 0}, {{-h, 0}}, {a, a}, {{-h, 0}, {-h, 0}}});
    }
  }
};

std::string Settings() {
  std::string layers = "\"Default\"", matrix;
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "\"Layer" + std::to_string(i) + "\"";
    layers += "," + name;
    matrix += std::string(i > 1 ? "," : "") + name + ": [" + name + ", \"Default\"]";
  }
  return R"({"physics": {"gravity": [0, -9.81], "velocityIterations": 8, "positionIterations": 3,
             "layers": [)" + layers + "], \"matrix\": {" + matrix + "}}}";
}

class HoleCounter : public rt::ComponentOf<HoleCounter> {
 public:
  int enters = 0, exits = 0;
  void OnTriggerEnter(const rt::Contact&) override { ++enters; }
  void OnTriggerExit(const rt::Contact&) override { ++exits; }
};

// --- our layer

struct OurWorld {
  rt::Runtime runtime;
  rt::PhysicsWorld& world;
  rt::HeadlessDriver driver;

  static rt::RuntimeConfig Config() {
    rt::RuntimeConfig c;
    c.settings.MergeText(Settings());
    return c;
  }

  OurWorld() : runtime(Config()), world(rt::AddPhysics(runtime)), driver(runtime) {
    const Plan plan;
    rt::Object* parent = runtime.CreateObject("LevelParent");
    rt::Object* level = runtime.CreateObject("Level", parent);
    level->SetLocalScale({kUnit, kUnit, 1});
    std::vector<rt::Object*> screws;
    for (size_t i = 0; i < plan.holes.size(); ++i) {
      rt::Object* hole = runtime.CreateObject("Hole" + std::to_string(i), level);
      hole->SetLocalPosition({plan.holes[i], 0});
      hole->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
        c.radius = kHoleRadius;
        c.isTrigger = true;
      });
      hole->AddComponent<HoleCounter>();
      rt::Object* look = runtime.CreateObject("Screw", hole);
      look->SetTag("Screw");
      look->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.type = rt::BodyType::Kinematic; });
      look->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
        c.radius = kScrewRadius;
        c.isTrigger = true;
      });
      screws.push_back(look);
    }
    for (size_t p = 0; p < plan.plates.size(); ++p) {
      const Plan::PlateSpec& spec = plan.plates[p];
      rt::Object* plate = runtime.CreateObject("Plate" + std::to_string(p), level);
      plate->SetTag("Plates");
      plate->SetLayer(static_cast<int>(p) + 1);
      plate->SetLocalPosition({spec.centre, 0});
      auto* body = plate->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.angularDamping = 0; });
      plate->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {kBarLength, kBarHeight}; });
      for (size_t h = 0; h < spec.holes.size(); ++h) {
        rt::Object* marker = runtime.CreateObject("Mask" + std::to_string(h), plate);
        marker->SetTag("PlateMask");
        marker->SetLocalPosition({spec.holes[h], 0});
        marker->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
          c.radius = kMarkerRadius;
          c.isTrigger = true;
        });
      }
      for (size_t j = 0; j < spec.screws.size(); ++j) {
        auto* joint = screws[spec.screws[j]]->AddComponent<rt::HingeJoint>();
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedBody(body);
        joint->SetConnectedAnchor(spec.anchors[j]);
      }
    }
  }
};

// --- bare Box2D, same bodies, shapes, joints, filter

struct BareFilter : b2ContactFilter {
  std::array<uint32_t, 32> mask{};
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const auto la = a->GetUserData().pointer, lb = b->GetUserData().pointer;
    return (mask[la] >> lb) & 1u;
  }
};

struct BareWorld {
  b2World world{b2Vec2(0, -9.81f)};
  BareFilter filter;
  std::vector<b2Body*> screws;  // one per hole, in hole order

  static b2Vec2 W(rt::Vec2 levelUnits) { return {levelUnits.x * kUnit, levelUnits.y * kUnit}; }

  b2Fixture* Circle(b2Body* body, rt::Vec2 local, float radius, bool sensor, uintptr_t layer) {
    b2CircleShape s;
    s.m_p = W(local);
    s.m_radius = radius * kUnit;
    b2FixtureDef f;
    f.shape = &s;
    f.isSensor = sensor;
    f.friction = 0.3f;
    f.restitution = 0.1f;
    f.userData.pointer = layer;
    return body->CreateFixture(&f);
  }

  BareWorld() {
    for (int l = 0; l < 32; ++l) filter.mask[l] = 1u;                  // default touches default
    for (int l = 1; l <= 20; ++l) filter.mask[l] = (1u << l) | 1u, filter.mask[0] |= 1u << l;
    world.SetContactFilter(&filter);
    world.SetAllowSleeping(true);
    const Plan plan;
    for (rt::Vec2 at : plan.holes) {
      b2BodyDef holeDef;
      holeDef.position = W(at);
      Circle(world.CreateBody(&holeDef), {0, 0}, kHoleRadius, true, 0);
      b2BodyDef screwDef;
      screwDef.type = b2_kinematicBody;
      screwDef.position = W(at);
      b2Body* screw = world.CreateBody(&screwDef);
      Circle(screw, {0, 0}, kScrewRadius, true, 0);
      screws.push_back(screw);
    }
    for (size_t p = 0; p < plan.plates.size(); ++p) {
      const Plan::PlateSpec& spec = plan.plates[p];
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = W(spec.centre);
      def.angularDamping = 0;
      b2Body* plate = world.CreateBody(&def);
      b2PolygonShape box;
      box.SetAsBox(kBarLength / 2 * kUnit, kBarHeight / 2 * kUnit);
      b2FixtureDef f;
      f.shape = &box;
      f.density = 1;
      f.friction = 0.3f;  // the collider defaults
      f.restitution = 0.1f;
      f.userData.pointer = p + 1;
      plate->CreateFixture(&f);
      for (rt::Vec2 h : spec.holes) Circle(plate, h, kMarkerRadius, true, 0)->SetDensity(1);
      plate->ResetMassData();
      for (size_t j = 0; j < spec.screws.size(); ++j) {
        b2RevoluteJointDef jd;
        jd.bodyA = screws[spec.screws[j]];
        jd.bodyB = plate;
        jd.localAnchorA.SetZero();
        jd.localAnchorB = W(spec.anchors[j]);
        world.CreateJoint(&jd);
      }
    }
  }

  void Step() { world.Step(kDt, 8, 3); }
};

void BM_StepOurLayer(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  w.driver.RunFor(1);  // the pinned plates fall asleep
  auto contacts = [&] {
    int n = 0;
    for (auto* c : w.runtime.FindComponents<HoleCounter>()) n += c->enters + c->exits;
    return n;
  };
  const int before = contacts();
  for (auto _ : state) w.world.StepOnce();
  state.counters["holeContactsPerStep"] = double(contacts() - before) / double(state.iterations());
  int awake = 0;
  for (auto* b : w.runtime.FindComponents<rt::RigidBody>()) awake += b->awake() && b->type == rt::BodyType::Dynamic;
  state.counters["awakePlates"] = awake;
}
BENCHMARK(BM_StepOurLayer)->Unit(benchmark::kMicrosecond);

// The same, while something else on screen moves every step (a tween on an
// interface object): the layer then looks over every object it mirrors.
void BM_StepOurLayerSceneMoving(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  rt::Object* label = w.runtime.CreateObject("Label");
  w.driver.RunFor(1);
  float x = 0;
  for (auto _ : state) {
    label->SetLocalPosition({x += 0.01f, 0, 0});
    w.world.StepOnce();
  }
}
BENCHMARK(BM_StepOurLayerSceneMoving)->Unit(benchmark::kMicrosecond);

void BM_StepBareBox2D(benchmark::State& state) {
  BareWorld w;
  for (int i = 0; i < 60; ++i) w.Step();
  for (auto _ : state) w.Step();
  int awake = 0;
  for (b2Body* b = w.world.GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() == b2_dynamicBody;
  state.counters["awakePlates"] = awake;
}
BENCHMARK(BM_StepBareBox2D)->Unit(benchmark::kMicrosecond);

// One mirrored object moving (a free screw, as during a move): the world
// then looks over everything it mirrors once per step.
void BM_StepOurLayerOneScrewMoving(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  w.driver.RunFor(1);
  rt::Object* screw = w.runtime.FindObject("Hole39") ? w.runtime.FindObject("Hole39")->child(0) : nullptr;
  if (!screw) {
    state.SkipWithError("no free screw");
    return;
  }
  float y = 0;
  for (auto _ : state) {
    screw->SetLocalPosition({0, y += 0.001f, 0});
    w.world.StepOnce();
  }
}
BENCHMARK(BM_StepOurLayerOneScrewMoving)->Unit(benchmark::kMicrosecond);

// The free screw of the last hole moves every step (its body follows its
// transform), back and forth over the holes and plates beside it, in our
// layer and in bare Box2D.
float ScrewOffset(int step) { return kSpacing * std::sin(static_cast<float>(step) * 0.05f); }

rt::Object* FreeScrew(OurWorld& w) {
  rt::Object* hole = w.runtime.FindObject("Hole" + std::to_string(kCols * kRows - 1));
  return hole && hole->childCount() > 0 ? hole->child(0) : nullptr;
}

void BM_StepOurLayerScrewMoving(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  w.driver.RunFor(1);
  rt::Object* screw = FreeScrew(w);
  if (!screw) {
    state.SkipWithError("no free screw");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    screw->SetLocalPosition({0, ScrewOffset(step++), 0});
    w.world.StepOnce();
  }
}
BENCHMARK(BM_StepOurLayerScrewMoving)->Unit(benchmark::kMicrosecond);

void BM_StepBareBox2DScrewMoving(benchmark::State& state) {
  BareWorld w;
  for (int i = 0; i < 60; ++i) w.Step();
  b2Body* screw = w.screws.back();
  const b2Vec2 start = screw->GetPosition();
  int step = 0;
  for (auto _ : state) {
    screw->SetTransform({start.x, start.y + ScrewOffset(step++) * kUnit}, 0);
    w.Step();
  }
}
BENCHMARK(BM_StepBareBox2DScrewMoving)->Unit(benchmark::kMicrosecond);

// The two above step for step in turn (a busy machine slows both alike);
// fails over the goal.
void BM_ScrewMovingOverBare(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  w.driver.RunFor(1);
  rt::Object* screw = FreeScrew(w);
  BareWorld bare;
  for (int i = 0; i < 60; ++i) bare.Step();
  if (!screw) {
    state.SkipWithError("no free screw");
    return;
  }
  b2Body* bareScrew = bare.screws.back();
  const b2Vec2 start = bareScrew->GetPosition();
  auto cpu = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  double ours = 0, theirs = 0;
  int step = 0;
  for (auto _ : state) {
    const float y = ScrewOffset(step++);
    const double t0 = cpu();
    screw->SetLocalPosition({0, y, 0});
    w.world.StepOnce();
    const double t1 = cpu();
    bareScrew->SetTransform({start.x, start.y + y * kUnit}, 0);
    bare.Step();
    ours += t1 - t0;
    theirs += cpu() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = ours / n * 1e6;
  state.counters["bare_us"] = theirs / n * 1e6;
  state.counters["ratio"] = ours / theirs;
  sf_bench::CheckAtMost(state, "our layer over bare Box2D, a screw moving:", ours / theirs, kMostOverBare);
}
// One run of a fixed count: a check must not judge a short trial run.
BENCHMARK(BM_ScrewMovingOverBare)->Unit(benchmark::kMicrosecond)->Iterations(100000);

// The moving scene and the bare world step for step in turn, so a busy
// machine slows both alike; the counters give their ratio.
void BM_MovingOverBareInterleaved(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  rt::Object* label = w.runtime.CreateObject("Label");
  w.driver.RunFor(1);
  BareWorld bare;
  for (int i = 0; i < 60; ++i) bare.Step();
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  float x = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    label->SetLocalPosition({x += 0.01f, 0, 0});
    w.world.StepOnce();
    const auto t1 = Clock::now();
    bare.Step();
    ours += t1 - t0;
    theirs += Clock::now() - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
  state.counters["bare_us"] = std::chrono::duration<double, std::micro>(theirs).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}
BENCHMARK(BM_MovingOverBareInterleaved)->Unit(benchmark::kMicrosecond)->MinTime(1);

// The same world through a whole runtime frame (physics plus the core's own
// per-frame work), for scale.
void BM_FrameOurLayer(benchmark::State& state) {
  rt::Log::SetConsole(false);
  OurWorld w;
  w.driver.RunFor(1);
  for (auto _ : state) w.driver.Frame();
}
BENCHMARK(BM_FrameOurLayer)->Unit(benchmark::kMicrosecond);

}  // namespace

SF_BENCH_MAIN();
