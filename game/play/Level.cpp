#include "Level.h"

#include <algorithm>

#include "LevelController.h"
#include "Plates.h"
#include "Screw.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/sprite_tweens.h"

void Level::OnCreate() {
  Instance = this;
  Board_sp = GetComponent<rt::SpriteRenderer>();
}

void Level::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void Level::SetCheckPlates(int value) {
  Plates = value;
  if (value == 0) {
    rt::Log::Write("Level Complete");
    if (LevelController* m = _manager.get()) m->LevelDone(true);
  }
}

void Level::ClearPick() {
  Screw_Pick = nullptr;
  Is_Selected = false;
}

void Level::Screw_Select(Screw* _screw) {
  for (;;) {
    Screw* picked = Screw_Pick.get();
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
    _screw->SetIsScrew(true);
    _screw->SetScrew_Status(true);
    picked->SetIsScrew(false);
    ClearPick();
    return;
  }
}

void Level::OnTriggerEnter(const rt::Contact& contact) {
  if (contact.otherTag != "Plates" || !contact.otherObject) return;
  rt::Object* plate = contact.otherObject;
  // The body's collider may be entered again by a second fixture: count each plate once.
  if (plate->destroyPending()) return;
  plate->Destroy();
  plate->SetActive(false);
  ::Plates* p = plate->GetComponent<::Plates>();
  std::erase_if(_Plates, [&](const rt::Ref<::Plates>& r) { return !r || r.get() == p; });
  SetCheckPlates(Plates - 1);
}

bool Level::RemoveScrew() {
  std::vector<Screw*> held;
  for (auto& s : _Screws)
    if (s && s->IsScrew()) held.push_back(s.get());
  if (held.empty()) return false;
  Screw* chosen = held[static_cast<size_t>(random().Range(0, static_cast<int>(held.size())))];
  chosen->SetIsScrew(false);
  return true;
}

bool Level::RemovePlate() {
  std::vector<::Plates*> candidates;
  for (auto& p : _Plates)
    if (p && !p->fading()) candidates.push_back(p.get());
  if (candidates.empty()) return false;
  ::Plates* chosen = candidates[static_cast<size_t>(random().Range(0, static_cast<int>(candidates.size())))];
  chosen->SetFading();
  rt::Ref<::Plates> plate(chosen);
  rt::Ref<Level> self(this);
  if (auto* sr = chosen->object().GetComponent<rt::SpriteRenderer>()) {
    rt::FadeSprite(runtime().tweens(), *sr, 0.0f, 0.5f).OnComplete([plate, self] {
      ::Plates* p = plate.get();
      Level* level = self.get();
      if (!p || !level) return;
      p->object().SetActive(false);
      std::erase_if(level->_Plates, [&](const rt::Ref<::Plates>& r) { return !r || r.get() == p; });
      level->SetCheckPlates(level->Plates - 1);
    });
  }
  if (auto* body = chosen->object().GetComponent<rt::RigidBody>()) body->Destroy();
  return true;
}
