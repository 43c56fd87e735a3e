/*
 * Emits and moves bursts of particles held in one vector: Play appends, OnUpdate ages and moves
 * them and drops the expired ones, and ScaleAt and ColorAt derive the look from age over lifetime.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/random.h"

namespace rt {

void ParticleEffect::Play() {
  if (!isActiveAndEnabled()) return;
  Random& rnd = random();
  const Vec2 origin = object().position().xy();
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float dir = (directionDeg + rnd.Range(-0.5f, 0.5f) * spreadDeg) * kDegToRad;
    const Vec2 d{std::cos(dir), std::sin(dir)};
    // The square root evens out the density over the disc, as half the radius holds a quarter of
    // the area: a draw of 0.25 lands at half of spawnRadius.
    p.position = origin + d * (spawnRadius * std::sqrt(rnd.Value()));
    p.velocity = d * rnd.Range(speedMin, std::max(speedMin, speedMax));
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(0.01f, rnd.Range(lifetimeMin, std::max(lifetimeMin, lifetimeMax)));
    p.rotation = rnd.Range(0.0f, 360.0f);
    p.spin = rnd.Range(-spinMaxDeg, spinMaxDeg);
    particles_.push_back(p);
  }
}

void ParticleEffect::Stop() { particles_.clear(); }

float ParticleEffect::ScaleAt(const Particle& p) const {
  return Lerp(startScale, endScale, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

Color ParticleEffect::ColorAt(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t), Lerp(startColor.b, endColor.b, t),
          Lerp(startColor.a, endColor.a, t)};
}

void ParticleEffect::OnStart() {
  if (playOnStart) Play();
}

void ParticleEffect::OnUpdate() {
  const float dt = time().deltaTime;
  if (dt <= 0 || particles_.empty()) return;
  // Clamped so that a long step stops the particle instead of turning it round: drag 4 gives 0.9
  // at dt 0.025 and 0 from dt 0.25 on.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

}  // namespace rt
