// Ad unit identifiers per format and tier. Each banner has a medium-eCPM unit
// (ME) and a low-eCPM unit (LE) used as its fallback tier.
#pragma once

#include <string>

struct AD_IDs {
  std::string Intersitial;
  std::string Rewarded_Ad;
  std::string Interstitial_Rewarded_Ad;
  std::string AppOpen_Ad;
  std::string Banner_1_ME;
  std::string Banner_1_LE;
  std::string Banner_2_ME;
  std::string Banner_2_LE;
  std::string Big_Banner_ME;
  std::string Big_Banner_LE;
};
