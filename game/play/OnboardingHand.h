// Level 1 of each family teaches by play: a hand points at a screw to lift,
// then, once one is lifted, at a free hole to drive it into; when a screw has
// been moved the hand goes for good (saved per family). No words. While it
// teaches, the level's countdown waits. The hand stands under the screw or
// hole it points at, its fingertip at the rim, never over it.
#pragma once

#include "game/state/LevelType.h"
#include "Screw.h"
#include "platform/core/object.h"


class OnboardingHand : public rt::ComponentOf<OnboardingHand> {
 public:
  enum class Step { Off, Lift, Place };
  static inline rt::Ref<OnboardingHand> Instance;
  // A hand is teaching on this screen: the countdown waits for the first move.
  static bool Teaching() {
    const OnboardingHand* h = Instance.get();
    return h && h->tutorial && h->isActiveAndEnabled();
  }

  // The hole the hand points at now, and which step it shows.
  Screw* target() const { return target_.get(); }
  Step step() const { return step_; }
  rt::Object* hand() const { return hand_.get(); }

  // Off: the hand only points where it is told (the hint's hand).
  bool tutorial = true;
  // Points at a hole (the fingertip on it, bobbing); nullptr hides the hand.
  void PointAt(rt::Object* hole);

  void OnCreate() override {
    if (tutorial) Instance = this;
  }
  void OnDestroy() override {
    if (Instance.get() == this) Instance = nullptr;
  }
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Show(Screw* at);
  void Finish();

  LevelType family_ = LevelType::Strips;
  Step step_ = Step::Off;
  rt::Ref<Screw> target_;
  rt::Ref<Screw> picked_;  // the screw lifted while the hand pointed at a hole
  rt::Ref<rt::Object> hand_;
};
