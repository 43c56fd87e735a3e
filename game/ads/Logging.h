// Debug-log wrapper of the ads and analytics code; AdsManager::Logs silences it.
#pragma once

#include <string_view>

class Logging {
 public:
  // Safe from any thread (the analytics start-up check logs from a worker).
  static void Log(std::string_view message);
};
