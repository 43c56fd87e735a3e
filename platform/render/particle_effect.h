// A short spray of sprites: Play() emits `count` particles from the object's
// position, each with a direction within `spreadDeg` of `directionDeg`, a
// speed, a lifetime, gravity, a spin, a scale from startScale to endScale and
// a colour from startColor to endColor (fade out with endColor.a = 0).
// Particles live in the world (they stay where they were sprayed when the
// object moves) and run on game time. Drawn at its sorting layer and order.
//
//   auto* fx = obj->AddComponent<rt::ParticleEffect>([](rt::ParticleEffect& p) {
//     p.sprite = rt::Sprite::FromFile("art/spark.svg", {0.3f, 0.3f});
//     p.count = 14; p.speedMin = 2; p.speedMax = 5; p.gravity = 6;
//   });
//   fx->Play();
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace rt {

class ParticleEffect final : public ComponentOf<ParticleEffect> {
 public:
  Sprite sprite;
  int count = 12;
  float speedMin = 1.5f, speedMax = 3.5f;     // world units per second
  float lifetimeMin = 0.35f, lifetimeMax = 0.7f;
  float gravity = 0;                          // world units per second squared, downwards
  float drag = 0;                             // fraction of speed lost per second
  float directionDeg = 90, spreadDeg = 360;   // CCW from +x; 360 = all round
  float spawnRadius = 0;                      // emitted from a disc of this radius
  float startScale = 1, endScale = 0.4f;
  float spinMaxDeg = 180;                     // each particle spins at up to this, either way
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  bool playOnStart = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  struct Particle {
    Vec2 position, velocity;
    float age = 0, lifetime = 1;
    float rotation = 0, spin = 0;
  };

  void Play();   // adds a burst (earlier particles keep flying)
  void Stop();   // removes every particle at once
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Scale and colour of a particle at its age.
  float ScaleAt(const Particle& p) const;
  Color ColorAt(const Particle& p) const;

  void OnStart() override;
  void OnUpdate() override;
  void OnDisable() override { particles_.clear(); }

 private:
  std::vector<Particle> particles_;
};

}  // namespace rt
