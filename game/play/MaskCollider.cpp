#include "MaskCollider.h"

#include "PlateCheck.h"
#include "Screw.h"
#include "platform/core/log.h"

void MaskCollider::OnTriggerEnter(const rt::Contact& contact) {
  Screw* s = _screw.get();
  if (!s || !contact.otherObject) return;
  if (contact.otherTag == "Plates") {
    s->isClickable = false;
    rt::Log::Write("Hole " + s->object().name() + " covered by " + contact.otherName);
  } else if (contact.otherTag == "PlateMask") {
    s->isClickable = true;
    if (PlateCheck* p = contact.otherObject->GetComponent<PlateCheck>()) s->_Plate.emplace_back(p);
    rt::Log::Write("Hole " + s->object().name() + " under plate hole " + contact.otherName);
  }
}

void MaskCollider::OnTriggerExit(const rt::Contact& contact) {
  Screw* s = _screw.get();
  if (!s || !contact.otherObject) return;
  if (contact.otherTag == "Plates") {
    s->isClickable = true;
  } else if (contact.otherTag == "PlateMask") {
    s->isClickable = false;
    if (PlateCheck* p = contact.otherObject->GetComponent<PlateCheck>()) s->RemovePoint(p);
  }
}
