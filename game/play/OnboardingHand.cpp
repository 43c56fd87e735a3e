#include "OnboardingHand.h"

#include <cmath>
#include <limits>

#include "Level.h"
#include "LevelController.h"
#include "Screw.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/sprite_renderer.h"

namespace {

constexpr float kHandSize = 150;  // world units, as the holes (84) and screws (96)
constexpr float kScrewReach = 56;  // a lifted screw's radius (1.15 x 48), and a little room

bool Tappable(const Screw& s) { return s.isActiveAndEnabled() && s.isClickable && s.LookType == Lock::Unlock; }

}  // namespace

void OnboardingHand::OnStart() {
  if (!tutorial) return;
  GameManager* gm = GameManager::Instance.get();
  family_ = gm ? gm->Mode : LevelType::Strips;
  const bool firstLevel = !gm || gm->LevelNo == 0;
  if (!firstLevel || store().GetInt(SaveKeys::Onboarding(family_)) == 1) SetEnabled(false);
}

void OnboardingHand::OnUpdate() {
  if (!tutorial) return;
  Level* level = Level::Instance.get();
  LevelController* lc = level ? level->_manager.get() : nullptr;
  if (!level || !level->started() || (lc && lc->isLevelFinalize)) {
    Show(nullptr);
    return;
  }
  Screw* picked = level->isSelected() ? level->Screw_Pick.get() : nullptr;
  if (!picked && step_ == Step::Place && picked_ && !picked_->IsScrew()) {
    Finish();  // the lifted screw went into a hole
    return;
  }
  Screw* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const rt::Ref<Screw>& ref : level->_Screws) {
    Screw* s = ref.get();
    if (!s || !Tappable(*s) || s->IsScrew() == (picked != nullptr)) continue;
    // Lift: the first screw in the level's order; place: the free hole nearest the lifted screw.
    const float d = picked ? rt::Distance(s->object().position().xy(), picked->object().position().xy()) : 0;
    if (d < bestDistance) best = s, bestDistance = d;
    if (!picked) break;
  }
  step_ = picked ? Step::Place : Step::Lift;
  picked_ = picked;
  Show(best);
}

void OnboardingHand::Show(Screw* at) {
  target_ = at;
  PointAt(at ? &at->object() : nullptr);
}

void OnboardingHand::PointAt(rt::Object* at) {
  if (!at) {
    if (hand_) hand_->SetActive(false);
    return;
  }
  rt::Object* parent = at->parent();
  if (!hand_ || hand_->parent() != parent) {
    if (hand_) hand_->Destroy();
    rt::Object* h = runtime().CreateObject("Onboarding_Hand", parent);
    h->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = rt::Sprite::FromFile("art/icon_hand.svg", {kHandSize, kHandSize});
      r.sortingLayerName = "Front";
      r.sortingOrder = 20;
    });
    hand_ = h;
  }
  hand_->SetActive(true);
  // The fingertip (the top of the picture) touches the screw's rim from below,
  // bobbing a little, so the hand never hides what it points at.
  const float bob = 10 * (1 + std::sin(static_cast<float>(time().time) * 5));
  const rt::Vec3 hole = at->localPosition();
  hand_->SetLocalPosition({hole.x + kHandSize * 0.14f, hole.y - kScrewReach - kHandSize * 0.5f - bob, hole.z});
}

void OnboardingHand::Finish() {
  store().SetInt(SaveKeys::Onboarding(family_), 1);
  rt::Log::Write(std::string("Onboarding done: ") + LevelTypeName(family_));
  step_ = Step::Off;
  Show(nullptr);
  if (hand_) hand_->Destroy();
  SetEnabled(false);
}
