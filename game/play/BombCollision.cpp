/*
 * Takes the screw out of a hole when the bomb's blast area touches its trigger. The handler looks
 * for a Screw up the parent chain first and for a ScrewCheck only if it finds none.
 */
#include "BombCollision.h"

#include "Level.h"
#include "LevelCheck.h"
#include "Screw.h"
#include "ScrewCheck.h"

template <class HoleT>
HoleT* BombCollision::Nearest() const {
  for (rt::Object* o = &object(); o; o = o->parent())
    if (HoleT* s = o->GetComponent<HoleT>()) return s;
  return nullptr;
}

Screw* BombCollision::Hole() const { return Nearest<Screw>(); }

namespace {
template <class HoleT>
void Blast(HoleT* hole) {
  if (!hole || hole->LookType != Lock::Unlock || !hole->IsScrew()) return;
  if (auto* level = hole->_level.get()) level->TakeScrew(hole);
  else hole->SetIsScrew(false);
}
}  // namespace

void BombCollision::OnTriggerEnter(const rt::Contact& contact) {
  if (contact.otherTag != "Bomb") return;
  if (Screw* s = Nearest<Screw>()) Blast(s);
  else Blast(Nearest<ScrewCheck>());
}
