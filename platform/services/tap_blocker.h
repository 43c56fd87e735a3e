// A transparent interface layer above every canvas that takes all taps while
// it is open, so a full-screen card drawn as an overlay (an ad, the consent
// form) keeps them from the game below. It survives screen changes.
#pragma once

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace rt {

class Runtime;

class TapBlocker {
 public:
  static constexpr int kSortOrder = 30000;

  explicit TapBlocker(Runtime& runtime) : runtime_(runtime) {}
  ~TapBlocker() { Close(); }
  TapBlocker(const TapBlocker&) = delete;
  TapBlocker& operator=(const TapBlocker&) = delete;

  void Open();
  void Close();
  bool open() const { return static_cast<bool>(layer_); }
  // The layer's root (a canvas over the whole screen) while open; what is
  // put under it takes taps before the cover does.
  Object* root() const { return layer_.get(); }

 private:
  Runtime& runtime_;
  Ref<Object> layer_;
};

}  // namespace rt
