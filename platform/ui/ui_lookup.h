// Fast component lookups for the interface's per-frame passes. The
// interface's own classes are final, so an exact type test (by the type's
// name pointer) finds them without a dynamic_cast; the two interfaces
// (Graphic, PointerHandler) are cast only for types known to have them.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace rt {

class Graphic;
class PointerHandler;

template <class T>
bool IsA(const Component& c) {
  return c.TypeName() == ComponentOf<T>::TypeNameOf();
}

// The component of exactly type T on the object (T a final interface class).
template <class T>
T* Find(const Object& o) {
  for (auto& c : o.components())
    if (IsA<T>(*c) && !c->removed()) return static_cast<T*>(c.get());
  return nullptr;
}

Graphic* AsGraphic(Component* c);
PointerHandler* AsPointerHandler(Component* c);

// Bumped whenever a rect transform or canvas comes or goes, so cached links
// between elements know when to look again.
uint64_t& UiStructureVersion();

}  // namespace rt
