// Level 1 of each family teaches by play: a hand points at a screw to lift,
// then, once one is lifted, at a free hole to drive it into; when a screw has
// been moved the hand goes for good (saved per family). No words.
#pragma once

#include "game/state/LevelType.h"
#include "Screw.h"
#include "platform/core/object.h"


class OnboardingHand : public rt::ComponentOf<OnboardingHand> {
 public:
  enum class Step { Off, Lift, Place };

  // The hole the hand points at now, and which step it shows.
  Screw* target() const { return target_.get(); }
  Step step() const { return step_; }
  rt::Object* hand() const { return hand_.get(); }

  // Off: the hand only points where it is told (the hint's hand).
  bool tutorial = true;
  // Points at a hole (the fingertip on it, bobbing); nullptr hides the hand.
  void PointAt(rt::Object* hole);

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
