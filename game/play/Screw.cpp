#include "Screw.h"

#include "Level.h"
#include "PlateCheck.h"
#include "game/ads/AdsManager.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SkinCatalog.h"
#include "game/shell/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/sprite_tweens.h"
#include "platform/ui/button.h"

void Screw::OnCreate() {
  // A saved index outside the looks falls back to the first look; the level
  // controller reports it once per level rather than once per hole.
  const int i = SkinCatalog::SavedIndex(store(), Spin_Item::Screw, static_cast<int>(ScrewSet.size()), false);
  if (i >= static_cast<int>(ScrewSet.size()) || !ScrewSet[static_cast<size_t>(i)]) {
    rt::Log::Write("Screw: no screw look " + std::to_string(i) + " on " + object().name());
    return;
  }
  rt::Object* look = runtime().Instantiate(*ScrewSet[static_cast<size_t>(i)]);
  look->SetParent(&object(), true);
  look->SetLocalPosition({0, 0, 0});
  look->SetLocalScale({1, 1, 1});
  if (Rust_screw && i < static_cast<int>(RustSprite.size()))
    if (auto* sr = Rust_screw->GetComponent<rt::SpriteRenderer>()) sr->sprite = RustSprite[static_cast<size_t>(i)];
  Screws = look;
  Screw_on = look->child(0);
  Screw_off = look->child(1);
}

void Screw::OnStart() {
  if (Level* level = _level.get()) level->_Screws.emplace_back(this);
  isClickable = true;
  Invoke("Set_Screw", 0.1f, [this] { Set_Screw(); });
  SetScrew_Status(true);
  if (rt::Button* b = _click.get()) b->onClick.Add(this, &Screw::SetClick);
  isStart = false;
  audSor = GetComponent<rt::AudioSource>();
}

void Screw::SetScrew_Status(bool v) {
  check = v;
  if (Screw_on) Screw_on->SetActive(v);
  if (Screw_off) Screw_off->SetActive(!v);
  if (isStart) return;
  if (v)
    if (rt::ParticleEffect* p = _Tab_Part.get()) p->Play();
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(1, audSor.get());
}

void Screw::SetIsScrew(bool v) {
  screw_stat = v;
  if (Screws) Screws->SetActive(v);
  if (v) {
    rt::Log::Write(std::string("Screw ") + object().name() + (_Plate.empty() ? ": no plate over it" : ": plates over it"));
    if (Screws)
      if (auto* c = Screws->GetComponent<rt::Collider>()) c->SetEnabled(true);
  }
  CheckPlate(v);
}

void Screw::Set_Screw() {
  if (Rust_screw) Rust_screw->SetActive(LookType == Lock::Rust);
  if (Lock_Icon) Lock_Icon->SetActive(LookType == Lock::Lock);
  if (Reward_Icon) Reward_Icon->SetActive(LookType == Lock::Reward);
  SetIsScrew(Screw_Start == Starter::Screw);
}

void Screw::CheckPlate(bool val) {
  if (_Plate.empty()) return;
  if (val) AddJoints();
  else RemoveJoints();
}

void Screw::AddJoints() {
  if (!Screws) return;
  rt::Object* look = Screws.get();
  for (auto& m : _Plate) {
    PlateCheck* marker = m.get();
    if (!marker) continue;
    rt::Log::Write("PlateExist  " + marker->object().name());
    rt::Object* plate = marker->object().parent();
    rt::RigidBody* body = plate ? plate->GetComponent<rt::RigidBody>() : nullptr;
    if (!body) continue;
    auto* joint = look->AddComponent<rt::HingeJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedBody(body);
    joint->SetConnectedAnchor(marker->object().localPosition().xy());
    if (!isFirst) joint->SetAutoConfigureConnectedAnchor(true);
  }
  if (!isFirst)
    for (rt::HingeJoint* j : look->GetComponents<rt::HingeJoint>()) j->SetAutoConfigureConnectedAnchor(false);
  isFirst = true;
}

void Screw::RemoveJoints() {
  if (!Screws) return;
  for (rt::HingeJoint* j : Screws->GetComponents<rt::HingeJoint>()) j->Destroy();
}

void Screw::RemovePoint(PlateCheck* _plate) {
  for (auto it = _Plate.begin(); it != _Plate.end(); ++it)
    if (it->get() == _plate) {
      _Plate.erase(it);
      return;
    }
}

void Screw::SetClick() {
  if (!isClickable) return;
  if (LookType == Lock::Reward) {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->Show_Ad_Reward(rt::Delegate(this, &Screw::Remove_Lock));
    rt::Log::Write("Reward Place");
    return;
  }
  if (LookType != Lock::Unlock) return;
  if (IsScrew()) SetScrew_Status(!Screw_Status());
  if (Level* level = _level.get()) level->Screw_Select(this);
}

void Screw::RemoveRust(int toolKind) {
  auto& tweens = runtime().tweens();
  if (toolKind == 1) {
    if (Rust_screw)
      if (auto* sr = Rust_screw->GetComponent<rt::SpriteRenderer>())
        rt::FadeSprite(tweens, *sr, 0.0f, 1.8f).SetEase(rt::Ease::Linear);
    return;
  }
  if (!Lock_Icon) return;
  tweens.LocalMove(*Lock_Icon, rt::Axis::Y, 1.0f, 0.5f).SetEase(rt::Ease::Linear).SetSnapping(false);
  if (auto* sr = Lock_Icon->GetComponent<rt::SpriteRenderer>())
    rt::FadeSprite(tweens, *sr, 0.0f, 0.5f).SetEase(rt::Ease::Linear);
}

void Screw::Remove_Lock() {
  LookType = Lock::Unlock;
  Set_Screw();
}
