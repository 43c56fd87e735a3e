#include "Screw.h"

#include "HoleRules.ipp"
#include "Level.h"
#include <cstdint>

#include "game/shell/SaveKeys.h"
#include "platform/core/key_value_store.h"

template class HoleRules<Screw, Level>;

void Screw::OnCreate() {
  int i = store().GetInt(SaveKeys::Screw);
  auto usable = [this](int n) { return n >= 0 && n < static_cast<int>(ScrewSet.size()) && ScrewSet[static_cast<size_t>(n)]; };
  if (!usable(i)) {
    // A saved skin the game doesn't have (an older or damaged save): the first look, so the screw still shows.
    static int64_t told = INT64_MIN;  // one line per bad value, not one per screw
    if (told != i) rt::Log::Write("Screw: no screw look " + std::to_string(i) + (usable(0) ? "; using look 0" : ""));
    told = i;
    if (!usable(0)) return;
    i = 0;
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
