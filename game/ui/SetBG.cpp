/*
 * Puts the background picture chosen in the save into the configured interface images and world
 * sprites, taking the list from GameManager and the index from SkinCatalog.
 */
#include "SetBG.h"

#include "game/state/GameManager.h"
#include "game/state/SkinCatalog.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"

void SetBG::OnCreate() {
  Instance = this;
  ChangeBG();
}

void SetBG::OnDestroy() {
  // Clears the pointer only while it is still this one: a newer screen may have taken Instance
  // already.
  if (Instance.get() == this) Instance = nullptr;
}

void SetBG::ChangeBG() {
  rt::Log::Write("Set BG");
  const GameManager* gm = GameManager::Instance.get();
  // Pictures stay as they are without a manager or skins; past here the list has an entry 0.
  if (!gm || gm->BGs.empty()) return;
  const int n = SkinCatalog::SavedIndex(store(), Spin_Item::BG, static_cast<int>(gm->BGs.size()));
  const rt::Sprite& picture = gm->BGs[static_cast<size_t>(n)];
  for (const rt::Ref<rt::Image>& image : Bg)
    if (rt::Image* i = image.get()) i->sprite = picture;
  for (const rt::Ref<rt::SpriteRenderer>& renderer : Sprites)
    if (rt::SpriteRenderer* r = renderer.get()) {
      // The copy takes on the renderer's own size and pivot, so a backdrop keeps its extent and
      // place.
      rt::Sprite s = picture;
      s.size = r->sprite.size;
      s.pivot = r->sprite.pivot;
      r->sprite = s;
    }
}
