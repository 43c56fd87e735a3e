// The definitions of LevelRules, compiled once per set (Level.cpp, LevelCheck.cpp).
#pragma once

#include <algorithm>
#include <cmath>

#include "LevelController.h"
#include "LevelRules.h"
#include "Plates.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/sprite_tweens.h"

template <class Self, class Hole>
void LevelRules<Self, Hole>::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::OnUpdate() {
  SettleBalancedPlates();
}

// A plate held by one screw with its weight straight above it is balanced
// on a knife's edge: a simulation without the world's small disturbances can
// keep it there for ever. Such a plate, once at rest (asleep), gets a small push to the side
// its weight leans (the right when it leans nowhere) and swings down.
template <class Self, class Hole>
void LevelRules<Self, Hole>::SettleBalancedPlates() {
  constexpr float kUpright = 0.02f;  // sideways lean, as a share of the distance to the pivot
  constexpr float kAtRest = 2.0f;    // degrees per second
  if (balancedPush_ < 0) balancedPush_ = std::max(0.0f, this->settings().Float("play.balancedPlatePush", 0));
  const float push = balancedPush_;
  if (push <= 0) return;
  for (auto& p : _Plates) {
    ::Plates* plate = p.get();
    if (!plate || plate->fading()) continue;
    auto* body = plate->object().template GetComponent<rt::RigidBody>();
    if (!body || !body->inWorld() || body->gravityScale == 0) continue;
    int joints = 0;
    rt::Vec2 pivot;
    for (auto& s : _Screws)
      if (Hole* h = s.get(); h && h->Screws)
        for (rt::HingeJoint* j : h->Screws->template GetComponents<rt::HingeJoint>())
          if (j->connectedBody() == body && j->inWorld()) {
            ++joints;
            pivot = j->worldAnchor();
          }
    if (joints != 1) continue;
    const rt::Vec2 lean = body->worldCenterOfMass() - pivot;
    const float reach = lean.Length();
    if (reach <= 0 || lean.y <= 0 || std::fabs(lean.x) > kUpright * reach) continue;
    if (body->awake() || std::fabs(body->angularVelocity()) > kAtRest) continue;  // only once it has come to rest
    // Leaning right, it turns clockwise (a negative angle).
    body->SetAngularVelocity(lean.x < 0 ? push : -push);
    body->WakeUp();
  }
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::SetCheckPlates(int value) {
  Plates = value;
  if (value == 0) {
    rt::Log::Write("Level Complete");
    if (LevelController* m = _manager.get()) m->LevelDone(true);
  }
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::ClearPick() {
  Screw_Pick = nullptr;
  Is_Selected = false;
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::Screw_Select(Hole* _screw) {
  for (;;) {
    Hole* picked = Screw_Pick.get();
    if (!Is_Selected || !picked) {
      if (_screw->IsScrew()) {
        Screw_Pick = _screw;
        Is_Selected = true;
        rt::Log::Write("Screw- select");
      }
      // An empty hole tapped with nothing picked changes nothing.
      return;
    }
    if (picked == _screw) {  // tapped again: the tap has set it down
      ClearPick();
      return;
    }
    if (_screw->IsScrew()) {  // another screw: set the first down and pick this one
      rt::Log::Write("Screw- Deselect");
      picked->SetScrew_Status(true);
      ClearPick();
      continue;
    }
    // An empty hole: the screw moves there.
    RecordMove();
    _screw->SetIsScrew(true);
    _screw->SetScrew_Status(true);
    picked->SetIsScrew(false);
    ClearPick();
    ++Moves;
    return;
  }
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::OnTriggerEnter(const rt::Contact& contact) {
  if (contact.otherTag != "Plates" || !contact.otherObject) return;
  rt::Object* plate = contact.otherObject;
  // The body's collider may be entered again by a second fixture: count each plate once.
  if (plate->destroyPending() || !plate->activeSelf()) return;
  static_cast<Self*>(this)->Fallen(*plate);
  ::Plates* p = plate->GetComponent<::Plates>();
  std::erase_if(_Plates, [&](const rt::Ref<::Plates>& r) { return !r || r.get() == p; });
  SetCheckPlates(Plates - 1);
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::TakeScrew(Hole* hole) {
  if (!hole) return;
  if (Screw_Pick.get() == hole) ClearPick();
  hole->SetIsScrew(false);
}

template <class Self, class Hole>
bool LevelRules<Self, Hole>::RemoveScrew() {
  std::vector<Hole*> held;
  for (auto& s : _Screws)
    if (s && s->IsScrew()) held.push_back(s.get());
  if (held.empty()) return false;
  TakeScrew(held[static_cast<size_t>(this->random().Range(0, static_cast<int>(held.size())))]);
  return true;
}

template <class Self, class Hole>
bool LevelRules<Self, Hole>::RemovePlate() {
  std::vector<::Plates*> candidates;
  for (auto& p : _Plates)
    if (p && !p->fading()) candidates.push_back(p.get());
  if (candidates.empty()) return false;
  ::Plates* chosen =
      candidates[static_cast<size_t>(this->random().Range(0, static_cast<int>(candidates.size())))];
  chosen->SetFading();
  rt::Ref<::Plates> plate(chosen);
  rt::Ref<Self> self(static_cast<Self*>(this));
  if (auto* sr = chosen->object().template GetComponent<rt::SpriteRenderer>()) {
    rt::FadeSprite(this->runtime().tweens(), *sr, 0.0f, 0.5f).OnComplete([plate, self] {
      ::Plates* p = plate.get();
      Self* level = self.get();
      if (!p || !level) return;
      p->object().SetActive(false);
      std::erase_if(level->_Plates, [&](const rt::Ref<::Plates>& r) { return !r || r.get() == p; });
      level->SetCheckPlates(level->Plates - 1);
    });
  }
  // Only the holes this plate covered or pinned change; every other hole keeps
  // what its own latest contacts said.
  std::vector<rt::Ref<Hole>> touched;
  for (auto& s : _Screws)
    if (Hole* h = s.get(); h && h->Touches(&chosen->object())) touched.emplace_back(h);
  // The body leaves the world at once, ending its contacts with the holes' triggers.
  if (auto* body = chosen->object().template GetComponent<rt::RigidBody>()) body->Destroy();
  RefreshHoles(touched);
  return true;
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::RefreshHoles(const std::vector<rt::Ref<Hole>>& holes) {
  for (auto& s : holes)
    if (Hole* h = s.get()) h->RefreshClickable();
}

template <class Self, class Hole>
void LevelRules<Self, Hole>::RecordMove() {
  MoveSaved m;
  m.valid = true;
  m.plates = Plates;
  m.moves = Moves;
  for (auto& h : _Screws)
    if (Hole* hole = h.get()) {
      typename HoleRules<Hole, Self>::Saved saved = hole->Save();
      // Saved as it lies before it was lifted for this move.
      saved.down = true;
      m.holes.emplace_back(h, std::move(saved));
    }
  for (auto& p : _Plates) {
    ::Plates* plate = p.get();
    if (!plate) continue;
    rt::Object& o = plate->object();
    PlateSaved b{rt::Ref<rt::Object>(&o), o.position(), o.rotation(), {}, 0};
    if (auto* body = o.template GetComponent<rt::RigidBody>()) {
      b.velocity = body->velocity();
      b.spin = body->angularVelocity();
    }
    m.bodies.push_back(b);
  }
  undo_ = std::move(m);
}

template <class Self, class Hole>
bool LevelRules<Self, Hole>::CanUndo() const {
  if (!undo_.valid || undo_.plates != Plates || undo_.bodies.size() != _Plates.size()) return false;
  // A plate taken by the Plate power (fading out) counts as gone.
  for (const PlateSaved& b : undo_.bodies) {
    rt::Object* o = b.plate.get();
    if (!o || o->destroyPending() || !o->activeSelf()) return false;
    if (::Plates* p = o->template GetComponent<::Plates>(); p && p->fading()) return false;
  }
  return true;
}

template <class Self, class Hole>
bool LevelRules<Self, Hole>::Undo() {
  if (!CanUndo()) return false;
  MoveSaved m = std::move(undo_);
  undo_ = {};
  ClearPick();
  for (const PlateSaved& b : m.bodies) {
    rt::Object* o = b.plate.get();
    o->SetPosition(b.position);
    o->SetRotation(b.rotation);
    if (auto* body = o->template GetComponent<rt::RigidBody>()) {
      body->SetVelocity(b.velocity);
      body->SetAngularVelocity(b.spin);
      body->WakeUp();
    }
  }
  for (auto& [ref, saved] : m.holes)
    if (Hole* h = ref.get()) h->Restore(saved);
  Moves = m.moves;
  rt::Log::Write("Move undone");
  // The physics reports the plates' jump over the holes in its next step;
  // after it the holes' lists are put back as they were.
  this->StartRoutine(SettleUndo(std::move(m)));
  return true;
}

template <class Self, class Hole>
rt::Routine LevelRules<Self, Hole>::SettleUndo(MoveSaved saved) {
  const int moves = Moves;
  for (int frame = 0; frame < 2; ++frame) {
    co_await rt::NextFrame{};
    if (Moves != moves) co_return;  // the player has moved on
    for (auto& [ref, s] : saved.holes)
      if (Hole* h = ref.get()) h->RestoreLists(s);
  }
}
