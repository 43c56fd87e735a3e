// The bomb power's bomb: appears above the board (shown by the level
// controller), is aimed sideways by dragging it or by its slider `sd`, and
// falls when DropBomb is called. The first shown screw it meets sets off the
// blast (the `Area` trigger, tagged "Bomb", takes out the screws of ordinary
// holes under it); landing on the board ("Bord") or falling out of sight
// below `lostBelowY` without touching a screw gives the bomb back. Either way
// it returns to rest: hidden, at its rest spot, the slider hidden, and the
// bomb button's cool-down started.
#pragma once

#include "platform/core/object.h"
#include "platform/ui/pointer_handler.h"

class LevelController;
namespace rt {
class AudioSource;
class Button;
class ParticleEffect;
class RigidBody;
class Slider;
}  // namespace rt

class BombExplode : public rt::ComponentOf<BombExplode>, public rt::PointerHandler {
 public:
  rt::Ref<LevelController> _manager;
  rt::Ref<rt::ParticleEffect> Particle;
  rt::Ref<rt::Object> Bomb;  // the bomb's picture
  rt::Ref<rt::Object> Area;  // the blast area, shown for the explosion
  rt::Ref<rt::RigidBody> RB;
  rt::Ref<rt::Slider> sd;  // -1..1 across the aiming range
  rt::Ref<rt::Button> Drop;  // the DROP button: usable once per bomb shown
  rt::Ref<rt::Object> PowerRow;  // the power buttons, whose place the aiming strip takes while it shows
  // --- configured
  float aimHalfWidth = 4;   // how far the bomb may be moved either side of its rest spot (local units)
  float lostBelowY = -12;   // world height under which a falling bomb has missed everything

  void DropBomb();
  // Moves the resting bomb sideways to local x (clamped to the aiming range).
  void AimAt(float x);
  bool falling() const { return falling_; }
  bool dropped() const { return dropped_; }

  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnTriggerEnter(const rt::Contact& contact) override;

  // Dragging the bomb itself (a world button on it takes the press).
  bool TakesDrag() const override { return true; }
  void OnDrag(const rt::PointerData& p) override;

 private:
  void freezeBomb(bool val);
  void Reset_Bomb();
  void Missed(float delay);
  void ScheduleReset(float delay);

  rt::Ref<rt::AudioSource> audSor;
  bool falling_ = false;
  bool dropped_ = false;  // dropped since it was last shown: no second drop, no more aiming
};
