#include "BombExplode.h"

#include <algorithm>

#include "LevelController.h"
#include "game/state/SoundManager.h"
#include "platform/core/math.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

void BombExplode::OnStart() {
  audSor = GetComponent<rt::AudioSource>();
  if (rt::Slider* s = sd.get()) s->onValueChanged.Add(this, "aim", [this](float v) { AimAt(v * aimHalfWidth); });
}

void BombExplode::OnEnable() {
  // Shown by the bomb button: at rest over the board, aiming open.
  falling_ = false;
  dropped_ = false;
  if (rt::Button* d = Drop.get()) d->interactable = true;
  if (rt::Slider* s = sd.get()) {
    s->object().SetActive(true);
    s->interactable = true;
    s->SetValueWithoutNotify(0);
  }
  // The aiming strip sits under the board, in the power buttons' place.
  if (rt::Object* row = PowerRow.get()) row->SetActive(false);
  object().SetLocalPosition({0, 0, object().localPosition().z});
}

void BombExplode::AimAt(float x) {
  if (dropped_) return;  // aiming ends when the bomb is dropped
  x = std::clamp(x, -aimHalfWidth, aimHalfWidth);
  rt::Vec3 p = object().localPosition();
  object().SetLocalPosition({x, p.y, p.z});
  if (rt::Slider* s = sd.get(); s && aimHalfWidth > 0) s->SetValueWithoutNotify(x / aimHalfWidth);
}

void BombExplode::OnDrag(const rt::PointerData& p) {
  if (dropped_) return;
  const rt::Vec2 world = rt::UiSystem::Install(runtime()).PixelToWorld(p.pixel);
  rt::Object* parent = object().parent();
  AimAt(parent ? parent->InverseTransformPoint(world).x : world.x);
}

void BombExplode::DropBomb() {
  // One drop per bomb: further taps while it falls or blasts do nothing.
  if (dropped_ || !object().activeInHierarchy()) return;
  dropped_ = true;
  if (rt::Button* d = Drop.get()) d->interactable = false;
  rt::Log::Write("Bomb dropped");
  if (rt::Slider* s = sd.get()) s->interactable = false;  // aiming is over
  if (rt::RigidBody* b = RB.get()) b->SetFreeze(false, false);
  falling_ = true;
}

void BombExplode::freezeBomb(bool val) {
  if (rt::RigidBody* b = RB.get()) b->SetFreeze(val, val);
}

void BombExplode::OnTriggerEnter(const rt::Contact& contact) {
  if (contact.otherTag == "Screw") {
    falling_ = false;
    if (rt::ParticleEffect* p = Particle.get()) p->Play();
    if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, audSor.get());
    if (Bomb) Bomb->SetActive(false);
    if (Area) Area->SetActive(true);
    if (rt::RigidBody* b = RB.get()) b->SetFreeze(true, true);
    ScheduleReset(1.2f);
  }
  if (contact.otherName == "Bord") Missed(0.1f);
}

void BombExplode::OnUpdate() {
  // Past the board's edge with nothing below: a miss like landing on the board.
  if (falling_ && object().position().y < lostBelowY) {
    rt::Log::Write("Bomb lost below the board");
    Missed(0.1f);
  }
}

void BombExplode::Missed(float delay) {
  falling_ = false;
  if (rt::RigidBody* b = RB.get()) b->SetFreeze(true, true);
  if (LevelController* m = _manager.get()) m->SetSetBomb(rt::SaturatingAdd(m->SetBomb(), 1));
  ScheduleReset(delay);
}

void BombExplode::ScheduleReset(float delay) {
  // Each hit or miss gets its own reset. They wait on the level controller, which
  // outlives the bomb's hiding: the first reset hides the bomb, and a wait of the
  // bomb's own would end with it.
  LevelController* m = _manager.get();
  if (!m) {
    Invoke("Reset_Bomb", delay, [this] { Reset_Bomb(); });
    return;
  }
  rt::Ref<BombExplode> self(this);
  m->Invoke("Reset_Bomb", delay, [self] {
    if (BombExplode* b = self.get()) b->Reset_Bomb();
  });
}

void BombExplode::Reset_Bomb() {
  if (LevelController* m = _manager.get()) m->ResetBomb();
  if (Bomb) Bomb->SetActive(true);
  if (Area) Area->SetActive(false);
  if (rt::Slider* s = sd.get()) s->interactable = true;
  falling_ = false;
  dropped_ = false;
  object().SetLocalPosition({0, 0, 0});
  if (rt::Slider* s = sd.get()) s->object().SetActive(false);
  if (rt::Object* row = PowerRow.get()) row->SetActive(true);
  // Back at rest: hidden until the bomb button shows it again.
  object().SetActive(false);
}
