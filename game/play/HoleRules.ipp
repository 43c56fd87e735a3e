// The definitions of HoleRules, compiled once per set (Screw.cpp, ScrewCheck.cpp).
#pragma once

#include <algorithm>
#include <cmath>

#include "HoleRules.h"
#include "PlateCheck.h"
#include "game/ads/AdsManager.h"
#include "game/state/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/sprite_tweens.h"
#include "platform/ui/button.h"

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::OnStart() {
  if (LevelT* level = _level.get()) level->_Screws.emplace_back(static_cast<Self*>(this));
  isClickable = true;
  this->Invoke("Set_Screw", 0.1f, [this] { Set_Screw(); });
  SetScrew_Status(true);
  if (rt::Button* b = _click.get()) b->onClick.Add(this, "tap", [this] { SetClick(); });
  isStart = false;
  audSor = this->template GetComponent<rt::AudioSource>();
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::SetScrew_Status(bool v) {
  check = v;
  if (Screw_on) Screw_on->SetActive(v);
  if (Screw_off) Screw_off->SetActive(!v);
  if (isStart) return;
  if (v)
    if (rt::ParticleEffect* p = _Tab_Part.get()) p->Play();
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(1, audSor.get());
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::SetIsScrew(bool v) {
  screw_stat = v;
  if (Screws) Screws->SetActive(v);
  if (v) {
    rt::Log::Write(std::string("Screw ") + this->object().name() +
                   (_Plate.empty() ? ": no plate over it" : ": plates over it"));
    if (Screws)
      if (auto* c = Screws->template GetComponent<rt::Collider>()) c->SetEnabled(true);
  }
  CheckPlate(v);
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::Set_Screw() {
  if (Rust_screw) Rust_screw->SetActive(LookType == Lock::Rust);
  if (Lock_Icon) Lock_Icon->SetActive(LookType == Lock::Lock);
  if (Reward_Icon) Reward_Icon->SetActive(LookType == Lock::Reward);
  SetIsScrew(Screw_Start == Starter::Screw);
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::CheckPlate(bool val) {
  if (_Plate.empty()) return;
  if (val) AddJoints();
  else RemoveJoints();
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::AddJoints() {
  if (!Screws) return;
  rt::Object* look = Screws.get();
  const bool firstSetUp = !isFirst;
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
    // The check set's holes keep the plate where it lies for their very first joint only.
    if constexpr (Self::kFirstJointOnly) isFirst = true;
  }
  if constexpr (!Self::kFirstJointOnly)
    if (firstSetUp)
      for (rt::HingeJoint* j : look->GetComponents<rt::HingeJoint>()) j->SetAutoConfigureConnectedAnchor(false);
  isFirst = true;
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::RemoveJoints() {
  if (!Screws) return;
  for (rt::HingeJoint* j : Screws->GetComponents<rt::HingeJoint>()) j->Destroy();
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::RemovePoint(PlateCheck* _plate) {
  for (auto it = _Plate.begin(); it != _Plate.end(); ++it)
    if (it->get() == _plate) {
      _Plate.erase(it);
      return;
    }
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::RefreshClickable() {
  std::erase_if(coveredBy, [](const rt::Ref<rt::Object>& o) { return !o; });
  isClickable = std::all_of(coveredBy.begin(), coveredBy.end(), [&](const rt::Ref<rt::Object>& plate) {
    return std::any_of(_Plate.begin(), _Plate.end(),
                       [&](const rt::Ref<PlateCheck>& m) { return m && m->object().parent() == plate.get(); });
  });
}

template <class Self, class LevelT>
bool HoleRules<Self, LevelT>::Touches(const rt::Object* plate) const {
  return std::any_of(coveredBy.begin(), coveredBy.end(), [&](const rt::Ref<rt::Object>& o) { return o.get() == plate; }) ||
         std::any_of(_Plate.begin(), _Plate.end(),
                     [&](const rt::Ref<PlateCheck>& m) { return m && m->object().parent() == plate; });
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::SetClick() {
  if (!isClickable) return;
  if (LookType == Lock::Reward) {
    if (AdsManager* ads = AdsManager::Instance.get())
      ads->Show_Ad_Reward(rt::Delegate(this, "Remove_Lock", [this] { Remove_Lock(); }));
    rt::Log::Write("Reward Place");
    return;
  }
  if (LookType != Lock::Unlock) return;
  if (IsScrew()) SetScrew_Status(!Screw_Status());
  if (LevelT* level = _level.get()) level->Screw_Select(static_cast<Self*>(this));
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::RemoveRust(int toolKind) {
  auto& tweens = this->runtime().tweens();
  if (toolKind == 1) {
    if (Rust_screw)
      if (auto* sr = Rust_screw->template GetComponent<rt::SpriteRenderer>())
        rt::FadeSprite(tweens, *sr, 0.0f, 1.8f).SetEase(rt::Ease::Linear);
    return;
  }
  if (!Lock_Icon) return;
  // The lock slides up by one world unit, whatever the scale the level is drawn at.
  const rt::Object* parent = Lock_Icon->parent();
  const float scale = parent ? std::fabs(parent->lossyScale().y) : 1.0f;
  const float rise = scale > 0 ? 1.0f / scale : 1.0f;
  tweens.LocalMove(*Lock_Icon, rt::Axis::Y, rise, 0.5f).SetEase(rt::Ease::Linear).SetSnapping(false);
  if (auto* sr = Lock_Icon->template GetComponent<rt::SpriteRenderer>())
    rt::FadeSprite(tweens, *sr, 0.0f, 0.5f).SetEase(rt::Ease::Linear);
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::Remove_Lock() {
  LookType = Lock::Unlock;
  Set_Screw();
}

template <class Self, class LevelT>
typename HoleRules<Self, LevelT>::Saved HoleRules<Self, LevelT>::Save() const {
  Saved s;
  s.screw = screw_stat;
  s.down = check;
  s.clickable = isClickable;
  s.first = isFirst;
  s.look = LookType;
  s.coveredBy = coveredBy;
  s.plate = _Plate;
  if (Screws)
    for (rt::HingeJoint* j : Screws->GetComponents<rt::HingeJoint>())
      if (!j->removed() && j->connectedBody())
        s.joints.push_back({rt::Ref<rt::RigidBody>(j->connectedBody()), j->anchor, j->connectedAnchor(),
                            j->autoConfigureConnectedAnchor()});
  return s;
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::Restore(const Saved& saved) {
  screw_stat = saved.screw;
  check = saved.down;
  isFirst = saved.first;
  LookType = saved.look;
  if (Screw_on) Screw_on->SetActive(saved.down);
  if (Screw_off) Screw_off->SetActive(!saved.down);
  if (Screws) Screws->SetActive(saved.screw);
  RemoveJoints();
  if (Screws)
    for (const typename Saved::Joint& j : saved.joints) {
      rt::RigidBody* body = j.body.get();
      if (!body) continue;
      auto* joint = Screws->AddComponent<rt::HingeJoint>();
      joint->anchor = j.anchor;
      joint->SetAutoConfigureConnectedAnchor(false);
      joint->SetConnectedBody(body);
      joint->SetConnectedAnchor(j.connected);
      if (j.autoAnchor) joint->SetAutoConfigureConnectedAnchor(true);
    }
  RestoreLists(saved);
}

template <class Self, class LevelT>
void HoleRules<Self, LevelT>::RestoreLists(const Saved& saved) {
  coveredBy = saved.coveredBy;
  _Plate = saved.plate;
  isClickable = saved.clickable;
}
