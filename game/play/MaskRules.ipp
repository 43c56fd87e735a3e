// The definitions of MaskRules, compiled once per set (MaskCollider.cpp, MaskCheck.cpp).
#pragma once

#include <algorithm>

#include "MaskRules.h"
#include "PlateCheck.h"
#include "platform/core/log.h"

template <class Self, class Hole>
void MaskRules<Self, Hole>::OnTriggerEnter(const rt::Contact& contact) {
  Hole* s = _screw.get();
  if (!s || !contact.otherObject) return;
  if (contact.otherTag == "Plates") {
    s->coveredBy.emplace_back(contact.otherObject);
    if (!Self::kListedHoleStaysTappable || s->_Plate.empty()) s->isClickable = false;
    rt::Log::Write("Hole " + s->object().name() + " covered by " + contact.otherName);
  } else if (contact.otherTag == "PlateMask") {
    s->isClickable = true;
    if (PlateCheck* p = contact.otherObject->GetComponent<PlateCheck>()) s->_Plate.emplace_back(p);
    rt::Log::Write("Hole " + s->object().name() + " under plate hole " + contact.otherName);
  }
}

template <class Self, class Hole>
void MaskRules<Self, Hole>::OnTriggerExit(const rt::Contact& contact) {
  Hole* s = _screw.get();
  if (!s || !contact.otherObject) return;
  if (contact.otherTag == "Plates") {
    std::erase_if(s->coveredBy, [&](const rt::Ref<rt::Object>& o) { return !o || o.get() == contact.otherObject; });
    s->isClickable = true;
  } else if (contact.otherTag == "PlateMask") {
    s->isClickable = false;
    if (PlateCheck* p = contact.otherObject->GetComponent<PlateCheck>()) s->RemovePoint(p);
  }
}
