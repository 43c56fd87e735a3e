// What one day slot of the daily reward pays.
#pragma once

struct RewardItem {
  int Value = 0;  // coins
};
