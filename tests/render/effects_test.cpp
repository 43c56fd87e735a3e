// Particle bursts and animator triggers.
#include <gtest/gtest.h>

#include "platform/render/animator.h"
#include "platform/render/particle_effect.h"
#include "render_scene.h"

namespace {

using namespace rt_test;

TEST(ParticleEffect, BurstFliesFallsFadesAndEnds) {
  RenderScene scene;
  rt::Object* o = scene.runtime->CreateObject("Tap");
  o->SetLocalPosition({0, 1, 0});
  auto* fx = o->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& p) {
    p.sprite = Square(0.3f);
    p.count = 20;
    // Equal limits fix the speed at 2, so only the direction can vary and the length check below
    // can be exact.
    p.speedMin = p.speedMax = 2;
    p.lifetimeMin = 0.4f;
    p.lifetimeMax = 0.5f;
    p.gravity = 10;
    p.startColor = kYellow;
    p.endColor = {1, 1, 0, 0};
  });
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  ASSERT_EQ(fx->particles().size(), 20u);
  for (const auto& p : fx->particles()) {
    EXPECT_NEAR(p.velocity.Length(), 2, 1e-4f);
    EXPECT_EQ(p.position, (rt::Vec2{0, 1}));
  }
  scene.Draw();
  EXPECT_EQ(scene.render->stats().sprites, 20);
  // Lifetimes run from 0.4 to 0.5 s, so after 0.3 s all particles are still alive but at least 60
  // percent through their life.
  scene.driver->RunFor(0.3f);
  float meanY = 0;
  for (const auto& p : fx->particles()) {
    meanY += p.position.y / 20;
    EXPECT_LT(fx->ColorAt(p).a, 0.5f);  // fading
    EXPECT_LT(fx->ScaleAt(p), 1);
  }
  // Gravity of 10 over 0.3 s pulls down by about 0.45, well past the 0.2 asked for.
  EXPECT_LT(meanY, 1 - 0.2f);  // gravity wins over a spray all round
  o->SetLocalPosition({3, 3, 0});  // particles stay where they were sprayed
  scene.driver->Frame();
  // At speed 2 a particle gets less than 1 unit from x = 0 in this time, so reaching 2 would mean
  // it followed the emitter to x = 3.
  for (const auto& p : fx->particles()) EXPECT_LT(p.position.x, 2);
  // Brings the total past the longest lifetime of 0.5 s.
  scene.driver->RunFor(0.25f);
  EXPECT_FALSE(fx->isPlaying());
}

TEST(ParticleEffect, StopsWithGameTimeAndWhenDisabled) {
  RenderScene scene;
  auto* fx = scene.runtime->CreateObject("Dust")->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& p) {
    p.sprite = Square(0.2f);
    p.playOnStart = true;
  });
  scene.driver->Frame();
  ASSERT_TRUE(fx->isPlaying());
  scene.runtime->SetTimeScale(0);
  // Two seconds of frames at time scale 0 must not age the burst, while disabling the object ends
  // it at once, without a frame in between.
  scene.driver->RunFor(2);
  EXPECT_TRUE(fx->isPlaying());
  fx->object().SetActive(false);
  EXPECT_FALSE(fx->isPlaying());
}

// Sets up one sprite with three clips: Idle, a looping Walk and a Win that stops on its last
// frame. The raw pointers refer to objects the scene's runtime holds, so they are good only as
// long as the scene.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = scene.Add("Worker", frame(0), kRed, {0, 0});
    animator = renderer->object().AddComponent<rt::Animator>([this](rt::Animator& a) {
      a.clips = {{"Idle", {frame(0)}, 1},
                 {"Walk", {frame(1), frame(2), frame(3)}, 10},
                 {"Win", {frame(4), frame(5)}, 10, false}};
      a.triggers = {{"Cheer", "Win"}};
    });
  }
  // Frames told apart by their size.
  static rt::Sprite frame(int i) { return Square(1 + 0.1f * static_cast<float>(i)); }
  // Turns the sprite on screen back into its frame number, or -1 if it is none of the six.
  int shown() const {
    for (int i = 0; i < 6; ++i)
      if (renderer->sprite == frame(i)) return i;
    return -1;
  }
  RenderScene scene;
  rt::SpriteRenderer* renderer = nullptr;
  rt::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggersPickClipsThatPlayAtTheirRate) {
  scene.driver->Frame();
  EXPECT_EQ(animator->currentClip(), "Idle");
  // Walk has no entry in the trigger map, so the trigger falls to the clip of that name.
  ASSERT_TRUE(animator->SetTrigger("Walk"));
  EXPECT_EQ(shown(), 1);  // at once, from the first frame
  scene.driver->Frames(6);  // 0.1 s at 10 fps
  EXPECT_EQ(shown(), 2);
  // With the 6 frames before, 18 frames have passed: three steps through a three-frame clip.
  scene.driver->Frames(12);  // 0.3 s: wrapped round to the first frame again
  EXPECT_EQ(shown(), 1);
  ASSERT_TRUE(animator->SetTrigger("Cheer"));  // mapped to "Win", which holds its last frame
  EXPECT_EQ(animator->currentClip(), "Win");
  scene.driver->RunFor(1);
  EXPECT_EQ(shown(), 5);
  EXPECT_TRUE(animator->finished());
  // An unknown trigger is refused and leaves the current clip alone.
  EXPECT_FALSE(animator->SetTrigger("Dance"));
  EXPECT_EQ(animator->currentClip(), "Win");
}

}  // namespace
