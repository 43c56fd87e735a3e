#include "platform/ui/ui_lookup.h"

#include <unordered_map>

#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace rt {

namespace {

// Whether components of a type (by its name pointer) are a T; asked once per type.
template <class T>
T* CastKnown(Component* c) {
  if (!c) return nullptr;
  static std::unordered_map<const char*, bool> known;
  const char* type = c->TypeName();
  auto it = known.find(type);
  if (it == known.end()) it = known.emplace(type, dynamic_cast<T*>(c) != nullptr).first;
  return it->second ? dynamic_cast<T*>(c) : nullptr;
}

}  // namespace

Graphic* AsGraphic(Component* c) { return CastKnown<Graphic>(c); }
PointerHandler* AsPointerHandler(Component* c) { return CastKnown<PointerHandler>(c); }

uint64_t& UiStructureVersion() {
  static uint64_t version = 1;
  return version;
}

}  // namespace rt
