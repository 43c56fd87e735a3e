// A small headless world for physics tests: a runtime with its own settings,
// a physics world, and helpers that make plates, screws, triggers and floors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// Writes every contact it hears as "enter Tag Name", "exit Tag Name" or "hit Tag Name".
class ContactProbe : public rt::ComponentOf<ContactProbe> {
 public:
  std::vector<std::string> heard;
  std::function<void(const rt::Contact&)> onEnter;  // runs inside the trigger-enter step

  void OnTriggerEnter(const rt::Contact& c) override {
    heard.push_back("enter " + c.otherTag + " " + c.otherName);
    if (onEnter) onEnter(c);
  }
  void OnTriggerExit(const rt::Contact& c) override { heard.push_back("exit " + c.otherTag + " " + c.otherName); }
  void OnCollisionEnter(const rt::Contact& c) override { heard.push_back("hit " + c.otherTag + " " + c.otherName); }

  size_t Count(const std::string& line) const { return std::count(heard.begin(), heard.end(), line); }
};

inline rt::RuntimeConfig PhysicsConfig(const std::string& extraSettings) {
  rt::RuntimeConfig config;
  config.settings.MergeText(R"({"physics": {"fixedStep": 0.0166667, "gravity": [0, -10],
      "layers": ["Default", "Plates", "Holes", "A", "B"],
      "matrix": {"A": ["A", "Holes"], "B": ["B", "Holes"]}}})");
  if (!extraSettings.empty()) config.settings.MergeText(extraSettings);
  return config;
}

class PhysicsTest : public ::testing::Test {
 protected:
  explicit PhysicsTest(const std::string& extraSettings = "")
      : runtime(PhysicsConfig(extraSettings)), world(rt::AddPhysics(runtime)), driver(runtime) {
    rt::Log::SetConsole(false);
  }

  // A dynamic box plate centred at `at`, tagged "Plates", with hole markers
  // (children tagged "PlateMask" with a small trigger circle) at the local points given.
  rt::Object* Plate(const std::string& name, rt::Vec2 at, rt::Vec2 size, std::vector<rt::Vec2> holes = {},
                    float gravityScale = 1) {
    rt::Object* plate = runtime.CreateObject(name);
    plate->SetTag("Plates");
    plate->SetPosition({at, 0});
    plate->AddComponent<rt::RigidBody>([&](rt::RigidBody& b) { b.SetGravityScale(gravityScale); });
    plate->AddComponent<rt::BoxCollider>([&](rt::BoxCollider& c) { c.size = size; });
    for (size_t i = 0; i < holes.size(); ++i) {
      rt::Object* m = runtime.CreateObject(name + "Hole" + std::to_string(i), plate);
      m->SetTag("PlateMask");
      m->SetLocalPosition({holes[i], 0});
      m->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
        c.radius = 0.1f;
        c.isTrigger = true;
      });
    }
    return plate;
  }

  // A kinematic screw with a small trigger, the body that carries hinges.
  rt::Object* Screw(const std::string& name, rt::Vec2 at) {
    rt::Object* s = runtime.CreateObject(name);
    s->SetTag("Screw");
    s->SetPosition({at, 0});
    s->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.type = rt::BodyType::Kinematic; });
    s->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
      c.radius = 0.15f;
      c.isTrigger = true;
    });
    return s;
  }

  // Pins `plate` to `screw` the way a hole does: the connected anchor is the
  // marker's point on the plate, with automatic configuration as asked.
  rt::HingeJoint* Pin(rt::Object* screw, rt::Object* plate, rt::Vec2 plateAnchor, bool autoConfigure) {
    auto* joint = screw->AddComponent<rt::HingeJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedBody(plate->GetComponent<rt::RigidBody>());
    joint->SetConnectedAnchor(plateAnchor);
    if (autoConfigure) joint->SetAutoConfigureConnectedAnchor(true);
    return joint;
  }

  // A static box (floor or wall) or a static trigger box, without a body.
  rt::Object* StaticBox(const std::string& name, rt::Vec2 at, rt::Vec2 size, bool trigger = false) {
    rt::Object* o = runtime.CreateObject(name);
    o->SetPosition({at, 0});
    o->AddComponent<rt::BoxCollider>([&](rt::BoxCollider& c) {
      c.size = size;
      c.isTrigger = trigger;
    });
    return o;
  }

  int Layer(const std::string& name) { return rt::PhysicsLayers::IndexOf(runtime.settings(), name); }
  static rt::Vec2 Pos(const rt::Object* o) { return o->position().xy(); }

  rt::Runtime runtime;
  rt::PhysicsWorld& world;
  rt::HeadlessDriver driver;
};
