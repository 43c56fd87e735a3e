#include "BombCollision.h"

#include "Screw.h"

Screw* BombCollision::Hole() const {
  for (rt::Object* o = &object(); o; o = o->parent())
    if (Screw* s = o->GetComponent<Screw>()) return s;
  return nullptr;
}

void BombCollision::OnTriggerEnter(const rt::Contact& contact) {
  if (contact.otherTag != "Bomb") return;
  Screw* hole = Hole();
  if (!hole || hole->LookType != Lock::Unlock || !hole->IsScrew()) return;
  hole->SetIsScrew(false);
}
