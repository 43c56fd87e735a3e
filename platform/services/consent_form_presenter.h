// How the consent form reaches the player: a card with Accept and Decline
// over the first screen (the window), or an answer from the settings or a test
// (headless). The consent client owns one presenter.
#pragma once

#include <functional>

namespace rt {

// The player's answer; Dismiss closes the form without a choice.
enum class ConsentAnswer { Accept, Decline, Dismiss };

class ConsentFormPresenter {
 public:
  virtual ~ConsentFormPresenter() = default;
  // Puts the form on screen; `answered` is called once, on the frame loop.
  virtual void Show(std::function<void(ConsentAnswer)> answered) = 0;
  virtual bool showing() const = 0;
  // Called by the consent client every frame.
  virtual void Update() = 0;
};

}  // namespace rt
