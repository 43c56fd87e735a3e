#include "Screw.h"

#include "HoleRules.ipp"
#include "Level.h"
#include "game/state/SkinCatalog.h"
#include "platform/core/key_value_store.h"

template class HoleRules<Screw, Level>;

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
