// The screen switcher: every switch by name passes through "Loading".
#pragma once

#include <string>

#include "platform/core/object.h"

class GotoScene : public rt::ComponentOf<GotoScene> {
 public:
  static inline rt::Ref<GotoScene> Instance;

  // Loads "Loading", which then opens `Name`.
  void SceneName(const std::string& Name);
  // The same with the click, marking the switch as one that may show an ad.
  void LoadSceneWithAd(const std::string& Scenename);
  // Opens a web address in the system's browser.
  void PrivacyPolicy(const std::string& Url);

  void OnCreate() override;
  void OnDestroy() override;
};
